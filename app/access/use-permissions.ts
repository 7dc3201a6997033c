import { useSyncExternalStore } from 'react'

// The permission view that navigation, the command palette and screens read. It is filled from the
// service by the access-control module through `publishPermissionView`; until then it is the
// signed-out view: no permissions, not a platform administrator.

export type PermissionView = {
  /** Platform administrators hold every permission. */
  isPlatformAdmin: boolean
  permissions: ReadonlySet<string>
  /** The staff set-up checklist is loaded and still incomplete. */
  staffSetupIncomplete: boolean
  status: 'ready' | 'loading' | 'error'
  error?: string
  /** Loads the permissions again after an error. */
  retry?: () => void
}

export const SIGNED_OUT_VIEW: PermissionView = {
  isPlatformAdmin: false,
  permissions: new Set(),
  staffSetupIncomplete: false,
  status: 'ready',
}

let view: PermissionView = SIGNED_OUT_VIEW
const listeners = new Set<() => void>()

export function publishPermissionView(next: PermissionView) {
  view = next
  for (const listener of listeners) listener()
}

export function hasAny(view: PermissionView, keys: readonly string[]): boolean {
  return view.isPlatformAdmin || keys.some((k) => view.permissions.has(k))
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
