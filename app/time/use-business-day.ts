import { useMemo } from 'react'
import { usePreferences } from '@/app/preferences/app-preferences'
import { usePlaces, useActiveOrgId } from '@/app/scope/scope-data'
import { businessDayView, dayStartOf, type BusinessDayView, type DayRule } from './business-day'

export { businessDayView, type BusinessDayView }

// The one hook the screens ask "which business day is this instant at this branch, and where does a day begin and
// end": the scope's branch (or the organisation's default on all branches) unless a branch is named.

/** The scope's rule: its zone and day start, kept current by the layout. */
export function useDayRule(): DayRule {
  const zone = usePreferences((p) => p.activeTimezone)
  const dayStart = usePreferences((p) => p.activeDayStart)
  return useMemo(() => ({ zone, ...dayStart }), [zone, dayStart])
}

/** The business day of the scope, or of the named branch of the organisation in view. */
export function useBusinessDay(branchId?: string | null): BusinessDayView {
  const scopeRule = useDayRule()
  const { data: places } = usePlaces(useActiveOrgId())
  const branch = branchId ? places?.find((p) => p.id === branchId) : undefined
  return useMemo(() => {
    const rule = branch ? { zone: branch.timezone, ...dayStartOf(branch) } : scopeRule
    return businessDayView(rule)
  }, [branch, scopeRule])
}
