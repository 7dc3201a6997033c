// The business calendar as the screens use it: every day and wall-clock time in the business's time
// zone, computed by the core's calendar operations (the same tz database as the tills), never by the
// computer's own zone.

export type LocalParts = { date: string; hour: number; minute: number }

/** The calendar operations of the computation core that the frame relies on. */
export type CalendarOps = {
  local_instant(zone: string, date: string, hour: number, minute: number): number
  local_parts(zone: string, instant: number): LocalParts
  business_date(zone: string, instant: number): string
  day_bounds(zone: string, date: string): number[]
  week_start(date: string): string
}

let ops: CalendarOps | null = null

/** Called once by the start-up after the core has loaded (and by tests with a core of their own). */
export function provideCalendar(calendar: CalendarOps): void {
  ops = calendar
}

export function calendar(): CalendarOps {
  if (!ops) throw new Error('The business calendar is used before the computation core has loaded')
  return ops
}

export type DayParts = { year: number; month: number; day: number }

/** "YYYY-MM-DD" → its numbers, with the month 0-11 as the screens' date pickers count it. */
export function dayParts(date: string): DayParts {
  const [year, month, day] = date.split('-').map(Number) as [number, number, number]
  return { year, month: month - 1, day }
}

export function dayText({ year, month, day }: DayParts): string {
  const pad = (n: number, width: number) => String(n).padStart(width, '0')
  return `${year < 0 ? '-' : ''}${pad(Math.abs(year), 4)}-${pad(month + 1, 2)}-${pad(day, 2)}`
}

/** The business day of an instant (default now), "YYYY-MM-DD". */
export function businessDate(zone: string, instant: number = Date.now()): string {
  return calendar().business_date(zone, Math.trunc(instant))
}

/** The {year, month 0-11, day} of an instant's business day. */
export function businessDateParts(zone: string, instant: number = Date.now()): DayParts {
  return dayParts(businessDate(zone, instant))
}

/** The instant a business day starts (month 0-11). */
export function startOfBusinessDay(zone: string, day: DayParts): number {
  return calendar().day_bounds(zone, dayText(day))[0]!
}

/** The last millisecond of a business day: the next day's start minus 1 ms. */
export function endOfBusinessDay(zone: string, day: DayParts): number {
  return calendar().day_bounds(zone, dayText(day))[1]! - 1
}

/** The from/to instants a screen sends for a run of business days, ISO-8601 UTC with milliseconds. */
export function dayRangeQuery(zone: string, from: string, to: string): { from: string; to: string } {
  const start = calendar().day_bounds(zone, from)[0]!
  const end = calendar().day_bounds(zone, to)[1]! - 1
  return { from: new Date(start).toISOString(), to: new Date(end).toISOString() }
}

/** The wall-clock parts of an instant in the business zone. */
export function localParts(zone: string, instant: number): LocalParts {
  return calendar().local_parts(zone, Math.trunc(instant))
}

/** "HH:MM" on a business day → the instant (gaps and repeated hours resolved by the core). */
export function localInstant(zone: string, date: string, hhmm: string): number | null {
  const match = /^(\d{2}):(\d{2})$/.exec(hhmm)
  if (!match) return null
  return calendar().local_instant(zone, date, Number(match[1]), Number(match[2]))
}

/** Adds whole days to a "YYYY-MM-DD" day (calendar arithmetic, no zone involved). */
export function addDays(date: string, days: number): string {
  const { year, month, day } = dayParts(date)
  const d = new Date(0)
  d.setUTCFullYear(year, month, day + days)
  return dayText({ year: d.getUTCFullYear(), month: d.getUTCMonth(), day: d.getUTCDate() })
}

/** Whole days from one "YYYY-MM-DD" day to another. */
export function daysBetween(from: string, to: string): number {
  const utc = (date: string) => {
    const { year, month, day } = dayParts(date)
    const d = new Date(0)
    d.setUTCFullYear(year, month, day)
    return d.getTime()
  }
  return Math.round((utc(to) - utc(from)) / 86_400_000)
}
