import { useMatches, type RouteComponent } from '@tanstack/react-router'
import { useTranslation } from 'react-i18next'
import { RestrictedPanel } from './restricted-panel'
import { hasAny, usePermissions } from './use-permissions'

/** The capabilities a page needs (any one of them) and the explanation shown to those without. */
export type PageAccess = {
  any: readonly string[]
  reasonKey: string
  reason: string
}

/** Wraps a route's screen so that people without the page's capabilities get the restricted panel. */
export function requireAccess(Screen: RouteComponent, needs: PageAccess): RouteComponent {
  function Guarded() {
    const { t } = useTranslation()
    const view = usePermissions()
    const match = useMatches({ select: (matches) => matches.at(-1) })
    // Until the permissions are known nothing is shown; the layout reports a failed read itself.
    if (view.status !== 'ready') return null
    if (!hasAny(view, needs.any)) {
      const title = t(match?.staticData.titleKey ?? 'pages.home', match?.staticData.title ?? 'Tavro')
      return <RestrictedPanel title={title} reason={t(needs.reasonKey, needs.reason)} />
    }
    return <Screen />
  }
  const preload = (Screen as { preload?: () => Promise<void> }).preload
  if (preload) (Guarded as { preload?: () => Promise<void> }).preload = preload
  return Guarded as RouteComponent
}
