// The staff accounts and their writes, over the generated client. Every write can change any cached answer under
// /users (the list and its counts, one account's branches, the PIN suggestion), so each invalidates that prefix.
import { keepPreviousData, useQueryClient } from '@tanstack/react-query'
import {
  getListUsersQueryOptions,
  getSuggestPinQueryOptions,
  listUsers,
  useAddUserBranch,
  useCreateUser,
  useDeleteUser,
  useListUserBranches,
  useListUsers,
  useRemoveUserBranch,
  useUpdateUser,
} from '@/app/api/generated/users/users'
import type { ListUsersParams, UserAccount } from '@/app/api/generated/model'
import type { ExportPageFn } from '@/app/export'

const invalidates = ['/users']
export const USERS_PAGE_SIZE = 20

/** The list request: the search and the one-based page go to the service, which pages and counts. */
export function usersListParams(orgId: string, q?: string, page = 1): ListUsersParams {
  const search = q?.trim()
  return { org_id: orgId, page, per_page: USERS_PAGE_SIZE, ...(search ? { q: search } : {}) }
}

export const usersQueryOptions = (orgId: string, q?: string, page?: number) =>
  getListUsersQueryOptions(usersListParams(orgId, q, page))

/** One page of the organisation's accounts; not requested until one is selected. The last page stays shown while
 * the next one loads, so typing in the search does not blank the table. */
export function useUsers(orgId: string | null, q?: string, page?: number) {
  return useListUsers(orgId ? usersListParams(orgId, q, page) : undefined, {
    query: { enabled: orgId !== null, placeholderData: keepPreviousData },
  })
}

/**
 * Pages of accounts for the export, asked for by offset. The service pages by number, so the offset is turned into
 * a page of the size the service actually answered with (it may cap what was asked for).
 */
export function usersExportPages(orgId: string, q?: string): ExportPageFn<UserAccount> {
  let size: number | null = null
  return async ({ offset, limit, headers, signal }) => {
    const perPage = size ?? limit
    const answer = await listUsers(
      { ...usersListParams(orgId, q, Math.floor(offset / perPage) + 1), per_page: perPage },
      { headers },
      signal,
    )
    if (size === null)
      size = answer.data.length > 0 && answer.data.length < limit ? answer.data.length : limit
    return { rows: answer.data, total: answer.total }
  }
}

export function useUserMutations() {
  return {
    create: useCreateUser({ mutation: { meta: { invalidates, successKey: 'access.users.created' } } }),
    update: useUpdateUser({ mutation: { meta: { invalidates, successKey: 'access.users.updated' } } }),
    remove: useDeleteUser({ mutation: { meta: { invalidates, successKey: 'access.users.deleted' } } }),
  }
}

/** A fresh PIN nobody in the organisation holds, asked for each time (never served from the cache). */
export function useFetchPinSuggestion() {
  const queryClient = useQueryClient()
  return async (orgId: string) => {
    const answer = await queryClient.fetchQuery({
      ...getSuggestPinQueryOptions({ org_id: orgId }),
      staleTime: 0,
    })
    return answer.pin
  }
}

export function useUserBranchAccess(userId: string) {
  return useListUserBranches(userId)
}

export function useBranchAccessMutations() {
  const mutation = { meta: { invalidates } }
  return { add: useAddUserBranch({ mutation }), remove: useRemoveUserBranch({ mutation }) }
}
