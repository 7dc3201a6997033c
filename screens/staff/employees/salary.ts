// The salary entry's figures: daily and hourly equivalents of a monthly salary and the other way round, and the
// first (partial) pay of a new hire, all from the core's pay rules. A refusal of the core shows nothing.
import { first_pay, rates, type FirstPay, type SalaryRates } from '@/app/core'
import type { SalaryBasis } from '@/app/staff/rule-defaults'

export type RateKind = 'monthly' | 'daily' | 'hourly'

/** All three equivalents of an amount of one kind, or null when the core refuses it. */
export function salaryRates(kind: RateKind, piastres: number, basis: SalaryBasis): SalaryRates | null {
  try {
    const rate =
      kind === 'monthly'
        ? { monthly: piastres }
        : kind === 'daily'
          ? { daily: piastres }
          : { hourly: piastres }
    return rates(rate, basis.workingDays, basis.dayMinutes)
  } catch {
    return null
  }
}

/** The first pay of a salary for a hire on `hireDate`, or null for a date the core refuses. */
export function firstPay(monthly: number, hireDate: string, basis: SalaryBasis): FirstPay | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(hireDate)) return null
  try {
    return first_pay(monthly, hireDate, basis.periodStartDay)
  } catch {
    return null
  }
}

/**
 * Pounds as typed ("12,000", "6500.50") to whole piastres; null for anything that is not an amount above zero
 * in whole piastres.
 */
export function poundsToPiastres(typed: string): number | null {
  const text = typed
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660))
    .replace(/,/g, '')
    .trim()
  if (!/^\d+(\.\d{1,2})?$/.test(text)) return null
  const piastres = Math.round(Number(text) * 100)
  return piastres > 0 && Number.isSafeInteger(piastres) ? piastres : null
}
