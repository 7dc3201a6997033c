import { describe, expect, it } from 'vitest'
import {
  chartLabel,
  clockLabel,
  date,
  dateTime,
  duration,
  elapsed,
  fullDateTime,
  monthTitle,
  time,
  weekdayInitials,
  when,
} from './dates'

const CAIRO = 'Africa/Cairo'
const LRI = '\u2066'
const PDI = '\u2069'
// 2025-03-06 21:30 in Cairo (UTC+2).
const evening = Date.UTC(2025, 2, 6, 19, 30)

describe('dates and times in the business zone', () => {
  it.each([
    ['en', date, '06 Mar 2025'],
    ['ar', date, '06 مارس 2025'],
    ['en', time, '9:30 PM'],
    ['ar', time, '9:30 م'],
    ['en', dateTime, '06 Mar, 9:30 PM'],
    ['en', fullDateTime, '06 Mar 2025, 9:30 PM'],
  ] as const)('%s %o', (language, fn, expected) => {
    expect(fn(language, CAIRO, evening)).toBe(expected)
  })

  it('follows the zone, not the computer: 22:30 UTC on 31 January is 1 February in Cairo', () => {
    const late = Date.UTC(2025, 0, 31, 22, 30)
    expect(date('en', CAIRO, late)).toBe('01 Feb 2025')
    expect(time('en', CAIRO, late)).toBe('12:30 AM')
    expect(date('en', 'UTC', late)).toBe('31 Jan 2025')
  })

  it('accepts ISO texts and Dates, and answers a dash for nothing', () => {
    expect(date('en', CAIRO, '2025-03-06T19:30:00Z')).toBe('06 Mar 2025')
    expect(date('en', CAIRO, new Date(evening))).toBe('06 Mar 2025')
    expect(date('en', CAIRO, null)).toBe('—')
    expect(date('en', CAIRO, 'not a date')).toBe('—')
  })

  it('shows only the time today, the day on an earlier day, and the year on an earlier year', () => {
    const now = Date.UTC(2025, 2, 6, 21, 0) // 23:00 in Cairo
    expect(when('en', CAIRO, evening, now)).toBe('9:30 PM')
    expect(when('en', CAIRO, Date.UTC(2025, 1, 2, 8, 0), now)).toBe('02 Feb · 10:00 AM')
    expect(when('en', CAIRO, Date.UTC(2024, 11, 30, 8, 0), now)).toBe('30 Dec 2024 · 10:00 AM')
    // 22:30 UTC is already the next business day in Cairo.
    expect(when('en', CAIRO, Date.UTC(2025, 2, 5, 22, 30), now)).toBe('12:30 AM')
  })

  it("keeps the night on the evening's day where days start at 03:00", () => {
    const at3 = { cutover: 180, from: null, previous: 180 }
    const night = Date.UTC(2025, 2, 6, 23, 30) // 01:30 on 7 March in Cairo
    const evening = Date.UTC(2025, 2, 6, 18, 0) // 20:00 on 6 March
    expect(when('en', CAIRO, evening, night, at3)).toBe('8:00 PM')
    expect(when('en', CAIRO, evening, night)).toBe('06 Mar · 8:00 PM') // days from midnight: yesterday
    // At 03:10 the evening is yesterday's.
    expect(when('en', CAIRO, evening, Date.UTC(2025, 2, 7, 1, 10), at3)).toBe('06 Mar · 8:00 PM')
  })

  it('labels chart points by granularity', () => {
    expect(chartLabel('en', CAIRO, evening, 'hourly')).toBe('6 Mar, 9:30 PM')
    expect(chartLabel('en', CAIRO, evening, 'daily')).toBe('6 Mar')
    expect(chartLabel('en', CAIRO, evening, 'monthly')).toBe('Mar 2025')
  })
})

describe('durations and clock labels', () => {
  it.each([
    ['en', (2 * 24 + 3) * 3_600_000 + 15 * 60_000, '2d 03h'],
    ['en', 3 * 3_600_000 + 5 * 60_000 + 59_000, '3h 05m'],
    ['en', 45 * 60_000, '45m'],
    ['en', -5000, '0m'],
    ['en', Number.NaN, '0m'],
    ['ar', (2 * 24 + 3) * 3_600_000, `${LRI}2 ي 03 س${PDI}`],
    ['ar', 45 * 60_000, `${LRI}45 د${PDI}`],
  ] as const)('%s %d ms → %s', (language, ms, expected) => {
    expect(duration(language, ms)).toBe(expected)
  })

  it('elapsed is the duration to a later instant', () => {
    expect(elapsed('en', evening, evening + 90 * 60_000)).toBe('1h 30m')
  })

  it.each([
    [9, 0, '9:00 AM'],
    [0, 5, '12:05 AM'],
    [12, 0, '12:00 PM'],
    ['17:45', undefined, '5:45 PM'],
    ['25:00', undefined, '25:00'],
    ['later', undefined, 'later'],
  ] as const)('clock label %j %j → %s', (h, m, expected) => {
    expect(clockLabel('en', h, m)).toBe(expected)
  })
})

describe('calendar labels', () => {
  it('titles a month with Latin digits in both languages, whatever the computer zone', () => {
    expect(monthTitle('en', 2025, 0)).toBe('January 2025')
    expect(monthTitle('ar', 2025, 0)).toBe('يناير 2025')
  })

  it('starts the week on Saturday', () => {
    expect(weekdayInitials('en')).toEqual(['S', 'S', 'M', 'T', 'W', 'T', 'F'])
    expect(weekdayInitials('ar')[0]).toBe('س')
    expect(weekdayInitials('ar')[6]).toBe('ج')
  })
})
