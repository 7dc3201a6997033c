import { queryOptions, useQuery } from '@tanstack/react-query'
import axios from 'axios'
import { useCurrentUser } from '@/app/session/current-user'
import type { ScopeBranch } from './branch-rules'

// What the scope bar reads from the service. These go through the generated API client once it exists;
// the keys already follow its convention (the request path first).
const http = axios.create({ baseURL: import.meta.env.VITE_API_BASE ?? '/api' })

export type ScopeOrganisation = {
  id: string
  name: string
  slug?: string | null
  logo_url?: string | null
  is_active?: boolean | null
}

export const branchesQuery = queryOptions({
  queryKey: ['/branches'],
  queryFn: async () => {
    const { data } = await http.get<ScopeBranch[] | { items: ScopeBranch[] }>('/branches')
    return Array.isArray(data) ? data : data.items
  },
})

export function useScopeBranches() {
  const user = useCurrentUser()
  return useQuery({ ...branchesQuery, enabled: user !== null })
}

export const organisationsQuery = queryOptions({
  queryKey: ['/orgs'],
  queryFn: async () => {
    const { data } = await http.get<ScopeOrganisation[] | { items: ScopeOrganisation[] }>('/orgs')
    return Array.isArray(data) ? data : data.items
  },
})

export function useOrganisations(enabled: boolean) {
  return useQuery({ ...organisationsQuery, enabled })
}
