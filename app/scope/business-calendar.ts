import type { ScopePreset } from '@/app/preferences/app-preferences'
import { addDays, businessDayOf, endOfBusinessDay, startOfBusinessDay } from '@/app/time/business-calendar'

// The scope's periods, computed from today's business day in the active zone through the core's calendar.
export {
  addDays,
  businessDayOf,
  compareDays,
  dayKey,
  endOfBusinessDay,
  startOfBusinessDay,
  type BusinessDay,
} from '@/app/time/business-calendar'

/** The period of a preset, computed at `now` in the zone ("custom" has no computed period). */
export function presetRange(
  preset: Exclude<ScopePreset, 'custom'>,
  now: Date,
  timeZone: string,
): { from: Date; to: Date } {
  const today = businessDayOf(now, timeZone)
  const first = (() => {
    switch (preset) {
      case 'today':
        return today
      case 'yesterday':
        return addDays(today, -1)
      case '7d':
        return addDays(today, -6)
      case '30d':
        return addDays(today, -29)
      case 'mtd':
        return { ...today, day: 1 }
    }
  })()
  const last = preset === 'yesterday' ? addDays(today, -1) : today
  return { from: startOfBusinessDay(first, timeZone), to: endOfBusinessDay(last, timeZone) }
}
