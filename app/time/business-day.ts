import { business_date_cut, day_bounds_cut } from '@/app/core'
import { addDaysToKey, localParts } from './business-calendar'

// The business day of a place: which day an instant counts on and the instants a day runs between, when the day
// starts at the place's `day_starts_at` (00:00–05:59 local) rather than at midnight. The core's calendar does the
// arithmetic; this module only picks which start holds on which day, by the same rule as the service
// (service/src/calendar/business_day.hpp): a change holds from `day_starts_from` on, earlier days keep the previous
// start, and the day before the change runs up to the first changed day's start. Warehouses never sell, so their
// day starts at midnight.

/** When each day of a place starts, in minutes after local midnight. */
export type DayStart = { cutover: number; from: string | null; previous: number }
export type DayRule = DayStart & { zone: string }

/** A business day ("YYYY-MM-DD") and its bounds in epoch milliseconds, end exclusive. */
export type BusinessDayBounds = { date: string; start: number; end: number }

export const MIDNIGHT: DayStart = { cutover: 0, from: null, previous: 0 }

/** "HH:MM" from 00:00 to 05:59 as minutes after midnight; null for anything else. */
export function dayStartMinutes(text: string | null | undefined): number | null {
  const match = /^0([0-5]):([0-5]\d)$/.exec(text ?? '')
  return match ? Number(match[1]) * 60 + Number(match[2]) : null
}

/** 90 → "01:30". */
export function dayStartText(minutes: number): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`
}

type PlaceDayFields = {
  kind?: string | null
  day_starts_at?: string | null
  day_starts_from?: string | null
  previous_day_starts_at?: string | null
}

/** The day start of a branch as its record states it. */
export function dayStartOf(place: PlaceDayFields | null | undefined): DayStart {
  if (!place || place.kind === 'warehouse') return MIDNIGHT
  const cutover = dayStartMinutes(place.day_starts_at) ?? 0
  return {
    cutover,
    from: place.day_starts_from ?? null,
    previous: place.day_starts_from ? (dayStartMinutes(place.previous_day_starts_at) ?? 0) : cutover,
  }
}

function cutoverOn(rule: DayRule, day: string): number {
  return rule.from !== null && day < rule.from ? rule.previous : rule.cutover
}

function startOf(rule: DayRule, day: string, cutover: number): number {
  return day_bounds_cut(rule.zone, day, cutover)[0]
}

/** The bounds of a business day. */
export function businessDayOf(rule: DayRule, day: string): BusinessDayBounds {
  const next = addDaysToKey(day, 1)
  const c = cutoverOn(rule, day)
  const cNext = cutoverOn(rule, next)
  if (c === cNext) {
    const [start, end] = day_bounds_cut(rule.zone, day, c)
    return { date: day, start, end }
  }
  return { date: day, start: startOf(rule, day, c), end: startOf(rule, next, cNext) }
}

/** The business day an instant counts on, with its bounds. */
export function businessDayAt(rule: DayRule, instant: number | Date = Date.now()): BusinessDayBounds {
  const at = Math.trunc(+instant)
  let day: string
  if (rule.from === null || at >= startOf(rule, rule.from, rule.cutover)) {
    day = business_date_cut(rule.zone, at, rule.cutover)
  } else {
    const lastOld = addDaysToKey(rule.from, -1)
    day =
      at >= startOf(rule, lastOld, rule.previous) ? lastOld : business_date_cut(rule.zone, at, rule.previous)
  }
  return businessDayOf(rule, day)
}

/** The from/to instants a screen sends for a run of business days, ISO-8601 UTC, `to` inclusive. */
export function dayRangeQuery(rule: DayRule, fromDay: string, toDay: string): { from: string; to: string } {
  return {
    from: new Date(businessDayOf(rule, fromDay).start).toISOString(),
    to: new Date(businessDayOf(rule, toDay).end - 1).toISOString(),
  }
}

export type BusinessDayView = {
  rule: DayRule
  /** Today's business day and its bounds, at the moment of the call. */
  today: () => BusinessDayBounds
  at: (instant: number | Date) => BusinessDayBounds
  of: (day: string) => BusinessDayBounds
  /** "03:00" when today ends after midnight (the wall-clock time of its end), else null. */
  dayEndsAt: string | null
}

export function businessDayView(rule: DayRule, now: number = Date.now()): BusinessDayView {
  const end = localParts(rule.zone, businessDayAt(rule, now).end)
  const endMinutes = end.hour * 60 + end.minute
  return {
    rule,
    today: () => businessDayAt(rule),
    at: (instant) => businessDayAt(rule, instant),
    of: (day) => businessDayOf(rule, day),
    dayEndsAt: endMinutes === 0 ? null : dayStartText(endMinutes),
  }
}
