import type { RouteComponent } from '@tanstack/react-router'
import { useTranslation } from 'react-i18next'
import { OrgRequired } from '@/app/components/org-required'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { RestrictedPanel } from './restricted-panel'
import { hasAny, usePermissions } from './use-permissions'

/** The capabilities a page needs (any one of them) and the explanation shown to those without. */
export type PageAccess = {
  any: readonly string[]
  reasonKey: string
  reason: string
}

export type ScreenNeeds = {
  requires?: PageAccess
  requiresOrg?: boolean
  titleKey: string
  title: string
}

/**
 * Wraps a route's screen in what it needs: people without the page's capabilities get the restricted
 * panel, and a screen that works inside one organisation asks for one while none is chosen.
 */
export function guardScreen(Screen: RouteComponent, needs: ScreenNeeds): RouteComponent {
  const { requires, requiresOrg = false } = needs
  if (!requires && !requiresOrg) return Screen
  function Guarded() {
    const { t } = useTranslation()
    const view = usePermissions()
    const orgId = useActiveOrgId()
    const title = t(needs.titleKey, needs.title)
    if (requires) {
      // Until the permissions are known nothing is shown; the layout reports a failed read itself.
      if (view.status !== 'ready') return null
      if (!hasAny(view, requires.any))
        return <RestrictedPanel title={title} reason={t(requires.reasonKey, requires.reason)} />
    }
    if (requiresOrg && !orgId) return <OrgRequired title={title} />
    return <Screen />
  }
  const preload = (Screen as { preload?: () => Promise<void> }).preload
  if (preload) (Guarded as { preload?: () => Promise<void> }).preload = preload
  return Guarded as RouteComponent
}
