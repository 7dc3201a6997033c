// The branch list and its writes, over the generated client. Every write can change any cached answer under
// /branches (the list, one branch, the pickers in the layout), so each invalidates that prefix.
import { useQueryClient } from '@tanstack/react-query'
import {
  getListBranchesQueryOptions,
  useCreateBranch,
  useDeleteBranch,
  useListBranches,
  useUpdateBranch,
} from '@/app/api/generated/branches/branches'
import type { ListBranchesParams } from '@/app/api/generated/model'
import { getCurrentUser, useCurrentUser } from '@/app/session/current-user'
import { preferencesStore, usePreferences } from '@/app/preferences/app-preferences'
import { invalidatePath } from '@/app/query-client'
import type { BranchRecord } from './branch-form'

export const BRANCH_WRITE_PREFIXES = ['/branches'] as const

/** The organisation whose places are listed: the one picked in the sidebar, else the user's own. */
export function activeOrgId(selected: string | null, userOrg: string | null | undefined): string | null {
  return selected ?? userOrg ?? null
}

export function useActiveOrgId(): string | null {
  const selected = usePreferences((p) => p.selectedOrgId)
  const user = useCurrentUser()
  return activeOrgId(selected, user?.org_id)
}

export function currentOrgId(): string | null {
  return activeOrgId(preferencesStore.get().selectedOrgId, getCurrentUser()?.org_id)
}

const listParams = (orgId: string): ListBranchesParams => ({ org_id: orgId, include_warehouses: true })

export const branchesQueryOptions = (orgId: string) => getListBranchesQueryOptions(listParams(orgId))

/** The places of the organisation; not requested until one is selected. */
export function useBranches(orgId: string | null) {
  return useListBranches(orgId ? listParams(orgId) : undefined, { query: { enabled: orgId !== null } })
}

/**
 * The writes. `createKey` goes with every attempt of one create as its Idempotency-Key, so a retry after a lost
 * answer gets the branch the first attempt made instead of a second one.
 */
export function useBranchMutations(createKey?: string) {
  const queryClient = useQueryClient()
  const mutation = { onSuccess: () => invalidatePath(queryClient, ...BRANCH_WRITE_PREFIXES) }
  return {
    create: useCreateBranch({
      mutation,
      request: createKey ? { headers: { 'Idempotency-Key': createKey } } : undefined,
    }),
    update: useUpdateBranch({ mutation }),
    remove: useDeleteBranch({ mutation }),
  }
}

export type { BranchRecord }
