import type { ScopePreset } from '@/app/preferences/app-preferences'
import { addDaysToKey } from '@/app/time/business-calendar'
import { businessDayAt, businessDayOf, MIDNIGHT, type DayRule } from '@/app/time/business-day'

// The scope's periods, computed from today's business day at the place in scope through the core's calendar: a
// branch whose day starts at 03:00 keeps its 01:30 orders on "Today" until 03:00.
export {
  addDays,
  businessDayOf,
  compareDays,
  dayKey,
  endOfBusinessDay,
  startOfBusinessDay,
  type BusinessDay,
} from '@/app/time/business-calendar'

/** A zone alone means days that start at midnight. */
export function dayRuleOf(rule: DayRule | string): DayRule {
  return typeof rule === 'string' ? { zone: rule, ...MIDNIGHT } : rule
}

/** The period of a preset, computed at `now` under the rule ("custom" has no computed period). */
export function presetRange(
  preset: Exclude<ScopePreset, 'custom'>,
  now: Date,
  dayRule: DayRule | string,
): { from: Date; to: Date } {
  const rule = dayRuleOf(dayRule)
  const today = businessDayAt(rule, now).date
  const first = (() => {
    switch (preset) {
      case 'today':
        return today
      case 'yesterday':
        return addDaysToKey(today, -1)
      case '7d':
        return addDaysToKey(today, -6)
      case '30d':
        return addDaysToKey(today, -29)
      case 'mtd':
        return `${today.slice(0, 8)}01`
    }
  })()
  const last = preset === 'yesterday' ? addDaysToKey(today, -1) : today
  return { from: new Date(businessDayOf(rule, first).start), to: new Date(businessDayOf(rule, last).end - 1) }
}
