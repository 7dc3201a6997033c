import { createRoute, lazyRouteComponent } from '@tanstack/react-router'
import { loadScreenTexts } from '@/app/i18n'
import { requireSignIn } from '@/app/session/guard'
import { rootRoute } from './root-route'
import { validateScopeSearch } from './scope-search'

// Every signed-in screen renders inside this pathless layout; the scope (branch and period) lives in its
// search parameters so a link or a reload reproduces the view. Every screen in it needs a session.
export const appLayoutRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: 'app',
  validateSearch: validateScopeSearch,
  beforeLoad: async (context) => {
    requireSignIn(context)
    await loadScreenTexts()
  },
  component: lazyRouteComponent(() => import('@/app/layout/app-layout'), 'AppLayout'),
})
