import { queryOptions, useQuery } from '@tanstack/react-query'
import { getListBranchesQueryOptions, useListBranches } from '@/app/api/generated/branches/branches'
import { getListOrgsQueryKey, listOrgs } from '@/app/api/generated/orgs/orgs'
import type { ListBranchesParams, Org } from '@/app/api/generated/model'
import { preferencesStore, usePreferences } from '@/app/preferences/app-preferences'
import { getCurrentUser, useCurrentUser } from '@/app/session/current-user'

// What the scope reads from the service, through the generated operations (keys: the request path
// first, so a write that invalidates "/branches" or "/orgs" refreshes them). The organisation's places
// are one cached answer shared by the scope bar and every screen that lists them.

type OrgHolder = { role?: string | null; org_id?: string | null } | null | undefined

/**
 * The organisation being worked in: a platform administrator's pick in the sidebar; everyone else works
 * in their own organisation whatever a stored pick says.
 */
export function activeOrgId(selected: string | null, user: OrgHolder): string | null {
  if (user?.role === 'super_admin') return selected ?? user.org_id ?? null
  return user?.org_id ?? null
}

export function useActiveOrgId(): string | null {
  const selected = usePreferences((p) => p.selectedOrgId)
  const user = useCurrentUser()
  return activeOrgId(selected, user)
}

/** The same, outside React (route loaders). */
export function currentOrgId(): string | null {
  return activeOrgId(preferencesStore.get().selectedOrgId, getCurrentUser())
}

/** Branches and warehouses alike: the pickers offer warehouses on the inventory pages. */
const placesParams = (orgId: string): ListBranchesParams => ({ org_id: orgId, include_warehouses: true })

export const placesQueryOptions = (orgId: string) => getListBranchesQueryOptions(placesParams(orgId))

/** The organisation's places; not requested until an organisation is known. */
export function usePlaces(orgId: string | null) {
  return useListBranches(orgId ? placesParams(orgId) : undefined, { query: { enabled: orgId !== null } })
}

/** The places of the organisation in scope. */
export function useScopeBranches() {
  return usePlaces(useActiveOrgId())
}

export type ScopeOrganisation = Pick<
  Org,
  'id' | 'name' | 'name_translations' | 'slug' | 'logo_url' | 'is_active'
>

const ORGS_PAGE = { per_page: 100 }

/**
 * Every organisation the caller sees (a platform administrator's picker), all pages read. The key is
 * the generated one of the first page, marked as the whole list, so it never shares an entry with a
 * single page's answer.
 */
export const organisationsQuery = queryOptions({
  queryKey: [...getListOrgsQueryKey(ORGS_PAGE), 'all-pages'] as const,
  queryFn: async ({ signal }) => {
    const all: ScopeOrganisation[] = []
    for (let page = 1; ; page++) {
      const answer = await listOrgs({ ...ORGS_PAGE, page }, undefined, signal)
      all.push(...answer.data)
      if (page >= answer.total_pages || answer.data.length === 0) return all
    }
  },
})

export function useOrganisations(enabled: boolean) {
  return useQuery({ ...organisationsQuery, enabled })
}
