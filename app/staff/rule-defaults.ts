// The staff rules' defaults, from the same file the service fills missing rules from, so a figure shown before
// the rules are saved is the one the service would use.
import ruleFile from '@/api/staff-rules.json'
import type { AttendanceRules } from '@/app/api/generated/model'

type RuleName = Exclude<
  keyof AttendanceRules,
  'rules_saved_at' | 'branch_id' | 'overridden' | 'suggested_tiers' | 'version'
>

const defaults = new Map(ruleFile.rules.map((r) => [r.name, r.default as unknown]))

/** A rule's default. */
export function ruleDefault<K extends RuleName>(name: K): NonNullable<AttendanceRules[K]> {
  return defaults.get(name) as NonNullable<AttendanceRules[K]>
}

/** What a monthly salary is divided by: working days, the day's minutes and the pay period's first day. */
export type SalaryBasis = { workingDays: number; dayMinutes: number; periodStartDay: number }

/** The basis from loaded rules, each missing or zero figure at its default. */
export function salaryBasis(rules: Partial<AttendanceRules> | undefined): SalaryBasis {
  const days = rules?.working_days_per_month || ruleDefault('working_days_per_month')
  const hours = rules?.limit_day_hours || ruleDefault('limit_day_hours')
  return {
    workingDays: days,
    dayMinutes: Math.round(hours * 60),
    periodStartDay: rules?.period_start_day || ruleDefault('period_start_day'),
  }
}
