import { createRoute, lazyRouteComponent, type RouteComponent } from '@tanstack/react-router'
import { requireAccess, type PageAccess } from '@/app/access/require-access'
import { appLayoutRoute } from './app-layout-route'
import { restoreListFilters } from './list-filters'
import { listSearch, type ListSpec } from './list-search'
import { rootRoute } from './root-route'

type SearchValidator = (search: Record<string, unknown>) => Record<string, unknown>

export type ScreenRouteOptions = {
  path: string
  titleKey: string
  title: string
  /**
   * A list screen's filters: they validate its search parameters, come back when the list is opened
   * without any, and key its scroll positions by the full address. Screens read them with
   * `useListFilters(<the same spec>)`.
   */
  filters?: ListSpec
  /** Plain optional text parameters beside the filters (an open dialog, a selected record). */
  extraSearch?: readonly string[]
  /** A validator of its own, for parameters the filters do not describe. */
  validateSearch?: SearchValidator
  /** The screen; a titled "being built" page until the screen exists. */
  component?: RouteComponent
  /** The capabilities the page needs; people without them see the restricted panel. */
  requires?: PageAccess
  /** A guard run before the route loads (sign-in required, signed-in users sent on). */
  beforeLoad?: (ctx: { location: { href: string } }) => void
}

/** The page shown for a route whose screen is still being built (its own code chunk). */
export const placeholderScreen = lazyRouteComponent(
  () => import('@/screens/placeholder/placeholder-page'),
  'PlaceholderPage',
)

type BeforeLoadContext = {
  location: { href: string; pathname: string }
  search: unknown
  preload: boolean
}

function searchOptions(options: ScreenRouteOptions) {
  const { filters, extraSearch = [] } = options
  const guard = options.beforeLoad
  const restore = filters ? restoreListFilters(filters) : undefined
  return {
    validateSearch: options.validateSearch ?? (filters ? listSearch(filters, extraSearch) : undefined),
    // The guard first (it may send the user elsewhere), then the list's remembered filters.
    beforeLoad:
      guard || restore
        ? (ctx: BeforeLoadContext) => {
            guard?.(ctx)
            restore?.(ctx)
          }
        : undefined,
    staticData: { titleKey: options.titleKey, title: options.title, list: filters !== undefined },
  }
}

/** A screen inside the application layout. */
export function screenRoute(options: ScreenRouteOptions) {
  return createRoute({
    getParentRoute: () => appLayoutRoute,
    path: options.path,
    ...searchOptions(options),
    component: options.requires
      ? requireAccess(options.component ?? placeholderScreen, options.requires)
      : (options.component ?? placeholderScreen),
  })
}

/** A screen outside the layout (sign-in, sign-up, the set-up wizard). */
export function bareScreenRoute(options: ScreenRouteOptions) {
  return createRoute({
    getParentRoute: () => rootRoute,
    path: options.path,
    ...searchOptions(options),
    component: options.component ?? placeholderScreen,
  })
}
