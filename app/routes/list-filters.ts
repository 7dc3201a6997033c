import { redirect, useNavigate, useRouterState, useSearch } from '@tanstack/react-router'
import { useCallback, useEffect, useMemo, useRef } from 'react'
import { preferencesStore } from '@/app/preferences/app-preferences'
import { getCurrentUser } from '@/app/session/current-user'
import { sessionStore, type GuardedStorage } from '@/app/storage/guarded-storage'
import { parseField, parseListValues, type FieldValue, type ListSpec, type ListValues } from './list-search'

// List filters as every list screen uses them: values parsed from the address, changes written back in
// place (replacing the history entry), and the last non-default values remembered per list for the
// browser tab, so coming back to a list shows it as it was left.

export const REMEMBER_PREFIX = 'tavro.list.'

/** The search entries for a set of values: defaults are left out of the address. */
export function encodeValues(
  spec: ListSpec,
  values: Record<string, FieldValue>,
): Record<string, FieldValue | undefined> {
  const out: Record<string, FieldValue | undefined> = {}
  for (const [name, field] of Object.entries(spec)) {
    const value = values[name]
    out[name] = value === undefined || value === field.default ? undefined : value
  }
  return out
}

/** The non-default values of a list's fields in a search object. */
export function nonDefaultValues(
  spec: ListSpec,
  search: Record<string, unknown>,
): Record<string, FieldValue> {
  const out: Record<string, FieldValue> = {}
  for (const [name, field] of Object.entries(spec)) {
    const value = parseField(field, search[name])
    if (value !== undefined && value !== field.default) out[name] = value
  }
  return out
}

/**
 * The values after a change: named fields take their new value (absent means the default); when a field
 * that does not keep the page changes, the page returns to 1 unless the patch sets it.
 */
export function applyPatch<S extends ListSpec>(
  spec: S,
  current: ListValues<S>,
  patch: Partial<Record<keyof S, FieldValue | undefined>>,
): ListValues<S> {
  const next: Record<string, FieldValue> = { ...current }
  let resetPage = false
  for (const [name, value] of Object.entries(patch)) {
    const field = spec[name]
    if (!field) continue
    const parsed = value === undefined ? field.default : (parseField(field, value) ?? field.default)
    if (parsed !== next[name] && !field.keepsPage) resetPage = true
    next[name] = parsed
  }
  if (resetPage && spec.page && !('page' in patch)) next.page = spec.page.default
  return next as ListValues<S>
}

/** Whether any field other than the exceptions, keeps-page and not-a-filter fields differs from its default. */
export function isFilteredBy(
  spec: ListSpec,
  values: Record<string, FieldValue>,
  except: readonly string[] = [],
) {
  return Object.entries(spec).some(
    ([name, f]) => !except.includes(name) && !f.keepsPage && !f.notFilter && values[name] !== f.default,
  )
}

/** The remembered-filters key: user, organisation (or "_" when unknown) and the list's path. */
export function rememberKey(userId: string | null, orgId: string | null, path: string): string {
  return `${REMEMBER_PREFIX}${userId ?? '_'}:${orgId ?? '_'}:${path}`
}

function currentRememberKey(path: string): string {
  const user = getCurrentUser()
  const orgId = user?.role === 'super_admin' ? preferencesStore.get().selectedOrgId : (user?.org_id ?? null)
  return rememberKey(user?.id ?? null, orgId, path)
}

type Remembered = { search: Record<string, FieldValue>; branchId: string | null }

export function remember(
  storage: GuardedStorage,
  key: string,
  values: Record<string, FieldValue>,
  branchId: string | null,
) {
  if (Object.keys(values).length === 0) storage.removeItem(key)
  else storage.setItem(key, JSON.stringify({ search: values, branchId } satisfies Remembered))
}

export function recall(storage: GuardedStorage, key: string): Remembered | null {
  try {
    const parsed = JSON.parse(storage.getItem(key) ?? 'null') as Remembered | null
    return parsed && typeof parsed.search === 'object' && parsed.search !== null ? parsed : null
  } catch {
    return null
  }
}

/** Forgets every list's remembered filters (on sign-out). */
export function clearRememberedFilters(storage: GuardedStorage = sessionStore) {
  for (const key of storage.keys()) if (key.startsWith(REMEMBER_PREFIX)) storage.removeItem(key)
}

