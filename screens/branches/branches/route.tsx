import { createRoute, lazyRouteComponent } from '@tanstack/react-router'
import { z } from 'zod'
import { appLayoutRoute } from '@/app/routes/app-layout-route'
import { branchesQueryOptions, currentOrgId } from './queries'

// `edit` opens the dialog: "new", "new-warehouse" or a branch's id. `q` is the table's search text. A value that
// does not parse is dropped, so an old or hand-edited address still opens the list.
export const branchesSearchSchema = z.object({
  edit: z.string().trim().min(1).optional().catch(undefined),
  q: z.string().optional().catch(undefined),
})

export type BranchesSearch = z.infer<typeof branchesSearchSchema>

export const branchesRoute = createRoute({
  getParentRoute: () => appLayoutRoute,
  path: '/branches',
  validateSearch: (search: Record<string, unknown>) => branchesSearchSchema.parse(search),
  staticData: { titleKey: 'pages.branches', title: 'Branches', list: true },
  loader: ({ context }) => {
    const orgId = currentOrgId()
    if (orgId) return context.queryClient.ensureQueryData(branchesQueryOptions(orgId))
  },
  component: lazyRouteComponent(() => import('./Branches'), 'Branches'),
})
