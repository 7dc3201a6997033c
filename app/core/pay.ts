// Pay rules the staff screens preview: pay periods, the first pay of a new hire, daily and hourly equivalents,
// the lateness ladder and the cost of absence. Amounts are whole piastres, rounded once at the end (half away
// from zero) and never below 0; fractional figures (working days, days absent, multipliers, a rung's value) are
// read as the decimals they were typed as.
//
// Refusals are raised as Errors: "expected a whole number in range" (salaries, start days and minutes must be
// whole), "expected a finite number" (fractional figures), "expected a YYYY-MM-DD date", and the structured
// refusals of malformed rates and rungs ("invalid LateTier: field 'kind' expects one of minutes, piastres,
// day_fraction"). The rules screen catches them and shows no rung or a deduction of 0.

import type { BusinessDay } from './calendar'
import type { Piastres, Whole } from './prices'
import { invoke } from './runtime'

/** [first day, last day] of a pay period, both included. */
export type PayPeriod = [first: BusinessDay, last: BusinessDay]

/**
 * The monthly pay period that contains `date`, starting on `period_start_day` of a month (clamped to 1–28;
 * the business rule `period_start_day`, 1 when missing).
 */
export function pay_period(date: BusinessDay, period_start_day: Whole): PayPeriod {
  return invoke<PayPeriod>('pay_period', date, period_start_day)
}

/** `pay_period` as a day range, the shape the date-range picker's pay-period quick ranges take. */
export function payPeriodRange(date: BusinessDay, period_start_day: Whole): { from: BusinessDay; to: BusinessDay } {
  const [from, to] = pay_period(date, period_start_day)
  return { from, to }
}

/** The first (partial) pay of a hire: calendar days from the hire date to the end of its pay period. */
export type FirstPay = {
  from: BusinessDay
  to: BusinessDay
  days: number
  period_days: number
  piastres: Piastres
}

export function first_pay(monthly_salary: Whole, hire_date: BusinessDay, period_start_day: Whole): FirstPay {
  return invoke<FirstPay>('first_pay', monthly_salary, hire_date, period_start_day)
}

/** A salary rate of one kind: a record with exactly one field. */
export type TypedRate = { monthly: Whole } | { daily: Whole } | { hourly: Whole }

export type SalaryRates = { monthly: Piastres; daily: Piastres; hourly: Piastres }

/** All three equivalents of a rate, each derived from the given amount directly. */
export function rates(rate: TypedRate, working_days: number, day_minutes: Whole): SalaryRates {
  return invoke<SalaryRates>('rates', rate, working_days, day_minutes)
}

export type LateDeductionKind = 'minutes' | 'piastres' | 'day_fraction'

/** One rung of the lateness ladder: late minutes from..to, both included; no `to_minutes` means no upper end. */
export type LateTier = {
  from_minutes: Whole
  to_minutes?: Whole | null
  kind: LateDeductionKind
  /** minutes: minutes of pay; piastres: a fixed amount; day_fraction: a share of a day's pay (0.5 = half). */
  value: number
}

/** The position of the first rung (in the business's order) that covers `minutes_late`, or null. */
export function select_late_tier(ladder: Iterable<LateTier>, minutes_late: Whole): number | null {
  return invoke<number | null>('select_late_tier', ladder, minutes_late)
}

export function late_deduction_piastres(
  rung: LateTier,
  salary: Whole,
  working_days: number,
  shift_minutes: Whole,
): Piastres {
  return invoke<Piastres>('late_deduction_piastres', rung, salary, working_days, shift_minutes)
}

/** salary × days absent × multiplier ÷ working days (0 when working days are 0 or fewer). */
export function absence_deduction_piastres(
  salary: Whole,
  working_days: number,
  days_absent: number,
  multiplier: number,
): Piastres {
  return invoke<Piastres>('absence_deduction_piastres', salary, working_days, days_absent, multiplier)
}

export const payOps = {
  pay_period,
  first_pay,
  rates,
  select_late_tier,
  late_deduction_piastres,
  absence_deduction_piastres,
}
