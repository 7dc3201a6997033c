import type { Limits } from './limits'
import { SIGNED_OUT_VIEW, type PermissionView } from './use-permissions'

// Obtains the signed-in user's permission view, in this order: a platform administrator holds everything without
// asking; otherwise the last answer kept for this user stands in while `/authz/me` is read (fresh for 60 s); a
// 404 (no authorisation service) falls back to the catalogue defaults of the user's base role; a failure with
// nothing to stand in is reported with a retry.

export type MyAccessAnswer = {
  user_id: string
  epoch: number
  spec_version: number
  owner: boolean
  platform: boolean
  role_kinds: string[]
  capabilities: string[]
  ask_manager: string[]
  limits: Record<string, Limits>
  everywhere?: string[]
}

export type AccessUser = { id: string; role: string }

export type AccessLoaderDeps = {
  fetchMyAccess: () => Promise<MyAccessAnswer>
  storage: { get: (key: string) => string | null; set: (key: string, value: string) => void }
  publish: (view: PermissionView) => void
  now?: () => number
  /** The message shown for a failed read. */
  describeError?: (error: unknown) => string
}

export const FRESH_FOR_MS = 60_000
export const storageKeyFor = (userId: string) => `tavro.authz.${userId}`

const statusOf = (error: unknown): number | undefined => {
  const e = error as { status?: unknown; response?: { status?: unknown } } | null
  const s = e?.response?.status ?? e?.status
  return typeof s === 'number' ? s : undefined
}

function isAnswer(value: unknown): value is MyAccessAnswer {
  const a = value as Partial<MyAccessAnswer> | null
  return (
    typeof a === 'object' &&
    a !== null &&
    Array.isArray(a.capabilities) &&
    Array.isArray(a.ask_manager ?? []) &&
    Array.isArray(a.role_kinds ?? [])
  )
}

export function viewFromAnswer(a: MyAccessAnswer): PermissionView {
  return {
    ...SIGNED_OUT_VIEW,
    status: 'ready',
    isPlatformAdmin: a.platform,
    owner: a.owner,
    roleKinds: a.role_kinds ?? [],
    permissions: new Set(a.capabilities),
    askManager: new Set(a.ask_manager ?? []),
    everywhere: a.everywhere ? new Set(a.everywhere) : null,
    limits: a.limits ?? {},
  }
}

export const PLATFORM_VIEW: PermissionView = {
  ...SIGNED_OUT_VIEW,
  status: 'ready',
  isPlatformAdmin: true,
  owner: true,
  askManager: new Set(),
}

function readStandIn(deps: AccessLoaderDeps, userId: string): MyAccessAnswer | null {
  try {
    const text = deps.storage.get(storageKeyFor(userId))
    if (!text) return null
    const parsed: unknown = JSON.parse(text)
    return isAnswer(parsed) ? parsed : null
  } catch {
    return null
  }
}

export type AccessLoader = {
  /** Called whenever the signed-in user changes (null: signed out). */
  setUser: (user: AccessUser | null) => void
  /** Reads again when the last answer is older than 60 s (or `force`). */
  refresh: (force?: boolean) => Promise<void>
}

export function createAccessLoader(deps: AccessLoaderDeps): AccessLoader {
  const now = deps.now ?? Date.now
  let user: AccessUser | null = null
  let fetchedAt = -Infinity
  let generation = 0
  let hasView = false

  async function load(force: boolean) {
    const u = user
    if (!u || u.role === 'super_admin') return
    if (!force && now() - fetchedAt < FRESH_FOR_MS) return
    const mine = ++generation
    try {
      const answer = await deps.fetchMyAccess()
      if (mine !== generation) return
      if (!isAnswer(answer)) throw new Error('The permissions answer could not be read.')
      fetchedAt = now()
      try {
        deps.storage.set(storageKeyFor(u.id), JSON.stringify(answer))
      } catch {
        // A full or missing local storage only costs the stand-in for the next start.
      }
      hasView = true
      deps.publish(viewFromAnswer(answer))
    } catch (error) {
      if (mine !== generation) return
      if (statusOf(error) === 404) {
        // The catalogue is a large table the page otherwise never needs before the access screens.
        const { viewFromCatalogue } = await import('./catalogue-view')
        if (mine !== generation) return
        fetchedAt = now()
        hasView = true
        deps.publish(viewFromCatalogue(u.role))
        return
      }
      if (hasView) return // the stand-in (or an earlier answer) keeps serving
      deps.publish({
        ...SIGNED_OUT_VIEW,
        status: 'error',
        error: deps.describeError ? deps.describeError(error) : String((error as Error)?.message ?? error),
        retry: () => void load(true),
      })
    }
  }

  return {
    setUser(next) {
      if (next?.id === user?.id && next?.role === user?.role) return
      user = next
      generation++
      fetchedAt = -Infinity
      hasView = false
      if (!next) {
        deps.publish(SIGNED_OUT_VIEW)
        return
      }
      if (next.role === 'super_admin') {
        hasView = true
        deps.publish(PLATFORM_VIEW)
        return
      }
      const standIn = readStandIn(deps, next.id)
      if (standIn) {
        hasView = true
        deps.publish(viewFromAnswer(standIn))
      } else {
        deps.publish({ ...SIGNED_OUT_VIEW, status: 'loading' })
      }
      void load(true)
    },
    refresh: (force = false) => load(force),
  }
}
