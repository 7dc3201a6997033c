import { createRoute, lazyRouteComponent } from '@tanstack/react-router'
import { z } from 'zod'
import { requireAccess } from '@/app/access/require-access'
import { can, getPermissionView } from '@/app/access/use-permissions'
import { appLayoutRoute } from '@/app/routes/app-layout-route'
import { currentReviewOrgId, flagsQueryOptions } from './queries'

// `page` counts from 1; `reviewed` shows the reviewed flags beside the open ones. Values that do not parse fall
// back to the first page of open flags, so an old or hand-edited address still opens the list.
export const reviewSearchSchema = z.object({
  page: z.coerce.number().int().min(2).optional().catch(undefined),
  reviewed: z
    .union([z.literal(true), z.literal('true'), z.literal('1'), z.literal(1)])
    .transform(() => true as const)
    .optional()
    .catch(undefined),
})

export type ReviewSearch = z.infer<typeof reviewSearchSchema>

export const reviewRoute = createRoute({
  getParentRoute: () => appLayoutRoute,
  path: '/access/review',
  validateSearch: (search: Record<string, unknown>) => reviewSearchSchema.parse(search),
  staticData: { titleKey: 'pages.review', title: 'Access review' },
  loaderDeps: ({ search }) => ({ page: search.page ?? 1, includeReviewed: search.reviewed === true }),
  loader: ({ context, deps }) => {
    // Only for reviewers: anyone else gets the restricted panel and no request.
    if (!can(getPermissionView(), 'approvals.review')) return
    void context.queryClient.prefetchQuery(flagsQueryOptions(currentReviewOrgId(), deps))
  },
  component: requireAccess(
    lazyRouteComponent(() => import('./Review'), 'Review'),
    {
      any: ['approvals.review'],
      reasonKey: 'access.restricted.review',
      reason: 'Only people who review flagged offline acts can open this page.',
    },
  ),
})
