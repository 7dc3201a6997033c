import type { Language } from '@/app/preferences/app-preferences'
import { localParts } from '@/app/time/business-calendar'
import { businessDayAt, MIDNIGHT, type DayStart } from '@/app/time/business-day'
import { MISSING, isolate, localeOf } from './numbers'

// Dates and times of the business. The wall clock comes from the core's calendar (the tills' tz
// database); the platform only spells the result, in a fixed UTC frame, so the computer's own zone
// and its copy of the tz database never change what is shown.

export type Instant = number | string | Date | null | undefined

function toMillis(value: Instant): number | null {
  if (value === null || value === undefined || value === '') return null
  const ms = value instanceof Date ? value.getTime() : typeof value === 'number' ? value : Date.parse(value)
  return Number.isFinite(ms) ? Math.trunc(ms) : null
}

/** The instant's wall clock in the zone, as a Date whose UTC fields hold the local day and time. */
function wallClock(zone: string, ms: number): Date {
  const { date, hour, minute } = localParts(zone, ms)
  const [y, m, d] = date.split('-').map(Number) as [number, number, number]
  const wall = new Date(0)
  wall.setUTCFullYear(y, m - 1, d)
  wall.setUTCHours(hour, minute, 0, 0)
  return wall
}

const formatters = new Map<string, Intl.DateTimeFormat>()
function spell(language: Language, wall: Date, options: Intl.DateTimeFormatOptions): string {
  const key = `${language}|${JSON.stringify(options)}`
  let f = formatters.get(key)
  if (!f) {
    f = new Intl.DateTimeFormat(localeOf(language), { ...options, timeZone: 'UTC' })
    formatters.set(key, f)
  }
  return f.format(wall).replace(/[\u200e\u200f\u061c]/g, '')
}

const DAY_MONTH_YEAR = { day: '2-digit', month: 'short', year: 'numeric' } as const
const DAY_MONTH = { day: '2-digit', month: 'short' } as const
const CLOCK = { hour: 'numeric', minute: '2-digit', hourCycle: 'h12' } as const

/** English day periods in upper case ("9:30 PM"); some locales write "pm" or "p.m.". */
function normaliseDayPeriod(text: string): string {
  return text.replace(/\b([ap])\.?\s?m\.?(?=\s|$|,)/gi, (_, letter: string) => `${letter.toUpperCase()}M`)
}

function withZone(language: Language, zone: string, value: Instant, options: Intl.DateTimeFormatOptions) {
  const ms = toMillis(value)
  if (ms === null) return MISSING
  const text = spell(language, wallClock(zone, ms), options)
  return language === 'en' ? normaliseDayPeriod(text) : text
}

export const date = (language: Language, zone: string, value: Instant) =>
  withZone(language, zone, value, DAY_MONTH_YEAR)

export const time = (language: Language, zone: string, value: Instant) =>
  withZone(language, zone, value, CLOCK)

export const dateTime = (language: Language, zone: string, value: Instant) =>
  withZone(language, zone, value, { ...DAY_MONTH, ...CLOCK })

export const fullDateTime = (language: Language, zone: string, value: Instant) =>
  withZone(language, zone, value, { ...DAY_MONTH_YEAR, ...CLOCK })

/**
 * The time alone on the current business day; otherwise the day (and year when it differs) · time. The
 * day follows the place's day start: where days start at 03:00, 01:30 tonight is still "today".
 */
export function when(
  language: Language,
  zone: string,
  value: Instant,
  now: number = Date.now(),
  dayStart: DayStart = MIDNIGHT,
): string {
  const ms = toMillis(value)
  if (ms === null) return MISSING
  const rule = { zone, ...dayStart }
  const day = businessDayAt(rule, ms).date
  const today = businessDayAt(rule, now).date
  const clock = time(language, zone, ms)
  if (day === today) return clock
  const yearOf = (d: string) => d.slice(0, -6) // "YYYY-MM-DD" less "-MM-DD"
  const sameYear = yearOf(day) === yearOf(today)
  const dayPart = withZone(language, zone, ms, sameYear ? DAY_MONTH : DAY_MONTH_YEAR)
  return `${dayPart} · ${clock}`
}

