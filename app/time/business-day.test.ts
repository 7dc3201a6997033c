import { describe, expect, it } from 'vitest'
import { presetRange } from '@/app/scope/business-calendar'
import { dayStartPreview } from '@/screens/branches/branches/day-start-preview'
import {
  businessDayAt,
  businessDayOf,
  businessDayView,
  dayStartMinutes,
  dayStartOf,
  type DayRule,
} from './business-day'

// The same cases as the service's business-day test (service/tests/business_day_test.cpp), so the screens and the
// service count a night on the same day. Cairo is UTC+2 in December.
const CAIRO = 'Africa/Cairo'
const at = (iso: string) => Date.parse(iso)
const iso = (ms: number) => new Date(ms).toISOString()
const rule = (cutover: number, from: string | null = null, previous = cutover): DayRule => ({
  zone: CAIRO,
  cutover,
  from,
  previous,
})

describe('the business day of a branch', () => {
  it.each([
    [180, '2026-12-10T21:30:00Z', '2026-12-10'], // 23:30 Thursday
    [180, '2026-12-10T23:30:00Z', '2026-12-10'], // 01:30 Friday, still Thursday's night
    [180, '2026-12-11T00:59:59Z', '2026-12-10'],
    [180, '2026-12-11T01:00:00Z', '2026-12-11'], // 03:00 opens Friday
    [0, '2026-12-10T23:30:00Z', '2026-12-11'],
    [359, '2026-12-11T03:58:00Z', '2026-12-10'],
  ])('starting %i min after midnight, %s counts on %s', (cutover, instant, date) => {
    const day = businessDayAt(rule(cutover), at(instant))
    expect(day.date).toBe(date)
    expect(day.start).toBeLessThanOrEqual(at(instant))
    expect(day.end).toBeGreaterThan(at(instant))
  })

  it('a change holds from its day on; the day before runs up to it and earlier days keep their bounds', () => {
    const changed = rule(180, '2026-12-11', 0)
    expect(businessDayOf(changed, '2026-12-03')).toEqual(businessDayOf(rule(0), '2026-12-03'))
    const thursday = businessDayOf(changed, '2026-12-10')
    expect([iso(thursday.start), iso(thursday.end)]).toEqual([
      '2026-12-09T22:00:00.000Z',
      '2026-12-11T01:00:00.000Z',
    ])
    expect(businessDayAt(changed, at('2026-12-10T23:30:00Z')).date).toBe('2026-12-10')
    expect(businessDayAt(changed, at('2026-12-11T01:00:00Z')).date).toBe('2026-12-11')
    expect(businessDayAt(changed, at('2026-12-09T21:59:00Z')).date).toBe('2026-12-09')
  })

  it('reads the day start of a branch record; warehouses and bad values start at midnight', () => {
    expect(dayStartOf({ day_starts_at: '03:00', day_starts_from: null })).toEqual({
      cutover: 180,
      from: null,
      previous: 180,
    })
    expect(
      dayStartOf({ day_starts_at: '03:00', day_starts_from: '2026-12-11', previous_day_starts_at: '00:30' }),
    ).toEqual({ cutover: 180, from: '2026-12-11', previous: 30 })
    expect(dayStartOf({ kind: 'warehouse', day_starts_at: '03:00' }).cutover).toBe(0)
    expect(['06:00', '3:00', '', null].map(dayStartMinutes)).toEqual([null, null, null, null])
  })
})

describe('the scope presets cut at the day start', () => {
  // 01:30 on Friday 11 December in Cairo.
  const now = new Date('2026-12-10T23:30:00Z')

  it.each([
    ['today', '2026-12-10T01:00:00.000Z', '2026-12-11T00:59:59.999Z'],
    ['yesterday', '2026-12-09T01:00:00.000Z', '2026-12-10T00:59:59.999Z'],
    ['7d', '2026-12-04T01:00:00.000Z', '2026-12-11T00:59:59.999Z'],
    ['mtd', '2026-12-01T01:00:00.000Z', '2026-12-11T00:59:59.999Z'],
  ] as const)('%s after midnight still holds the evening', (preset, from, to) => {
    const range = presetRange(preset, now, rule(180))
    expect([range.from.toISOString(), range.to.toISOString()]).toEqual([from, to])
  })

  it('at midnight "today" is the new calendar day', () => {
    expect(presetRange('today', now, CAIRO).from.toISOString()).toBe('2026-12-10T22:00:00.000Z')
  })
})

describe("the branch dialog's example", () => {
  it('puts an order half-way to the start on this week’s Friday and names the day it counts on', () => {
    expect(dayStartPreview(CAIRO, '03:00', '2026-12-16')).toEqual({
      time: '01:30',
      takenOn: '2026-12-18',
      countsOn: '2026-12-17',
    })
    expect(dayStartPreview(CAIRO, '00:00', '2026-12-16')).toBeNull()
    expect(dayStartPreview('Not/AZone', '03:00', '2026-12-16')).toBeNull()
  })
})

describe('what the period picker says', () => {
  it('names the time today ends when it is not midnight, including the day a change takes over', () => {
    expect(businessDayView(rule(180), at('2026-12-10T23:30:00Z')).dayEndsAt).toBe('03:00')
    expect(businessDayView(rule(0), at('2026-12-10T23:30:00Z')).dayEndsAt).toBeNull()
    // Thursday began at midnight under the old start and ends at 03:00, where Friday's new start is.
    expect(businessDayView(rule(180, '2026-12-11', 0), at('2026-12-10T12:00:00Z')).dayEndsAt).toBe('03:00')
  })
})
