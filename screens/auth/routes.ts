import { lazyRouteComponent } from '@tanstack/react-router'
import { textSearch } from '@/app/routes/list-search'
import { bareScreenRoute } from '@/app/routes/screen-route'
import { redirectIfSignedIn, requireSignIn } from '@/app/session/guard'

export const loginRoute = bareScreenRoute({
  path: '/login',
  titleKey: 'pages.login',
  title: 'Sign in',
  validateSearch: textSearch(['redirect']),
  beforeLoad: redirectIfSignedIn,
  component: lazyRouteComponent(() => import('./login/LoginPage'), 'LoginPage'),
})

export const signupRoute = bareScreenRoute({
  path: '/signup',
  titleKey: 'pages.signup',
  title: 'Sign up',
  beforeLoad: redirectIfSignedIn,
  component: lazyRouteComponent(() => import('./signup/SignupPage'), 'SignupPage'),
})

export const onboardingRoute = bareScreenRoute({
  path: '/onboarding',
  titleKey: 'pages.onboarding',
  title: 'Set-up wizard',
  beforeLoad: requireSignIn,
  component: lazyRouteComponent(() => import('./onboarding/OnboardingPage'), 'OnboardingPage'),
})

export const authRoutes = [loginRoute, signupRoute, onboardingRoute]
