import { useMemo } from 'react'
import { usePermissions } from '@/app/access/use-permissions'
import { NAVIGATION, type NavGroup } from './navigation'
import { visibleNavigation } from './nav-rules'

/** The navigation groups this user may see. */
export function useVisibleNavigation(): NavGroup[] {
  const view = usePermissions()
  return useMemo(() => visibleNavigation(NAVIGATION, view), [view])
}
