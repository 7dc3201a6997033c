import { defaultsOfRole } from './catalogue'
import { SIGNED_OUT_VIEW, type PermissionView } from './use-permissions'

/** The catalogue's answer when there is no authorisation service. */
export function viewFromCatalogue(role: string): PermissionView {
  return {
    ...SIGNED_OUT_VIEW,
    status: 'ready',
    owner: role === 'org_admin',
    roleKinds: role === 'super_admin' ? [] : [role],
    permissions: new Set(defaultsOfRole(role)),
    askManager: new Set(),
    everywhere: null,
    limits: {},
  }
}
