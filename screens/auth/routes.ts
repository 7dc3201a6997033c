import { textSearch } from '@/app/routes/list-search'
import { bareScreenRoute } from '@/app/routes/screen-route'

export const loginRoute = bareScreenRoute({
  path: '/login',
  titleKey: 'pages.login',
  title: 'Sign in',
  validateSearch: textSearch(['redirect']),
})

export const signupRoute = bareScreenRoute({ path: '/signup', titleKey: 'pages.signup', title: 'Sign up' })

export const onboardingRoute = bareScreenRoute({
  path: '/onboarding',
  titleKey: 'pages.onboarding',
  title: 'Set-up wizard',
})

export const authRoutes = [loginRoute, signupRoute, onboardingRoute]
