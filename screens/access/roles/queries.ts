// Roles, their grants and the ask-a-manager policy, over the generated client. A role write can change what any
// holder of the role may do, so it refreshes the roles and every person's access view; a policy write refreshes
// the policy.
import {
  getGetAccessPolicyQueryOptions,
  getListRolesQueryOptions,
  useCreateRole,
  useDeleteRole,
  useGetAccessPolicy,
  useListRoles,
  useRenameRole,
  useSetAccessPolicy,
  useSetRoleGrant,
} from '@/app/api/generated/authz/authz'

export const ROLE_WRITE_PREFIXES = ['/authz/roles', '/authz/users', '/authz/me'] as const
export const POLICY_WRITE_PREFIXES = ['/authz/policy', '/authz/me'] as const

const params = (orgId: string | null) => (orgId ? { org_id: orgId } : undefined)

export const rolesQueryOptions = (orgId: string | null) => getListRolesQueryOptions(params(orgId))
export const policyQueryOptions = (orgId: string | null) => getGetAccessPolicyQueryOptions(params(orgId))

/** Not requested until an organisation is known (a platform administrator picks one first). */
export function useRoles(orgId: string | null) {
  const query = useListRoles(params(orgId), { query: { enabled: orgId !== null } })
  return { ...query, roles: query.data }
}

export function usePolicy(orgId: string | null, enabled = true) {
  return useGetAccessPolicy(params(orgId), { query: { enabled } })
}

export function useRoleMutations() {
  const mutation = { meta: { invalidates: ROLE_WRITE_PREFIXES } }
  return {
    create: useCreateRole({ mutation }),
    rename: useRenameRole({ mutation }),
    remove: useDeleteRole({ mutation }),
    grant: useSetRoleGrant({ mutation }),
  }
}

export function usePolicyMutation() {
  return useSetAccessPolicy({ mutation: { meta: { invalidates: POLICY_WRITE_PREFIXES } } })
}
