import { useMemo } from 'react'
import { usePermissions } from '@/app/access/use-permissions'
import { NAVIGATION, PALETTE_EXTRAS, type NavGroup } from './navigation'
import { visibleNavigation } from './nav-rules'

/** The navigation groups this user may see. */
export function useVisibleNavigation(): NavGroup[] {
  const view = usePermissions()
  return useMemo(() => visibleNavigation(NAVIGATION, view), [view])
}

/** The palette's extra pages this user may open. */
export function useVisiblePaletteExtras(): NavGroup[] {
  const view = usePermissions()
  return useMemo(() => visibleNavigation(PALETTE_EXTRAS, view), [view])
}
