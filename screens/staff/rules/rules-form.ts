// The attendance rules form: values as typed, their checks (the ladder checked in order of its rungs' starts),
// and what a save sends — every rule for the business, only the changed ones and `inherit` for a branch.
import { z } from 'zod'
import type { AttendanceRules, AttendanceRulesUpdate, LateTier } from '@/app/api/generated/model'
import { ruleDefault } from '@/app/staff/rule-defaults'

export type RungKind = LateTier['kind']
export type RungValues = { from: string; to: string; kind: RungKind; amount: string }

/** The cover pay choice; `business` only on a branch (follow the business's). */
export type CoverChoice = AttendanceRules['cover_pay_mode'] | 'business'

export type RulesFormValues = {
  late_deduction_tiers: RungValues[]
  absence_deduction_days: string
  working_days_per_month: string
  auto_checkout_buffer_minutes: string
  excused_time_paid_default: boolean
  overtime_mode: AttendanceRules['overtime_mode']
  overtime_day_multiplier: string
  overtime_night_multiplier: string
  holiday_multiplier: string
  half_day_leave_counts: AttendanceRules['half_day_leave_counts']
  night_start: string
  night_end: string
  advance_cap_percent: string
  period_start_day: string
  limit_day_hours: string
  limit_week_hours: string
  limit_presence_hours: string
  limit_rest_hours: string
  limit_overtime_day_hours: string
  orders_per_staff: string
  cover_pay_mode: CoverChoice
  gender_mode: AttendanceRules['gender_mode']
}

export type RuleName = Exclude<keyof RulesFormValues, never>

export const BUSINESS_ONLY: readonly RuleName[] = ['period_start_day', 'advance_cap_percent', 'gender_mode']

export const LIMITS = [
  'limit_day_hours',
  'limit_week_hours',
  'limit_presence_hours',
  'limit_rest_hours',
  'limit_overtime_day_hours',
] as const

const NUMBERS = [
  'absence_deduction_days',
  'working_days_per_month',
  'auto_checkout_buffer_minutes',
  'overtime_day_multiplier',
  'overtime_night_multiplier',
  'holiday_multiplier',
  'advance_cap_percent',
  'period_start_day',
  ...LIMITS,
  'orders_per_staff',
] as const

/** Every rule, in the order the confirmation lists them. */
export const RULE_NAMES: readonly RuleName[] = [
  'late_deduction_tiers',
  'absence_deduction_days',
  'working_days_per_month',
  'auto_checkout_buffer_minutes',
  'excused_time_paid_default',
  'overtime_mode',
  'overtime_day_multiplier',
  'overtime_night_multiplier',
  'holiday_multiplier',
  'half_day_leave_counts',
  'night_start',
  'night_end',
  'advance_cap_percent',
  'period_start_day',
  ...LIMITS,
  'orders_per_staff',
  'cover_pay_mode',
  'gender_mode',
]

/** A number typed with Arabic-Indic digits or a decimal comma reads as the same number. */
export function readNumber(typed: string): number | null {
  const text = typed
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660))
    .replace(/[\u066B,]/g, '.')
    .trim()
  if (!/^-?(\d+(\.\d*)?|\.\d+)$/.test(text)) return null
  const value = Number(text)
  return Number.isFinite(value) ? value : null
}

// ----- the ladder -----------------------------------------------------------------------------------------

/** A rung's amount in the form: minutes and fractions as they are, a fixed amount in pounds. */
function amountText(t: LateTier): string {
  return t.kind === 'piastres' ? String(t.value / 100) : String(t.value)
}

export function rungValues(t: LateTier): RungValues {
  return {
    from: String(t.from_minutes),
    to: t.to_minutes === null || t.to_minutes === undefined ? '' : String(t.to_minutes),
    kind: t.kind,
    amount: amountText(t),
  }
}

/** The amount a rung of each kind starts with: 15 minutes, a quarter of a day, EGP 50. */
export function resetAmount(kind: RungKind): string {
  return kind === 'minutes' ? '15' : kind === 'day_fraction' ? '0.25' : '50'
}

/** The rung "Add a rung" appends: one minute after the last rung's end (1 when none or open-ended), 15 long. */
export function nextRung(rungs: readonly RungValues[]): RungValues {
  const last = rungs.at(-1)
  const end = last ? readNumber(last.to) : null
  const from = end === null ? 1 : end + 1
  return { from: String(from), to: String(from + 14), kind: 'minutes', amount: '15' }
}

/** A rung as sent, or null when it is not yet a whole rung. */
export function tierOf(r: RungValues): LateTier | null {
  const from = readNumber(r.from)
  const to = r.to.trim() === '' ? null : readNumber(r.to)
  const amount = readNumber(r.amount)
  if (from === null || (r.to.trim() !== '' && to === null) || amount === null) return null
  const value = r.kind === 'piastres' ? Math.round(amount * 100) : amount
  return { from_minutes: from, to_minutes: to, kind: r.kind, value }
}

