import { lazyRouteComponent } from '@tanstack/react-router'
import { field } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

// `page` counts from 1; `reviewed` shows the reviewed flags beside the open ones.
export const reviewListSpec = { page: field.page(), reviewed: field.bool() }

export const reviewRoute = screenRoute({
  path: '/access/review',
  titleKey: 'pages.review',
  title: 'Access review',
  filters: reviewListSpec,
  requires: {
    any: ['approvals.review'],
    reasonKey: 'access.restricted.review',
    reason: 'Only people who review flagged offline acts can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient, orgId, search }) => {
    const { flagsQueryOptions } = await import('./queries')
    return queryClient.ensureQueryData(
      flagsQueryOptions(orgId!, { page: search.page, includeReviewed: search.reviewed }),
    )
  },
  component: lazyRouteComponent(() => import('./Review'), 'Review'),
})
