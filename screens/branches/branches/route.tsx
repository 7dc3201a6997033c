import { lazyRouteComponent } from '@tanstack/react-router'
import { field } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

// `q` is the table's search text, `page` its page; `edit` opens the dialog: "new", "new-warehouse" or a
// branch's id.
export const branchesListSpec = { q: field.string(), page: field.page() }

export const branchesRoute = screenRoute({
  path: '/branches',
  titleKey: 'pages.branches',
  title: 'Branches',
  filters: branchesListSpec,
  extraSearch: ['edit'],
  requires: {
    any: ['branches.read'],
    reasonKey: 'access.restricted.branches',
    reason: 'Only people who can see the branches can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient, orgId }) => {
    const { branchesQueryOptions } = await import('./queries')
    return queryClient.ensureQueryData(branchesQueryOptions(orgId!))
  },
  component: lazyRouteComponent(() => import('./Branches'), 'Branches'),
})
