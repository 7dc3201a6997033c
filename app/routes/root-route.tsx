import { Outlet, createRootRouteWithContext, useRouterState } from '@tanstack/react-router'
import type { QueryClient } from '@tanstack/react-query'
import { useEffect } from 'react'
import { useTranslation } from 'react-i18next'
import { notePageShown } from '@/app/ui/focus-return'
import { Toaster } from '@/app/ui/toaster'
import { NotFoundPage } from '@/app/components/not-found-page'
import { useCurrentUser } from '@/app/session/current-user'

export type RouterContext = { queryClient: QueryClient }

declare module '@tanstack/react-router' {
  interface StaticDataRouteOption {
    /** Translation key and English text of the screen's title (placeholder pages, the palette). */
    titleKey?: string
    title?: string
    /** A list screen: scroll positions are kept per full address (each filtered view its own). */
    list?: boolean
    /** Which header pickers a built screen reads (absent on placeholders and frames). */
    scope?: { branch: boolean; period: boolean }
  }
}

function RootComponent() {
  const user = useCurrentUser()
  const { t } = useTranslation()
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const titleKey = useRouterState({
    select: (s) => [...s.matches].reverse().find((m) => m.staticData?.titleKey)?.staticData?.titleKey,
  })

  // Each signed-in page names itself first ("Branches · Tavro POS"), so tabs, history and screen
  // readers tell pages apart.
  useEffect(() => {
    if (!user) return
    const product = t('common.productTitle', 'Tavro POS')
    document.title = titleKey ? t('common.pageTitle', { page: t(titleKey), product }) : product
  }, [user, t, titleKey])

  // Runs after the new page's own effects, which ask whether an earlier page was shown.
  useEffect(() => notePageShown(), [pathname])

  useEffect(() => {
    // The entry page's about section describes the product to visitors; hide it once inside.
    const about = document.getElementById('about-tavro')
    if (about) about.hidden = Boolean(user) || pathname === '/signup'
  }, [user, pathname])

  return (
    <>
      <Outlet />
      <Toaster />
    </>
  )
}

export const rootRoute = createRootRouteWithContext<RouterContext>()({
  component: RootComponent,
  notFoundComponent: NotFoundPage,
})
