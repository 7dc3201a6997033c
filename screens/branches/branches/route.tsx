import { createRoute, lazyRouteComponent } from '@tanstack/react-router'
import { appLayoutRoute } from '@/app/routes/app-layout-route'
import { restoreListFilters } from '@/app/routes/list-filters'
import { field, listSearch } from '@/app/routes/list-search'
import { branchesQueryOptions, currentOrgId } from './queries'

// The list's filters: `q` is the table's search text, `page` its page. `edit` opens the dialog: "new",
// "new-warehouse" or a branch's id. A value that does not parse is dropped, so an old or hand-edited
// address still opens the list.
export const branchesListSpec = { q: field.string(), page: field.page() }

export const branchesRoute = createRoute({
  getParentRoute: () => appLayoutRoute,
  path: '/branches',
  validateSearch: listSearch(branchesListSpec, ['edit']),
  beforeLoad: restoreListFilters(branchesListSpec),
  staticData: { titleKey: 'pages.branches', title: 'Branches', list: true },
  loader: ({ context }) => {
    const orgId = currentOrgId()
    if (orgId) return context.queryClient.ensureQueryData(branchesQueryOptions(orgId))
  },
  component: lazyRouteComponent(() => import('./Branches'), 'Branches'),
})
