import { createRoute, createRouter, redirect, type AnyRoute } from '@tanstack/react-router'
import { adminRoutes } from '@/screens/admin/routes'
import { authRoutes } from '@/screens/auth/routes'
import { inventoryRoutes } from '@/screens/inventory/routes'
import { menuRoutes } from '@/screens/menu/routes'
import { reportRoutes } from '@/screens/reports/routes'
import { salesRoutes } from '@/screens/sales/routes'
import { settingsRoutes } from '@/screens/settings/routes'
import { staffRoutes } from '@/screens/staff/routes'
import { NotFoundPage } from '@/app/components/not-found-page'
import { RouteErrorPage } from '@/app/components/route-error-page'
import { PagePending } from '@/app/components/page-pending'
import { appLayoutRoute } from './routes/app-layout-route'
import { REDIRECTS, keptSearch } from './routes/redirects'
import { rootRoute } from './routes/root-route'
import type { QueryClient } from '@tanstack/react-query'

const redirectRoutes = REDIRECTS.map((rule) =>
  createRoute({
    getParentRoute: () => rootRoute,
    path: rule.from,
    beforeLoad: ({ search }) => {
      throw redirect({
        to: rule.to,
        search: keptSearch(rule, search as Record<string, unknown>),
        replace: rule.replace ?? false,
      })
    },
  }),
)

// Unknown addresses inside the application show the not-found page within the layout.
const notFoundRoute = createRoute({
  getParentRoute: () => appLayoutRoute,
  path: '$',
  component: NotFoundPage,
})

const layoutChildren: AnyRoute[] = [
  ...salesRoutes,
  ...menuRoutes,
  ...inventoryRoutes,
  ...reportRoutes,
  ...staffRoutes,
  ...settingsRoutes,
  ...adminRoutes,
  notFoundRoute,
]

export const routeTree = rootRoute.addChildren([
  appLayoutRoute.addChildren(layoutChildren),
  ...authRoutes,
  ...redirectRoutes,
])

/** Paths of list screens, whose scroll positions are kept per full address (read once the tree is built). */
export function listPaths(): ReadonlySet<string> {
  return new Set(layoutChildren.filter((r) => r.options.staticData?.list).map((r) => r.fullPath as string))
}

/** The scroll position's key: a list's full address (filters and page included), else the history entry. */
export function scrollKey(
  paths: ReadonlySet<string>,
  location: { pathname: string; href: string; state: { __TSR_key?: string } },
): string {
  return paths.has(location.pathname) ? location.href : (location.state.__TSR_key ?? location.href)
}

export function createAppRouter(queryClient: QueryClient) {
  let lists: ReadonlySet<string> | undefined
  return createRouter({
    routeTree,
    context: { queryClient },
    // Hovering or focusing a link loads the screen's code (and its loader's data) ahead of the click.
    defaultPreload: 'intent',
    defaultPreloadStaleTime: 0,
    scrollRestoration: true,
    getScrollRestorationKey: (location) => scrollKey((lists ??= listPaths()), location),
    defaultErrorComponent: RouteErrorPage,
    defaultPendingComponent: PagePending,
    defaultNotFoundComponent: NotFoundPage,
  })
}

export type AppRouter = ReturnType<typeof createAppRouter>
