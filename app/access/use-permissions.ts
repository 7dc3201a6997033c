import { useMemo, useSyncExternalStore } from 'react'
import type { Limits } from './limits'

// The permission view that navigation, the command palette and screens read. It is filled from the
// service by the access loader through `publishPermissionView`; until then it is the signed-out view:
// no permissions, not a platform administrator.

export type PermissionView = {
  /** Platform administrators hold every permission. */
  isPlatformAdmin: boolean
  permissions: ReadonlySet<string>
  /** The staff set-up checklist is loaded and still incomplete. */
  staffSetupIncomplete: boolean
  /** 'loading' until any answer, stand-in or fallback exists; every check answers no meanwhile. */
  status: 'ready' | 'loading' | 'error'
  error?: string
  /** Loads the permissions again after an error. */
  retry?: () => void
  owner?: boolean
  roleKinds?: readonly string[]
  /** Capabilities the user may ask a manager to approve. */
  askManager?: ReadonlySet<string>
  /** Capabilities held at every branch; absent when the answer did not say. */
  everywhere?: ReadonlySet<string> | null
  limits?: Readonly<Record<string, Limits>>
}

export const SIGNED_OUT_VIEW: PermissionView = {
  isPlatformAdmin: false,
  permissions: new Set(),
  staffSetupIncomplete: false,
  status: 'ready',
}

let view: PermissionView = SIGNED_OUT_VIEW
const listeners = new Set<() => void>()
// Set by the staff set-up checklist, which the access answer does not carry; kept across its refreshes.
let setupIncomplete = false

export function publishPermissionView(next: PermissionView) {
  view = { ...next, staffSetupIncomplete: next.staffSetupIncomplete || setupIncomplete }
  for (const listener of listeners) listener()
}

/** The staff set-up checklist has (or no longer has) steps left. */
export function publishStaffSetupIncomplete(incomplete: boolean) {
  if (setupIncomplete === incomplete) return
  setupIncomplete = incomplete
  view = { ...view, staffSetupIncomplete: incomplete }
  for (const listener of listeners) listener()
}

export function getPermissionView(): PermissionView {
  return view
}

const ready = (v: PermissionView) => v.status === 'ready'

/** Held (or platform administrator). */
export function can(v: PermissionView, key: string): boolean {
  return ready(v) && (v.isPlatformAdmin || v.permissions.has(key))
}

/** Any one of the keys held. */
export function hasAny(v: PermissionView, keys: readonly string[]): boolean {
  return ready(v) && (v.isPlatformAdmin || keys.some((k) => v.permissions.has(k)))
}

/** Held at every branch; without an `everywhere` list in the answer, the same as `can`. */
export function canEverywhere(v: PermissionView, key: string): boolean {
  if (!ready(v)) return false
  if (v.isPlatformAdmin) return true
  return v.everywhere ? v.everywhere.has(key) : v.permissions.has(key)
}

/** Not held, but the user may ask a manager to approve it. */
export function canAsk(v: PermissionView, key: string): boolean {
  return ready(v) && !v.isPlatformAdmin && !v.permissions.has(key) && (v.askManager?.has(key) ?? false)
}

export function limitsOf(v: PermissionView, key: string): Limits | undefined {
  return ready(v) ? v.limits?.[key] : undefined
}

export function usePermissions(): PermissionView {
  return useSyncExternalStore(
    (onChange) => {
      listeners.add(onChange)
      return () => listeners.delete(onChange)
    },
    () => view,
    () => view,
  )
}

export type Access = {
  ready: boolean
  platform: boolean
  owner: boolean
  roleKinds: readonly string[]
  can: (key: string) => boolean
  canAny: (keys: readonly string[]) => boolean
  canEverywhere: (key: string) => boolean
  canAsk: (key: string) => boolean
  limitsOf: (key: string) => Limits | undefined
}

export function accessOf(v: PermissionView): Access {
  const isReady = ready(v)
  return {
    ready: isReady,
    platform: isReady && v.isPlatformAdmin,
    owner: isReady && (v.isPlatformAdmin || v.owner === true),
    roleKinds: isReady ? (v.roleKinds ?? []) : [],
    can: (key) => can(v, key),
    canAny: (keys) => hasAny(v, keys),
    canEverywhere: (key) => canEverywhere(v, key),
    canAsk: (key) => canAsk(v, key),
    limitsOf: (key) => limitsOf(v, key),
  }
}

/** The checks screens use to show or hide their actions. */
export function useAccess(): Access {
  const v = usePermissions()
  return useMemo(() => accessOf(v), [v])
}
