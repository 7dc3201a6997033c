import { lazyRouteComponent } from '@tanstack/react-router'
import { field } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

// `q` is the search text the service matches, `page` the table's page. Each of the others opens one dialog:
// `edit` the user dialog ("new" or an account's id), `branches` the branch access dialog, `access` the person's
// access.
export const usersListSpec = { q: field.string(), page: field.page() }

export const usersRoute = screenRoute({
  path: '/access/users',
  titleKey: 'pages.users',
  title: 'Users',
  filters: usersListSpec,
  extraSearch: ['edit', 'branches', 'access'],
  requires: {
    any: ['staff.users.read', 'staff.permissions.read'],
    reasonKey: 'access.restricted.users',
    reason: 'Only people who can see staff accounts can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient, orgId, search }) => {
    const { usersQueryOptions } = await import('./queries')
    return queryClient.ensureQueryData(usersQueryOptions(orgId!, search.q, search.page))
  },
  component: lazyRouteComponent(() => import('./Users'), 'Users'),
})