/**
 * What the address should become when a list opens without filters: the remembered values (the
 * branch-scoped ones only if the branch is the same), or null to leave it as it is.
 */
export function restoredSearch(
  spec: ListSpec,
  search: Record<string, unknown>,
  remembered: Remembered | null,
): Record<string, unknown> | null {
  if (Object.keys(nonDefaultValues(spec, search)).length > 0 || !remembered) return null
  const branchId = typeof search.branchId === 'string' ? search.branchId : null
  const values = nonDefaultValues(spec, remembered.search)
  if ((remembered.branchId ?? null) !== branchId) {
    for (const [name, field] of Object.entries(spec)) if (field.branchScoped) delete values[name]
  }
  return Object.keys(values).length > 0 ? { ...search, ...values } : null
}

/**
 * For a list route's `beforeLoad`: brings back the remembered filters of a list opened without any
 * (not for preloads).
 */
export function restoreListFilters(spec: ListSpec) {
  return ({
    location,
    search,
    preload,
  }: {
    location: { pathname: string }
    search: unknown
    preload: boolean
  }) => {
    if (preload) return
    const target = restoredSearch(
      spec,
      search as Record<string, unknown>,
      recall(sessionStore, currentRememberKey(location.pathname)),
    )
    if (target) throw redirect({ to: location.pathname, search: target, replace: true })
  }
}

export type ListFilters<S extends ListSpec> = {
  values: ListValues<S>
  set: (patch: Partial<Record<keyof S, FieldValue | undefined>>) => void
  reset: (except?: readonly (keyof S & string)[]) => void
  isFiltered: (except?: readonly (keyof S & string)[]) => boolean
}

/** A screen's search values, declared once with the same specification as its route (`filters`). */
export function useScreenSearch<S extends ListSpec>(spec: S): ListFilters<S> {
  const search = useSearch({ strict: false }) as Record<string, unknown>
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const navigate = useNavigate()
  const values = useMemo(() => parseListValues(spec, search), [spec, search])
  const branchId = typeof search.branchId === 'string' ? search.branchId : null

  const write = useCallback(
    (next: Record<string, FieldValue>) => {
      remember(sessionStore, currentRememberKey(pathname), nonDefaultValues(spec, next), branchId)
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({ ...prev, ...encodeValues(spec, next) }),
        replace: true,
        resetScroll: false,
      })
    },
    [spec, pathname, branchId, navigate],
  )

  // When the branch in scope changes, filters that name something of the old branch no longer apply.
  const previousBranch = useRef(branchId)
  useEffect(() => {
    if (previousBranch.current === branchId) return
    previousBranch.current = branchId
    const stale = Object.entries(spec).filter(([name, f]) => f.branchScoped && values[name] !== f.default)
    if (stale.length === 0) return
    const patch = Object.fromEntries(stale.map(([name]) => [name, undefined])) as Partial<
      Record<keyof S, undefined>
    >
    write(applyPatch(spec, values, patch))
  }, [branchId, spec, values, write])

  return {
    values,
    set: (patch) => write(applyPatch(spec, values, patch)),
    reset: (except = []) => {
      const patch: Record<string, undefined> = {}
      for (const name of Object.keys(spec)) if (!except.includes(name)) patch[name] = undefined
      write(applyPatch(spec, values, patch as Partial<Record<keyof S, undefined>>))
    },
    isFiltered: (except = []) => isFilteredBy(spec, values, except),
  }
}

/**
 * A dialog opened from the address (`?edit=new|<id>`): its value, and opening or closing it in place, so a
 * reload or a shared link shows the same dialog.
 */
export function useDialogParam(name: string) {
  const search = useSearch({ strict: false }) as Record<string, unknown>
  const navigate = useNavigate()
  const raw = search[name]
  const value = typeof raw === 'string' && raw !== '' ? raw : undefined
  const set = useCallback(
    (next: string | undefined) =>
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({ ...prev, [name]: next }),
        replace: true,
        resetScroll: false,
      }),
    [name, navigate],
  )
  return { value, open: set, close: useCallback(() => set(undefined), [set]) }
}
