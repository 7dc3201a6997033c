// The branch list and its writes, over the generated client. Every write can change any cached answer under
// /branches (the list, one branch, the pickers in the layout), so each invalidates that prefix.
import { useQueryClient } from '@tanstack/react-query'
import { useCreateBranch, useDeleteBranch, useUpdateBranch } from '@/app/api/generated/branches/branches'
import { invalidatePath } from '@/app/query-client'
import {
  currentOrgId,
  placesQueryOptions as branchesQueryOptions,
  useActiveOrgId,
  usePlaces as useBranches,
} from '@/app/scope/scope-data'
import type { BranchRecord } from './branch-form'

export const BRANCH_WRITE_PREFIXES = ['/branches'] as const

export { branchesQueryOptions, currentOrgId, useActiveOrgId, useBranches }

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
