import { setBranch, setOnUnauthorized, setOrg, setToken } from '@/app/api/client'
import { preferences, preferencesStore, type AppPreferences } from '@/app/preferences/app-preferences'
import { clearAll, queryClient } from '@/app/query-client'
import { localStore, sessionStore } from '@/app/storage/guarded-storage'
import { createPersistedStore, useStore } from '@/app/storage/persisted-store'
import { publishCurrentUser, registerSignOut, type CurrentUser, type UserRole } from './current-user'

// The session: who is signed in and with which token, persisted under `tavro.auth` so it survives
// reloads and restarts. It keeps the API client's scope headers in step with the user and the chosen
// organisation and branch, and ends itself (once per page load) when the service refuses the token.

export type SessionState = { user: CurrentUser | null; token: string | null }

export const AUTH_KEY = 'tavro.auth'
const LIST_FILTERS_PREFIX = 'tavro.list.'
/** Every base role, platform administrator first. */
export const USER_ROLES: readonly UserRole[] = [
  'super_admin',
  'org_admin',
  'branch_manager',
  'teller',
  'waiter',
  'kitchen',
]

const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null)

/** A user record from storage or the service, or null when it is not one. */
export function toUser(value: unknown): CurrentUser | null {
  if (typeof value !== 'object' || value === null) return null
  const v = value as Record<string, unknown>
  const id = text(v.id)
  if (!id || !USER_ROLES.includes(v.role as UserRole)) return null
  return {
    id,
    name: typeof v.name === 'string' ? v.name : '',
    email: typeof v.email === 'string' ? v.email : '',
    role: v.role as UserRole,
    org_id: text(v.org_id),
    branch_id: text(v.branch_id),
  }
}

/** A stored record without both a token and a valid user reads as no session. */
export function sanitizeSession(stored: Partial<SessionState>): Partial<SessionState> {
  const token = text(stored.token)
  const user = toUser(stored.user)
  return token && user ? { token, user } : { token: null, user: null }
}

export const sessionStoreState = createPersistedStore<SessionState>({
  key: AUTH_KEY,
  version: 1,
  storage: localStore,
  defaults: () => ({ user: null, token: null }),
  sanitize: sanitizeSession,
})

let hydrated = false
/** True once the stored record has been read back. */
export const hasHydrated = () => hydrated

/** The organisation and branch that every request is scoped to, from the user and the preferences. */
export function scopeFor(
  user: CurrentUser | null,
  prefs: Pick<AppPreferences, 'selectedOrgId' | 'selectedBranchId'>,
) {
  const orgId = user?.role === 'super_admin' ? prefs.selectedOrgId : (user?.org_id ?? null)
  const ownBranch = user?.role === 'branch_manager' || user?.role === 'teller'
  const branchId = ownBranch ? (user?.branch_id ?? prefs.selectedBranchId) : prefs.selectedBranchId
  return { orgId, branchId }
}

function syncScopeHeaders() {
  const { token, user } = sessionStoreState.get()
  setToken(token)
  const { orgId, branchId } = scopeFor(user, preferencesStore.get())
  setOrg(orgId)
  setBranch(branchId)
}

export function signIn(token: string, user: CurrentUser) {
  setToken(token)
  sessionStoreState.set({ token, user })
}

export function setUser(user: CurrentUser) {
  sessionStoreState.set({ user })
}

export function clearRememberedListFilters() {
  for (const key of sessionStore.keys()) if (key.startsWith(LIST_FILTERS_PREFIX)) sessionStore.removeItem(key)
}

/** Ends the session; the theme, language and other preferences stay. */
export function signOut() {
  setToken(null)
  setOrg(null)
  setBranch(null)
  preferences.setSelectedOrg(null, null)
  preferences.setSelectedBranch(null)
  clearAll(queryClient)
  clearRememberedListFilters()
  sessionStoreState.set({ token: null, user: null })
}

type Location = { pathname: string; search: string; assign: (url: string) => void }

/** The sign-in address that brings the user back to where they were. */
export function loginAddress(pathname: string, search: string): string {
  return `/login?redirect=${encodeURIComponent(`${pathname}${search}`)}`
}

let forcedOnce = false
/** Test hook: a new page load. */
export function resetForcedSignOut() {
  forcedOnce = false
}

/**
 * The service refused the token: sign out once per page load and restart the application on the
 * sign-in page (a full navigation), unless it is already there.
 */
export function forcedSignOut(location: Location = window.location) {
  if (forcedOnce) return
  forcedOnce = true
  signOut()
  if (!location.pathname.startsWith('/login'))
    location.assign(loginAddress(location.pathname, location.search))
}

let started = false
/** Reads the session back, hands it to the API client and keeps both in step from then on. */
export function startSession() {
  if (started) return
  started = true
  publishCurrentUser(sessionStoreState.get().user)
  syncScopeHeaders()
  hydrated = true
  sessionStoreState.subscribe((state) => {
    publishCurrentUser(state.user)
    syncScopeHeaders()
  })
  preferencesStore.subscribe(syncScopeHeaders)
  setOnUnauthorized(() => forcedSignOut())
  registerSignOut(signOut)
}

export function useSession<T>(select: (state: SessionState) => T): T {
  return useStore(sessionStoreState, select)
}
