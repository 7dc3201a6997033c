// The branch list and its writes, over the generated client. Every write can change any cached answer under
// /branches (the list, one branch, the pickers in the layout).
import { useCreateBranch, useDeleteBranch, useUpdateBranch } from '@/app/api/generated/branches/branches'
import { placesQueryOptions as branchesQueryOptions } from '@/app/scope/scope-data'

export { branchesQueryOptions }

const invalidates = ['/branches']

/**
 * The writes. `createKey` goes with every attempt of one create as its Idempotency-Key, so a retry after a lost
 * answer gets the branch the first attempt made instead of a second one.
 */
export function useBranchMutations(createKey?: string) {
  return {
    create: useCreateBranch({
      mutation: { meta: { invalidates } },
      request: createKey ? { headers: { 'Idempotency-Key': createKey } } : undefined,
    }),
    update: useUpdateBranch({ mutation: { meta: { invalidates, successKey: 'branches.updated' } } }),
    remove: useDeleteBranch({ mutation: { meta: { invalidates, successKey: 'branches.deleted' } } }),
  }
}