export type LadderError = { index: number; key: string; n?: number }

/**
 * The ladder's faults, each on the rung (its position as shown) where it lies. Starts and ends are checked on
 * each rung; overlaps on the rungs sorted by start, where a rung without an end reaches every later minute.
 */
export function checkLadder(rungs: readonly RungValues[]): LadderError[] {
  const errors: LadderError[] = []
  const whole: { index: number; from: number; to: number | null }[] = []
  rungs.forEach((r, index) => {
    const from = readNumber(r.from)
    const to = r.to.trim() === '' ? null : readNumber(r.to)
    const amount = readNumber(r.amount)
    if (from === null || (r.to.trim() !== '' && to === null))
      errors.push({ index, key: 'staff.rules.errors.ladderNumber' })
    else if (from < 0) errors.push({ index, key: 'staff.rules.errors.ladderNegative' })
    else if (to !== null && to < from) errors.push({ index, key: 'staff.rules.errors.ladderEndBeforeStart' })
    else whole.push({ index, from, to })
    if (amount === null || amount < 0) errors.push({ index, key: 'staff.rules.errors.penaltyNegative' })
  })
  const sorted = [...whole].sort((a, b) => a.from - b.from || a.index - b.index)
  for (let i = 1; i < sorted.length; i++) {
    const previous = sorted[i - 1]!
    const rung = sorted[i]!
    if (previous.to === null || rung.from <= previous.to)
      errors.push({ index: rung.index, key: 'staff.rules.errors.ladderOverlap', n: rung.from })
  }
  return errors
}

// ----- the other rules ------------------------------------------------------------------------------------

const TIME = /^([01]\d|2[0-3]):[0-5]\d(:[0-5]\d)?$/

/** Each rule's fault as a translation key; the ladder's faults are `checkLadder`'s. */
export function checkRules(v: RulesFormValues): Partial<Record<RuleName, string>> {
  const errors: Partial<Record<RuleName, string>> = {}
  const n = Object.fromEntries(NUMBERS.map((k) => [k, readNumber(v[k])])) as Record<
    (typeof NUMBERS)[number],
    number | null
  >
  const whole = (x: number | null) => x !== null && Number.isInteger(x)
  if (n.working_days_per_month === null || n.working_days_per_month <= 0)
    errors.working_days_per_month = 'staff.rules.errors.workingDays'
  if (n.absence_deduction_days === null || n.absence_deduction_days < 0)
    errors.absence_deduction_days = 'staff.rules.errors.daysDocked'
  if (!whole(n.auto_checkout_buffer_minutes) || n.auto_checkout_buffer_minutes! < 0)
    errors.auto_checkout_buffer_minutes = 'staff.rules.errors.autoClose'
  for (const rate of ['overtime_day_multiplier', 'overtime_night_multiplier', 'holiday_multiplier'] as const)
    if (n[rate] === null || n[rate] < 1) errors[rate] = 'staff.rules.errors.rate'
  if (n.advance_cap_percent === null || n.advance_cap_percent < 0 || n.advance_cap_percent > 100)
    errors.advance_cap_percent = 'staff.rules.errors.advanceCap'
  if (!whole(n.period_start_day) || n.period_start_day! < 1 || n.period_start_day! > 28)
    errors.period_start_day = 'staff.rules.errors.periodStart'
  for (const limit of LIMITS)
    if (n[limit] === null || n[limit] <= 0 || n[limit] > 168) errors[limit] = 'staff.rules.errors.limit'
  if (!whole(n.orders_per_staff) || n.orders_per_staff! < 1)
    errors.orders_per_staff = 'staff.rules.errors.orders'
  if (!TIME.test(v.night_start)) errors.night_start = 'staff.rules.errors.night'
  if (!TIME.test(v.night_end)) errors.night_end = 'staff.rules.errors.night'
  return errors
}

export const rulesFormSchema = z.custom<RulesFormValues>().superRefine((v, ctx) => {
  for (const [path, message] of Object.entries(checkRules(v)))
    ctx.addIssue({ code: 'custom', path: [path], message })
  if (checkLadder(v.late_deduction_tiers).length > 0)
    ctx.addIssue({ code: 'custom', path: ['late_deduction_tiers'], message: 'staff.rules.errors.ladder' })
})

// ----- loading and saving ---------------------------------------------------------------------------------

const hhmm = (time: string) => time.slice(0, 5)

/**
 * The form for loaded rules. A business that never saved its rules and has no ladder starts from the suggested
 * one when the viewer may edit (`suggested` says so). A branch's cover pay shows "the business's" while the
 * branch does not set it itself.
 */
