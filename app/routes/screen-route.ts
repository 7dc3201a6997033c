import { createRoute, lazyRouteComponent, type RouteComponent } from '@tanstack/react-router'
import type { QueryClient } from '@tanstack/react-query'
import { guardScreen, type PageAccess } from '@/app/access/require-access'
import { getPermissionView, hasAny } from '@/app/access/use-permissions'
import { currentOrgId } from '@/app/scope/scope-data'
import { appLayoutRoute } from './app-layout-route'
import { restoreListFilters } from './list-filters'
import { listSearch, parseListValues, type ListSpec, type ListValues } from './list-search'
import { rootRoute } from './root-route'
import { declareRouteAccess } from './route-access'

// The one way to declare a screen. A route names its address, its title, the search parameters it
// reads (one declaration: kinds, defaults and marks), the dialogs it opens from the address, what it
// needs (capabilities, an organisation) and what it reads first. Everything else follows from that.

type SearchValidator = (search: Record<string, unknown>) => Record<string, unknown>

export type LoadContext<S extends ListSpec> = {
  queryClient: QueryClient
  /** The organisation in scope; with `requiresOrg` it is never null. */
  orgId: string | null
  /** The search values, defaults filled in. */
  search: ListValues<S>
}

export type ScreenRouteOptions<S extends ListSpec = ListSpec> = {
  path: string
  titleKey: string
  title: string
  /**
   * The screen's search parameters. On a list they validate the address, come back when the list is
   * opened without any, and key its scroll positions by the full address. Screens read them with
   * `useScreenSearch(<the same spec>)`.
   */
  filters?: S
  /** Plain optional text parameters beside the filters: open dialogs (`edit=new|<id>`), a selection. */
  extraSearch?: readonly string[]
  /**
   * A validator of its own, only for the placeholder pages of screens still to be built; screens
   * declare `filters` and `extraSearch`.
   */
  validateSearch?: SearchValidator
  /** The screen; a titled "being built" page until the screen exists. */
  component?: RouteComponent
  /**
   * The header's pickers the screen reads: the branch, the period. A built screen that reads one leaves it
   * plain; one it ignores says so ("not used on this screen"). Placeholders say nothing.
   */
  scope?: { branch?: boolean; period?: boolean }
  /** The capabilities the page needs; people without them see the restricted panel. */
  requires?: PageAccess
  /** The screen works inside one organisation: without one it shows the "choose an organisation" state. */
  requiresOrg?: boolean
  /**
   * Starts the screen's first reads while its code loads. Runs only when the page would be shown (its
   * capabilities held, its organisation known) and never fails the route: a failed read shows in the
   * screen's own error state, with its retry.
   */
  load?: (ctx: LoadContext<S>) => unknown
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

/** Whether a screen's first reads may start: its capabilities are held and its organisation known. */
export function mayLoad(
  requires: PageAccess | undefined,
  requiresOrg: boolean,
  orgId: string | null,
  view = getPermissionView(),
): boolean {
  if (requiresOrg && !orgId) return false
  if (requires && (view.status !== 'ready' || !hasAny(view, requires.any))) return false
  return true
}

function routeOptions<S extends ListSpec>(options: ScreenRouteOptions<S>) {
  const { filters, extraSearch = [], load, requires, requiresOrg = false } = options
  const guard = options.beforeLoad
  const restore = filters ? restoreListFilters(filters) : undefined
  const spec = (filters ?? {}) as S
  if (requires) declareRouteAccess(options.path, requires.any)
  return {
    path: options.path,
    validateSearch:
      options.validateSearch ??
      (filters || extraSearch.length > 0 ? listSearch(spec, extraSearch) : undefined),
    // The guard first (it may send the user elsewhere), then the list's remembered filters.
    beforeLoad:
      guard || restore
        ? (ctx: BeforeLoadContext) => {
            guard?.(ctx)
            restore?.(ctx)
          }
        : undefined,
    loaderDeps: ({ search }: { search: Record<string, unknown> }) => parseListValues(spec, search),
    loader: load
      ? ({ context, deps }: { context: { queryClient: QueryClient }; deps: ListValues<S> }) => {
          const orgId = currentOrgId()
          if (!mayLoad(requires, requiresOrg, orgId)) return
          // Started, not awaited: the screen shows its placeholders at once, and a failed read shows in
          // its own error state with the retry.
          void Promise.resolve()
            .then(() => load({ queryClient: context.queryClient, orgId, search: deps }))
            .catch(() => {})
        }
      : undefined,
    staticData: {
      titleKey: options.titleKey,
      title: options.title,
      list: filters !== undefined,
      scope: options.component
        ? { branch: options.scope?.branch ?? false, period: options.scope?.period ?? false }
        : undefined,
    },
    component: guardScreen(options.component ?? placeholderScreen, {
      requires,
      requiresOrg,
      titleKey: options.titleKey,
      title: options.title,
    }),
  }
}

/** A screen inside the application layout. */
export function screenRoute<S extends ListSpec>(options: ScreenRouteOptions<S>) {
  return createRoute({ getParentRoute: () => appLayoutRoute, ...routeOptions(options) })
}

/** A screen outside the layout (sign-in, sign-up, the set-up wizard). */
export function bareScreenRoute<S extends ListSpec>(options: ScreenRouteOptions<S>) {
  return createRoute({ getParentRoute: () => rootRoute, ...routeOptions(options) })
}
