import { describe, expect, it } from 'vitest'
import { salaryBasis } from '@/app/staff/rule-defaults'
import { firstPay, poundsToPiastres, salaryRates } from './salary'

describe('salary entry', () => {
  const basis = salaryBasis(undefined) // never-saved rules: the shared defaults

  it('reads the shared defaults the service fills in: 30 working days of 8 hours, periods from the 1st', () => {
    expect(basis).toEqual({ workingDays: 30, dayMinutes: 480, periodStartDay: 1 })
    expect(salaryBasis({ working_days_per_month: 0, limit_day_hours: 7.5 })).toEqual({
      workingDays: 30,
      dayMinutes: 450,
      periodStartDay: 1,
    })
  })

  it('turns EGP 6,000 a month into 200 a day and 25 an hour, and back', () => {
    expect(salaryRates('monthly', 600_000, basis)).toEqual({ monthly: 600_000, daily: 20_000, hourly: 2_500 })
    expect(salaryRates('daily', 20_000, basis)?.monthly).toBe(600_000)
    expect(salaryRates('hourly', 2_500, basis)?.monthly).toBe(600_000)
  })

  it('pays a hire on 2025-04-16 half of a 300,000 piastre month when periods start on the 1st', () => {
    expect(firstPay(300_000, '2025-04-16', basis)).toMatchObject({
      to: '2025-04-30',
      days: 15,
      piastres: 150_000,
    })
    expect(firstPay(300_000, '2025-02-30', basis)).toBeNull()
    expect(firstPay(300_000, '16/04/2025', basis)).toBeNull()
  })

  it.each([
    ['12,000', 1_200_000],
    ['6500.5', 650_050],
    ['١٢٠٠٠', 1_200_000],
    ['0', null],
    ['12.345', null],
    ['abc', null],
  ])('reads %s pounds as %s piastres', (typed, piastres) => {
    expect(poundsToPiastres(typed)).toBe(piastres)
  })
})