export function valuesFromRules(
  rules: AttendanceRules,
  mayEdit: boolean,
): { values: RulesFormValues; suggested: boolean } {
  const suggested =
    mayEdit &&
    !rules.branch_id &&
    !rules.rules_saved_at &&
    rules.late_deduction_tiers.length === 0 &&
    (rules.suggested_tiers?.length ?? 0) > 0
  const ladder = suggested ? rules.suggested_tiers! : rules.late_deduction_tiers
  const text = (k: (typeof NUMBERS)[number]) => String(rules[k] ?? ruleDefault(k))
  const values = {
    ...(Object.fromEntries(NUMBERS.map((k) => [k, text(k)])) as Record<(typeof NUMBERS)[number], string>),
    late_deduction_tiers: ladder.map(rungValues),
    excused_time_paid_default: rules.excused_time_paid_default,
    overtime_mode: rules.overtime_mode,
    half_day_leave_counts: rules.half_day_leave_counts,
    night_start: hhmm(rules.night_start),
    night_end: hhmm(rules.night_end),
    cover_pay_mode:
      rules.branch_id && !rules.overridden.includes('cover_pay_mode') ? 'business' : rules.cover_pay_mode,
    gender_mode: rules.gender_mode,
  } satisfies RulesFormValues
  return { values, suggested }
}

type Sent = Omit<AttendanceRulesUpdate, 'branch_id' | 'inherit' | 'version'>

/** Each rule's value as sent (numbers as numbers, times as HH:MM:00); the ladder in the order shown. */
export function sentValues(v: RulesFormValues): Sent {
  const out: Record<string, unknown> = {}
  for (const k of NUMBERS) out[k] = readNumber(v[k])
  out.late_deduction_tiers = v.late_deduction_tiers.map(tierOf)
  out.excused_time_paid_default = v.excused_time_paid_default
  out.overtime_mode = v.overtime_mode
  out.half_day_leave_counts = v.half_day_leave_counts
  out.night_start = `${hhmm(v.night_start)}:00`
  out.night_end = `${hhmm(v.night_end)}:00`
  if (v.cover_pay_mode !== 'business') out.cover_pay_mode = v.cover_pay_mode
  out.gender_mode = v.gender_mode
  return out as Sent
}

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b)

/** The business's body: every rule, `gender_mode` only when the viewer may change it. */
export function businessBody(
  v: RulesFormValues,
  loaded: AttendanceRules,
  mayGender: boolean,
): AttendanceRulesUpdate {
  const body: AttendanceRulesUpdate = { ...sentValues(v), version: loaded.version }
  if (!mayGender) delete body.gender_mode
  return body
}

/**
 * A branch's body: the rules whose value differs from the loaded one (cover pay also when chosen explicitly
 * while the branch followed the business), never a business-only rule or one going back, and `inherit`.
 * Null when there is nothing to send.
 */
export function branchBody(
  v: RulesFormValues,
  loaded: AttendanceRules,
  back: ReadonlySet<string>,
): AttendanceRulesUpdate | null {
  const now = sentValues(v) as Record<string, unknown>
  const before = sentValues(valuesFromRules(loaded, false).values) as Record<string, unknown>
  const inherit = new Set([...back].filter((r) => loaded.overridden.includes(r)))
  if (v.cover_pay_mode === 'business' && loaded.overridden.includes('cover_pay_mode'))
    inherit.add('cover_pay_mode')
  const body: Record<string, unknown> = {}
  for (const name of RULE_NAMES) {
    if (BUSINESS_ONLY.includes(name) || inherit.has(name) || !(name in now)) continue
    const explicitCover = name === 'cover_pay_mode' && !loaded.overridden.includes('cover_pay_mode')
    if (explicitCover || !same(now[name], before[name])) body[name] = now[name]
  }
  if (Object.keys(body).length === 0 && inherit.size === 0) return null
  return { ...body, branch_id: loaded.branch_id, inherit: [...inherit], version: loaded.version }
}

export type ChangeLine =
  { rule: string; kind: 'changed'; before: unknown; after: unknown } | { rule: string; kind: 'back' }

/** The confirmation's lines: each rule sent with its old and new value, then each rule going back. */
export function changeLines(body: AttendanceRulesUpdate, loaded: AttendanceRules): ChangeLine[] {
  const before = sentValues(valuesFromRules(loaded, false).values) as Record<string, unknown>
  before.cover_pay_mode = loaded.cover_pay_mode
  const sent = body as Record<string, unknown>
  const lines: ChangeLine[] = []
  for (const rule of RULE_NAMES) {
    if (!(rule in sent)) continue
    const explicitCover =
      rule === 'cover_pay_mode' && loaded.branch_id !== null && !loaded.overridden.includes(rule)
    if (explicitCover || !same(sent[rule], before[rule]))
      lines.push({ rule, kind: 'changed', before: before[rule], after: sent[rule] })
  }
  for (const rule of body.inherit ?? []) lines.push({ rule, kind: 'back' })
  return lines
}
