import { createRoute, lazyRouteComponent, type RouteComponent } from '@tanstack/react-router'
import { appLayoutRoute } from './app-layout-route'
import { rootRoute } from './root-route'

type SearchValidator = (search: Record<string, unknown>) => Record<string, unknown>

export type ScreenRouteOptions = {
  path: string
  titleKey: string
  title: string
  validateSearch?: SearchValidator
  /** Set for list screens (scroll restored per full address). */
  list?: boolean
  /** The screen; a titled "being built" page until the screen exists. */
  component?: RouteComponent
  /** A guard run before the route loads (sign-in required, signed-in users sent on). */
  beforeLoad?: (ctx: { location: { href: string } }) => void
}

/** The page shown for a route whose screen is still being built (its own code chunk). */
export const placeholderScreen = lazyRouteComponent(
  () => import('@/screens/placeholder/placeholder-page'),
  'PlaceholderPage',
)

/** A screen inside the application layout. */
export function screenRoute(options: ScreenRouteOptions) {
  return createRoute({
    getParentRoute: () => appLayoutRoute,
    path: options.path,
    validateSearch: options.validateSearch,
    staticData: { titleKey: options.titleKey, title: options.title, list: options.list ?? false },
    component: options.component ?? placeholderScreen,
  })
}

/** A screen outside the layout (sign-in, sign-up, the set-up wizard). */
export function bareScreenRoute(options: ScreenRouteOptions) {
  return createRoute({
    getParentRoute: () => rootRoute,
    path: options.path,
    validateSearch: options.validateSearch,
    staticData: { titleKey: options.titleKey, title: options.title, list: options.list ?? false },
    beforeLoad: options.beforeLoad,
    component: options.component ?? placeholderScreen,
  })
}
