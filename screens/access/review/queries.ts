// The flag list and its two writes, over the generated client. A review changes every page of the list, with and
// without the reviewed flags, so each write marks everything under /authz/flags stale.
import {
  getListAccessFlagsQueryOptions,
  useBulkReviewAccessFlags,
  useListAccessFlags,
  useReviewAccessFlag,
} from '@/app/api/generated/authz/authz'
import type { ListAccessFlagsParams } from '@/app/api/generated/model'

export const FLAG_WRITE_PREFIXES = ['/authz/flags'] as const
export const FLAGS_PER_PAGE = 20

export type FlagListView = { page: number; includeReviewed: boolean }

const listParams = (orgId: string, view: FlagListView): ListAccessFlagsParams => ({
  org_id: orgId,
  include_reviewed: view.includeReviewed,
  page: view.page,
  per_page: FLAGS_PER_PAGE,
})

export const flagsQueryOptions = (orgId: string, view: FlagListView) =>
  getListAccessFlagsQueryOptions(listParams(orgId, view))

export function useFlags(orgId: string, view: FlagListView) {
  return useListAccessFlags(listParams(orgId, view), { query: { placeholderData: (previous) => previous } })
}

export function useFlagMutations() {
  // A refusal such as "already reviewed" is a stale one: the mutation cache refreshes the list then too.
  const mutation = { meta: { invalidates: FLAG_WRITE_PREFIXES } }
  return {
    review: useReviewAccessFlag({ mutation }),
    bulkReview: useBulkReviewAccessFlags({ mutation }),
  }
}
