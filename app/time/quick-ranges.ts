import { addDaysToKey as addDays, dayKey, parseDayKey, weekStart } from './business-calendar'

// The quick ranges of the date-range picker, built from today's business day. Days are compared
// and stored as "YYYY-MM-DD" texts, so the ranges never depend on the computer's time zone.

export const QUICK_RANGES = [
  'this_week',
  'last_week',
  'this_month',
  'last_month',
  'this_period',
  'last_period',
] as const
export type QuickRange = (typeof QUICK_RANGES)[number]
export type DayRange = { from: string; to: string }

/** What the pay-period ranges need: the core's `pay_period` for a day and the business's start day. */
export type PayPeriodSource = {
  payPeriod: (date: string, periodStartDay: number) => DayRange
  periodStartDay: number | null | undefined
}

export const DEFAULT_QUICK_RANGES: readonly QuickRange[] = [
  'this_period',
  'last_period',
  'this_month',
  'last_month',
]

function monthRange(year: number, month: number): DayRange {
  const first = dayKey({ year, month, day: 1 })
  const nextFirst =
    month === 11 ? dayKey({ year: year + 1, month: 0, day: 1 }) : dayKey({ year, month: month + 1, day: 1 })
  return { from: first, to: addDays(nextFirst, -1) }
}

/** The days of a quick range, or null when it needs pay periods and none are available. */
export function quickRange(range: QuickRange, today: string, pay?: PayPeriodSource): DayRange | null {
  const { year, month } = parseDayKey(today)
  switch (range) {
    case 'this_week': {
      const start = weekStart(today)
      return { from: start, to: addDays(start, 6) }
    }
    case 'last_week': {
      const start = weekStart(today)
      return { from: addDays(start, -7), to: addDays(start, -1) }
    }
    case 'this_month':
      return monthRange(year, month)
    case 'last_month':
      return month === 0 ? monthRange(year - 1, 11) : monthRange(year, month - 1)
    case 'this_period':
    case 'last_period': {
      if (!pay) return null
      const startDay = pay.periodStartDay || 1
      const current = pay.payPeriod(today, startDay)
      return range === 'this_period' ? current : pay.payPeriod(addDays(current.from, -1), startDay)
    }
  }
}

/** The quick range that equals the current selection, if any. */
export function matchingQuickRange(
  ranges: readonly QuickRange[],
  selection: DayRange,
  today: string,
  pay?: PayPeriodSource,
): QuickRange | null {
  for (const range of ranges) {
    const days = quickRange(range, today, pay)
    if (days && days.from === selection.from && days.to === selection.to) return range
  }
  return null
}

/** A selection whose end lies before its start ("The end is before the start."). */
export function isReversed(selection: DayRange): boolean {
  return selection.to < selection.from
}
