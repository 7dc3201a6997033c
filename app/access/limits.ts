import { piastresFromPounds } from '@/app/format/numbers'
import type { LimitName } from './catalogue'

// A grant's limits: integers on the wire (piastres, hundredths of a per cent, hundredths, minutes); entered as
// pounds, per cent, a number or minutes.

export type Limits = {
  max_amount?: number | null
  max_percent?: number | null
  max_value?: number | null
  max_age_minutes?: number | null
  own?: boolean
}

/** What the limit input keeps of what was typed: digits and ".". */
export function cleanLimitInput(text: string): string {
  return text.replace(/[^0-9.]/g, '')
}

/** The wire value of a typed limit; empty or non-numeric input means no limit (null). */
export function limitToWire(name: Exclude<LimitName, 'own'>, text: string): number | null {
  const cleaned = cleanLimitInput(text)
  if (cleaned === '' || !/^(\d+\.?\d*|\.\d+)$/.test(cleaned)) return null
  const value = Number(cleaned)
  if (!Number.isFinite(value)) return null
  if (name === 'max_age_minutes') return Math.round(value)
  // Amounts arrive in pounds, percentages in per cent, other values as numbers: all are kept in hundredths,
  // converted as money is (the decimal typed, not its binary approximation, halves up).
  return piastresFromPounds(value)
}

/** The text shown in a limit input for a wire value. */
export function limitFromWire(name: Exclude<LimitName, 'own'>, value: number | null | undefined): string {
  if (value === null || value === undefined) return ''
  if (name === 'max_age_minutes') return String(value)
  const whole = Math.trunc(value / 100)
  const part = Math.abs(value % 100)
  return part === 0 ? String(whole) : `${whole}.${String(part).padStart(2, '0').replace(/0$/, '')}`
}

/** Any limit set, or `own` on: the editor's button then reads "Limited". */
export function hasLimits(limits: Limits | null | undefined): boolean {
  if (!limits) return false
  return (
    limits.own === true ||
    [limits.max_amount, limits.max_percent, limits.max_value, limits.max_age_minutes].some(
      (v) => v !== null && v !== undefined,
    )
  )
}
