import { describe, expect, it } from 'vitest'
import { isReversed, matchingQuickRange, quickRange, type PayPeriodSource } from './quick-ranges'

// A pay period that starts on the business's start day (the core's rule, restated here only as a fixture).
const monthlyFrom26: PayPeriodSource = {
  periodStartDay: 26,
  payPeriod: (date) =>
    date.slice(8) >= '26'
      ? { from: `${date.slice(0, 8)}26`, to: '2026-01-25' }
      : { from: '2025-11-26', to: '2025-12-25' },
}

describe('quick ranges from today (Monday 15 December 2025)', () => {
  const today = '2025-12-15'
  it.each([
    ['this_week', '2025-12-13', '2025-12-19'],
    ['last_week', '2025-12-06', '2025-12-12'],
    ['this_month', '2025-12-01', '2025-12-31'],
    ['last_month', '2025-11-01', '2025-11-30'],
  ] as const)('%s', (range, from, to) => {
    expect(quickRange(range, today)).toEqual({ from, to })
  })

  it('weeks start on Saturday, and a Saturday starts its own week', () => {
    expect(quickRange('this_week', '2025-12-13')).toEqual({ from: '2025-12-13', to: '2025-12-19' })
    expect(quickRange('this_week', '2025-12-19')).toEqual({ from: '2025-12-13', to: '2025-12-19' })
  })

  it('last month wraps the year, and February knows leap years', () => {
    expect(quickRange('last_month', '2025-01-10')).toEqual({ from: '2024-12-01', to: '2024-12-31' })
    expect(quickRange('this_month', '2024-02-10')).toEqual({ from: '2024-02-01', to: '2024-02-29' })
  })

  it('pay-period ranges need the pay period source and take the day before this period for the last one', () => {
    expect(quickRange('this_period', today)).toBeNull()
    expect(quickRange('this_period', today, monthlyFrom26)).toEqual({ from: '2025-11-26', to: '2025-12-25' })
    const asked: string[] = []
    const recording: PayPeriodSource = {
      periodStartDay: null,
      payPeriod: (date, startDay) => {
        asked.push(`${date}/${startDay}`)
        return { from: date, to: date }
      },
    }
    quickRange('last_period', today, recording)
    expect(asked).toEqual(['2025-12-15/1', '2025-12-14/1'])
  })

  it('marks the range equal to the selection and spots a reversed one', () => {
    const ranges = ['this_month', 'last_month'] as const
    expect(matchingQuickRange(ranges, { from: '2025-11-01', to: '2025-11-30' }, today)).toBe('last_month')
    expect(matchingQuickRange(ranges, { from: '2025-11-02', to: '2025-11-30' }, today)).toBeNull()
    expect(isReversed({ from: '2025-12-02', to: '2025-12-01' })).toBe(true)
  })
})
