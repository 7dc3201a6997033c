import type { ScopePreset } from '@/app/preferences/app-preferences'

// ─────────────────────────────────────────────────────────────────────────────────────────────────
// TEMPORARY business calendar. Every business day and period of the frame is computed here, in the
// active time zone, through the platform's Intl time zone data. The computation core's calendar
// replaces this module's internals once it is loaded by the application; callers keep these names.
// Known gap until then: a day whose local midnight is skipped by a clock change starts at the first
// existing local time found by the two-pass offset search below.
// ─────────────────────────────────────────────────────────────────────────────────────────────────

export type BusinessDay = { year: number; month: number; day: number } // month 0-11

const partsFormatters = new Map<string, Intl.DateTimeFormat>()

function formatterFor(timeZone: string) {
  let f = partsFormatters.get(timeZone)
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    })
    partsFormatters.set(timeZone, f)
  }
  return f
}

function localParts(instant: number, timeZone: string) {
  const out: Record<string, number> = {}
  for (const p of formatterFor(timeZone).formatToParts(new Date(instant))) {
    if (p.type !== 'literal') out[p.type] = Number(p.value)
  }
  return out as { year: number; month: number; day: number; hour: number; minute: number; second: number }
}

/** Local time minus UTC, in milliseconds, at an instant. */
function offsetAt(instant: number, timeZone: string): number {
  const p = localParts(instant, timeZone)
  const asUtc = Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second)
  return asUtc - Math.floor(instant / 1000) * 1000
}

/** The business day (in the zone) on which an instant falls. */
export function businessDayOf(instant: Date | number, timeZone: string): BusinessDay {
  const p = localParts(+instant, timeZone)
  return { year: p.year, month: p.month - 1, day: p.day }
}

/** "YYYY-MM-DD" of a business day. */
export function dayKey(d: BusinessDay): string {
  return `${d.year}-${String(d.month + 1).padStart(2, '0')}-${String(d.day).padStart(2, '0')}`
}

export function addDays(d: BusinessDay, days: number): BusinessDay {
  const t = new Date(Date.UTC(d.year, d.month, d.day + days))
  return { year: t.getUTCFullYear(), month: t.getUTCMonth(), day: t.getUTCDate() }
}

export function compareDays(a: BusinessDay, b: BusinessDay): number {
  return Date.UTC(a.year, a.month, a.day) - Date.UTC(b.year, b.month, b.day)
}

/** The instant a business day starts in the zone. */
export function startOfBusinessDay(d: BusinessDay, timeZone: string): Date {
  const wall = Date.UTC(d.year, d.month, d.day)
  const first = wall - offsetAt(wall, timeZone)
  return new Date(wall - offsetAt(first, timeZone))
}

/** The last millisecond of a business day: the next day's start minus 1 ms. */
export function endOfBusinessDay(d: BusinessDay, timeZone: string): Date {
  return new Date(+startOfBusinessDay(addDays(d, 1), timeZone) - 1)
}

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
