import { createRoute, lazyRouteComponent } from '@tanstack/react-router'
import { requireAccess } from '@/app/access/require-access'
import { appLayoutRoute } from '@/app/routes/app-layout-route'
import { restoreListFilters } from '@/app/routes/list-filters'
import { field, listSearch, parseListValues } from '@/app/routes/list-search'
import { currentOrgId, usersQueryOptions } from './queries'

// The list's filters: `q` is the search text the service matches, `page` the table's page. Each of the others
// opens one dialog: `edit` the user dialog ("new" or an account's id), `branches` the branch access dialog,
// `access` the person's access. A value that does not parse is dropped, so an old or hand-edited address still
// opens the list.
export const usersListSpec = { q: field.string(), page: field.page() }

export const usersRoute = createRoute({
  getParentRoute: () => appLayoutRoute,
  path: '/access/users',
  validateSearch: listSearch(usersListSpec, ['edit', 'branches', 'access']),
  beforeLoad: restoreListFilters(usersListSpec),
  staticData: { titleKey: 'pages.users', title: 'Users', list: true },
  loaderDeps: ({ search }) => parseListValues(usersListSpec, search),
  // A prefetch, not ensureQueryData: someone who may not read accounts gets the restricted panel, not an error page.
  loader: ({ context, deps }) => {
    const orgId = currentOrgId()
    if (orgId)
      return context.queryClient.prefetchQuery(usersQueryOptions(orgId, String(deps.q), Number(deps.page)))
  },
  component: requireAccess(
    lazyRouteComponent(() => import('./Users'), 'Users'),
    {
      any: ['staff.users.read', 'staff.permissions.read'],
      reasonKey: 'access.restricted.users',
      reason: 'Only people who can see staff accounts can open this page.',
    },
  ),
})
