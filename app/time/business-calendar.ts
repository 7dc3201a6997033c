import {
  business_date,
  day_bounds,
  local_instant,
  local_parts,
  week_start,
  type LocalParts,
} from '@/app/core'

// The business calendar as the screens use it: every day and wall-clock time in the business's time
// zone, computed by the core's calendar operations (the same tz database as the tills), never by the
// computer's own zone. Days travel as "YYYY-MM-DD" keys; date pickers hold them as {year, month 0-11, day}.

export type { LocalParts }
export type BusinessDay = { year: number; month: number; day: number }

/** "YYYY-MM-DD" → {year, month 0-11, day}. */
export function parseDayKey(key: string): BusinessDay {
  const [year, month, day] = key.split('-').map(Number) as [number, number, number]
  return { year, month: month - 1, day }
}

/** {year, month 0-11, day} → "YYYY-MM-DD". */
export function dayKey({ year, month, day }: BusinessDay): string {
  const pad = (n: number, width: number) => String(n).padStart(width, '0')
  return `${pad(year, 4)}-${pad(month + 1, 2)}-${pad(day, 2)}`
}

/** Calendar arithmetic on days (no zone involved). */
export function addDays(d: BusinessDay, days: number): BusinessDay {
  const t = new Date(0)
  t.setUTCFullYear(d.year, d.month, d.day + days)
  return { year: t.getUTCFullYear(), month: t.getUTCMonth(), day: t.getUTCDate() }
}

export function addDaysToKey(key: string, days: number): string {
  return dayKey(addDays(parseDayKey(key), days))
}

export function compareDays(a: BusinessDay, b: BusinessDay): number {
  return Date.UTC(a.year, a.month, a.day) - Date.UTC(b.year, b.month, b.day)
}

/** The business day of an instant (default now), "YYYY-MM-DD". */
export function businessDate(zone: string, instant: number | Date = Date.now()): string {
  return business_date(zone, Math.trunc(+instant))
}

/** The business day of an instant as {year, month 0-11, day}. */
export function businessDayOf(instant: number | Date, zone: string): BusinessDay {
  return parseDayKey(businessDate(zone, instant))
}

/** The instant a business day starts (clock changes at midnight included). */
export function startOfBusinessDay(d: BusinessDay, zone: string): Date {
  return new Date(day_bounds(zone, dayKey(d))[0])
}

/** The last millisecond of a business day: the next day's start minus 1 ms. */
export function endOfBusinessDay(d: BusinessDay, zone: string): Date {
  return new Date(day_bounds(zone, dayKey(d))[1] - 1)
}

/** The Saturday that starts the week of a day. */
export function weekStart(key: string): string {
  return week_start(key)
}

/** The from/to instants a screen sends for a run of business days, ISO-8601 UTC with milliseconds. */
export function dayRangeQuery(zone: string, fromKey: string, toKey: string): { from: string; to: string } {
  const start = day_bounds(zone, fromKey)[0]
  const end = day_bounds(zone, toKey)[1] - 1
  return { from: new Date(start).toISOString(), to: new Date(end).toISOString() }
}

/** The wall-clock day, hour and minute of an instant in the business zone. */
export function localParts(zone: string, instant: number): LocalParts {
  return local_parts(zone, Math.trunc(instant))
}

/** "HH:MM" on a business day → the instant (skipped and repeated hours resolved by the core). */
export function localInstant(zone: string, key: string, hhmm: string): number | null {
  const match = /^(\d{2}):(\d{2})$/.exec(hhmm)
  if (!match) return null
  return local_instant(zone, key, Number(match[1]), Number(match[2]))
}
