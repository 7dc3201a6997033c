import { useSyncExternalStore } from 'react'
import { clearRememberedFilters } from '@/app/routes/list-filters'

// The signed-in user as the frame sees it. The session store (sign-in, `tavro.auth`) publishes the user
// here through `publishCurrentUser`; until a user signs in there is none, and the frame shows its
// signed-out view (only navigation entries that need no permission).

export type UserRole = 'super_admin' | 'org_admin' | 'branch_manager' | 'teller' | 'waiter' | 'kitchen'

export type CurrentUser = {
  id: string
  name: string
  email: string
  role: UserRole
  org_id: string | null
  branch_id: string | null
}

let current: CurrentUser | null = null
const listeners = new Set<() => void>()

export function publishCurrentUser(user: CurrentUser | null) {
  current = user
  for (const listener of listeners) listener()
}

/** Calls `listener` whenever the signed-in user changes; returns the unsubscribe. */
export function subscribeCurrentUser(listener: () => void): () => void {
  listeners.add(listener)
  return () => void listeners.delete(listener)
}

export function getCurrentUser(): CurrentUser | null {
  return current
}

export function useCurrentUser(): CurrentUser | null {
  return useSyncExternalStore(
    (onChange) => {
      listeners.add(onChange)
      return () => listeners.delete(onChange)
    },
    () => current,
    () => current,
  )
}

/** Sign-out hook for the account menu; the session store replaces it with the real sign-out. */
let signOutHandler: () => void = () => publishCurrentUser(null)
export function registerSignOut(handler: () => void) {
  signOutHandler = handler
}
/** Signs out; the remembered list filters go with the session. */
export function signOut() {
  signOutHandler()
  clearRememberedFilters()
}