export type ChartGranularity = 'hourly' | 'daily' | 'weekly' | 'monthly'

export function chartLabel(language: Language, zone: string, value: Instant, granularity: ChartGranularity) {
  if (granularity === 'hourly')
    return withZone(language, zone, value, { month: 'short', day: 'numeric', ...CLOCK })
  if (granularity === 'monthly') return withZone(language, zone, value, { month: 'short', year: 'numeric' })
  return withZone(language, zone, value, { month: 'short', day: 'numeric' })
}

/** A whole-minute span: "2d 03h", "3h 05m", "45m"; in Arabic "2 ي 03 س", isolated. */
export function duration(language: Language, milliseconds: number | null | undefined): string {
  const ms =
    typeof milliseconds === 'number' && Number.isFinite(milliseconds) && milliseconds > 0 ? milliseconds : 0
  const minutes = Math.floor(ms / 60_000)
  const days = Math.floor(minutes / 1440)
  const hours = Math.floor((minutes % 1440) / 60)
  const mins = minutes % 60
  const two = (n: number) => String(n).padStart(2, '0')
  const [d, h, m] = language === 'ar' ? [' ي', ' س', ' د'] : ['d', 'h', 'm']
  const text =
    days > 0 ? `${days}${d} ${two(hours)}${h}` : hours > 0 ? `${hours}${h} ${two(mins)}${m}` : `${mins}${m}`
  return language === 'ar' ? isolate(text) : text
}

/** The span from an instant to a later one (default now). */
export function elapsed(language: Language, from: Instant, to: Instant = Date.now()): string {
  const start = toMillis(from)
  const end = toMillis(to)
  if (start === null || end === null) return MISSING
  return duration(language, end - start)
}

/** A time of day on the 12-hour clock: (9, 0) or "09:00" → "9:00 AM"; an invalid text is shown as given. */
export function clockLabel(language: Language, hourOrText: number | string, minute = 0): string {
  let hour: number
  if (typeof hourOrText === 'string') {
    const match = /^(\d{1,2}):(\d{2})$/.exec(hourOrText.trim())
    if (!match || Number(match[1]) > 23 || Number(match[2]) > 59) return hourOrText
    hour = Number(match[1])
    minute = Number(match[2])
  } else {
    hour = hourOrText
  }
  if (
    !Number.isInteger(hour) ||
    !Number.isInteger(minute) ||
    hour < 0 ||
    hour > 23 ||
    minute < 0 ||
    minute > 59
  )
    return MISSING
  const wall = new Date(Date.UTC(2000, 0, 1, hour, minute))
  const text = spell(language, wall, CLOCK)
  return language === 'en' ? normaliseDayPeriod(text) : text
}

/** A calendar month's title, "March 2025" ("مارس 2025"); month is 0-11. */
export function monthTitle(language: Language, year: number, month: number): string {
  const first = new Date(0)
  first.setUTCFullYear(year, month, 1)
  return spell(language, first, { month: 'long', year: 'numeric' })
}

// 2024-01-06 is a Saturday: the business week runs Saturday to Friday.
const SATURDAY = Date.UTC(2024, 0, 6)

/** The weekday of a business day ("YYYY-MM-DD"), spelt in full: "Friday" ("الجمعة"). */
export function weekdayOf(language: Language, day: string): string {
  const [year, month, date] = day.split('-').map(Number) as [number, number, number]
  const noon = new Date(0)
  noon.setUTCFullYear(year, month - 1, date)
  noon.setUTCHours(12)
  return spell(language, noon, { weekday: 'long' })
}

/** A business day ("YYYY-MM-DD") named in full, for listeners: "Tuesday, 15 December 2026". */
export function dayName(language: Language, day: string): string {
  const [year, month, date] = day.split('-').map(Number) as [number, number, number]
  const noon = new Date(0)
  noon.setUTCFullYear(year, month - 1, date)
  noon.setUTCHours(12)
  return spell(language, noon, { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' })
}

/** The narrow weekday names of a Saturday-first week, in the language. */
export function weekdayInitials(language: Language): string[] {
  return Array.from({ length: 7 }, (_, i) =>
    spell(language, new Date(SATURDAY + i * 86_400_000), { weekday: 'narrow' }),
  )
}
