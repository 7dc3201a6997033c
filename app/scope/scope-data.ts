import { queryOptions, useQuery } from '@tanstack/react-query'
import { getListBranchesQueryOptions } from '@/app/api/generated/branches/branches'
import { listOrgs } from '@/app/api/generated/orgs/orgs'
import type { Org } from '@/app/api/generated/model'
import { useCurrentUser } from '@/app/session/current-user'

// What the scope bar reads from the service, through the generated operations (keys: the request path
// first). `GET /branches` always asks for warehouses too (the API client adds it), so the picker can
// offer them on the inventory pages.

export type ScopeOrganisation = Pick<
  Org,
  'id' | 'name' | 'name_translations' | 'slug' | 'logo_url' | 'is_active'
>

export const branchesQuery = getListBranchesQueryOptions()

export function useScopeBranches() {
  const user = useCurrentUser()
  return useQuery({ ...branchesQuery, enabled: user !== null })
}

const ORGS_PAGE = { per_page: 100 }

/** Every organisation the caller sees (a platform administrator's picker), all pages read. */
export const organisationsQuery = queryOptions({
  queryKey: ['/orgs', ORGS_PAGE] as const,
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
