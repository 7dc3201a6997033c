// The flag list and its two writes, over the generated client. A review changes every page of the list, with and
// without the reviewed flags, so each write marks everything under /authz/flags stale.
import { useQueryClient } from '@tanstack/react-query'
import {
  getListAccessFlagsQueryOptions,
  useBulkReviewAccessFlags,
  useListAccessFlags,
  useReviewAccessFlag,
} from '@/app/api/generated/authz/authz'
import type { ListAccessFlagsParams } from '@/app/api/generated/model'
import { preferencesStore, usePreferences } from '@/app/preferences/app-preferences'
import { invalidatePath } from '@/app/query-client'
import { getCurrentUser, useCurrentUser } from '@/app/session/current-user'

export const FLAG_WRITE_PREFIXES = ['/authz/flags'] as const
export const FLAGS_PER_PAGE = 20

export type FlagListView = { page: number; includeReviewed: boolean }

/** A platform administrator reviews the organisation picked in the sidebar; everyone else their own. */
const orgOf = (selected: string | null, own: string | null | undefined) => selected ?? own ?? undefined

export function useReviewOrgId(): string | undefined {
  const selected = usePreferences((p) => p.selectedOrgId)
  return orgOf(selected, useCurrentUser()?.org_id)
}

export function currentReviewOrgId(): string | undefined {
  return orgOf(preferencesStore.get().selectedOrgId, getCurrentUser()?.org_id)
}

const listParams = (orgId: string | undefined, view: FlagListView): ListAccessFlagsParams => ({
  ...(orgId ? { org_id: orgId } : {}),
  include_reviewed: view.includeReviewed,
  page: view.page,
  per_page: FLAGS_PER_PAGE,
})

export const flagsQueryOptions = (orgId: string | undefined, view: FlagListView) =>
  getListAccessFlagsQueryOptions(listParams(orgId, view))

export function useFlags(orgId: string | undefined, view: FlagListView) {
  return useListAccessFlags(listParams(orgId, view), { query: { placeholderData: (previous) => previous } })
}

export function useFlagMutations() {
  const queryClient = useQueryClient()
  // Settled, not only succeeded: a refusal such as "already reviewed" means the list on screen is out of date.
  const mutation = { onSettled: () => invalidatePath(queryClient, ...FLAG_WRITE_PREFIXES) }
  return {
    review: useReviewAccessFlag({ mutation }),
    bulkReview: useBulkReviewAccessFlags({ mutation }),
  }
}
