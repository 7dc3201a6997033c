import { describe, expect, it } from 'vitest'
import type { AttendanceRules } from '@/app/api/generated/model'
import ruleFile from '@/api/staff-rules.json'
import {
  branchBody,
  businessBody,
  changeLines,
  checkLadder,
  checkRules,
  nextRung,
  tierOf,
  valuesFromRules,
  type RungValues,
} from './rules-form'
import { previewAbsence, previewLate, rungCosts } from './preview'

const defaults = Object.fromEntries(
  ruleFile.rules.map((r) => [r.name, r.default]),
) as unknown as AttendanceRules

function rules(over: Partial<AttendanceRules> = {}): AttendanceRules {
  return {
    ...defaults,
    rules_saved_at: '2026-09-01T08:00:00Z',
    branch_id: null,
    overridden: [],
    suggested_tiers: null,
    version: 3,
    ...over,
  }
}

const rung = (from: string, to: string, kind: RungValues['kind'] = 'minutes', amount = '15'): RungValues => ({
  from,
  to,
  kind,
  amount,
})

describe('the lateness ladder', () => {
  const valid = [rung('1', '15', 'piastres', '0'), rung('16', '30'), rung('31', '', 'day_fraction', '0.5')]

  it.each([
    ['a valid ladder', valid, []],
    [
      'a rung starting at the previous end overlaps at its start',
      [...valid, rung('30', '40')],
      [
        { index: 3, key: 'staff.rules.errors.ladderOverlap', n: 30 },
        { index: 2, key: 'staff.rules.errors.ladderOverlap', n: 31 },
      ],
    ],
    [
      'an open-ended rung that is not last overlaps the next',
      [rung('1', ''), rung('20', '30')],
      [{ index: 1, key: 'staff.rules.errors.ladderOverlap', n: 20 }],
    ],
    ['rungs out of order are checked by start', [rung('16', '30'), rung('1', '15')], []],
    [
      'minutes that are not a number',
      [rung('x', '5')],
      [{ index: 0, key: 'staff.rules.errors.ladderNumber' }],
    ],
    ['a negative start', [rung('-1', '5')], [{ index: 0, key: 'staff.rules.errors.ladderNegative' }]],
    [
      'an end before the start',
      [rung('10', '5')],
      [{ index: 0, key: 'staff.rules.errors.ladderEndBeforeStart' }],
    ],
    [
      'a negative penalty',
      [rung('1', '5', 'minutes', '-5')],
      [{ index: 0, key: 'staff.rules.errors.penaltyNegative' }],
    ],
  ])('%s', (_name, ladder, errors) => {
    expect(checkLadder(ladder)).toEqual(errors)
  })

  it('saves rungs in the order shown and fixed amounts in piastres', () => {
    const out = [rung('16', '30'), rung('1', '15', 'piastres', '50')].map(tierOf)
    expect(out).toEqual([
      { from_minutes: 16, to_minutes: 30, kind: 'minutes', value: 15 },
      { from_minutes: 1, to_minutes: 15, kind: 'piastres', value: 5000 },
    ])
  })

  it('adds a rung one minute after the last end, from 1 when the last is open', () => {
    expect(nextRung([])).toEqual(rung('1', '15'))
    expect(nextRung([rung('1', '15')])).toEqual(rung('16', '30'))
    expect(nextRung([rung('31', '')])).toEqual(rung('1', '15'))
  })
})

describe('the other rules', () => {
  it.each([
    ['working_days_per_month', '0', 'staff.rules.errors.workingDays'],
    ['absence_deduction_days', '-0.25', 'staff.rules.errors.daysDocked'],
    ['auto_checkout_buffer_minutes', '7.5', 'staff.rules.errors.autoClose'],
    ['holiday_multiplier', '0.9', 'staff.rules.errors.rate'],
    ['advance_cap_percent', '101', 'staff.rules.errors.advanceCap'],
    ['period_start_day', '29', 'staff.rules.errors.periodStart'],
    ['limit_week_hours', '169', 'staff.rules.errors.limit'],
    ['limit_rest_hours', '0', 'staff.rules.errors.limit'],
    ['orders_per_staff', '0', 'staff.rules.errors.orders'],
    ['night_end', '', 'staff.rules.errors.night'],
  ] as const)('%s = "%s" is refused', (name, typed, key) => {
    const { values } = valuesFromRules(rules(), true)
    expect(checkRules(values)).toEqual({})
    expect(checkRules({ ...values, [name]: typed })).toEqual({ [name]: key })
  })

  it('reads Arabic digits and a decimal comma', () => {
    const { values } = valuesFromRules(rules(), true)
    expect(
      businessBody({ ...values, working_days_per_month: '٢٦٫٥' }, rules(), true).working_days_per_month,
    ).toBe(26.5)
  })
})

describe('loading and saving', () => {
  const suggested = [{ from_minutes: 1, to_minutes: 15, kind: 'minutes' as const, value: 15 }]

  it('offers the suggested ladder to an editor of never-saved rules only', () => {
    const never = rules({ rules_saved_at: null, suggested_tiers: suggested })
    expect(valuesFromRules(never, true)).toMatchObject({
      suggested: true,
      values: { late_deduction_tiers: [rung('1', '15')] },
    })
    expect(valuesFromRules(never, false)).toMatchObject({
      suggested: false,
      values: { late_deduction_tiers: [] },
    })
  })

  it('sends every rule for the business, and gender only when it may be changed', () => {
    const loaded = rules()
    const { values } = valuesFromRules(loaded, true)
    const body = businessBody(values, loaded, false)
    expect(body).not.toHaveProperty('gender_mode')
    expect(body).toMatchObject({ working_days_per_month: 30, night_start: '22:00:00', version: 3 })
    expect(businessBody(values, loaded, true).gender_mode).toBe('off')
  })

  const branch = rules({
    branch_id: 'b1',
    overridden: ['overtime_mode', 'cover_pay_mode'],
    overtime_mode: 'automatic',
    cover_pay_mode: 'full_block',
    version: 7,
  })

  it('sends just the branch and inherit after toggling one chip back', () => {
    const { values } = valuesFromRules(branch, true)
    expect(branchBody(values, branch, new Set(['overtime_mode']))).toEqual({
      branch_id: 'b1',
      inherit: ['overtime_mode'],
      version: 7,
    })
  })

  it('sends only changed rules for a branch, never business-only ones', () => {
    const { values } = valuesFromRules(branch, true)
    const body = branchBody({ ...values, limit_day_hours: '9', period_start_day: '26' }, branch, new Set())
    expect(body).toEqual({ limit_day_hours: 9, branch_id: 'b1', inherit: [], version: 7 })
    expect(branchBody(values, branch, new Set())).toBeNull()
  })

  it('treats cover pay as the branch\'s own once chosen, and "the business\'s" as going back', () => {
    const following = rules({ branch_id: 'b2', overridden: [], cover_pay_mode: 'minute_rate' })
    const { values } = valuesFromRules(following, true)
    expect(values.cover_pay_mode).toBe('business')
    expect(branchBody({ ...values, cover_pay_mode: 'minute_rate' }, following, new Set())).toMatchObject({
      cover_pay_mode: 'minute_rate',
      inherit: [],
    })
    const own = valuesFromRules(branch, true).values
    expect(branchBody({ ...own, cover_pay_mode: 'business' }, branch, new Set())).toMatchObject({
      inherit: ['cover_pay_mode'],
    })
  })

  it('lists each change old → new and each rule going back', () => {
    const { values } = valuesFromRules(branch, true)
    const body = branchBody({ ...values, limit_day_hours: '9' }, branch, new Set(['overtime_mode']))!
    expect(changeLines(body, branch)).toEqual([
      { rule: 'limit_day_hours', kind: 'changed', before: 8, after: 9 },
      { rule: 'overtime_mode', kind: 'back' },
    ])
  })
})

describe('the example costs, from the core', () => {
  const ex = { salary: 1_200_000, workingDays: 30, shiftMinutes: 480 }
  const ladder = [
    { from_minutes: 1, to_minutes: 15, kind: 'minutes' as const, value: 15 },
    { from_minutes: 16, to_minutes: null, kind: 'day_fraction' as const, value: 0.5 },
  ]

  it('costs 15 minutes at 1,250 piastres and half a day at 20,000 on EGP 12,000', () => {
    expect(previewLate(ladder, 5, ex)).toEqual({ minutes: 5, rung: 0, piastres: 1250 })
    expect(previewLate(ladder, 45, ex)).toEqual({ minutes: 45, rung: 1, piastres: 20_000 })
    expect(rungCosts(ladder, ex)).toEqual([1250, 20_000])
  })

  it('docks nothing on time, and nothing where no rung covers or the core refuses', () => {
    expect(previewLate(ladder, 0, ex)).toEqual({ minutes: 0, rung: null, piastres: 0 })
    expect(previewLate([ladder[0]!], 30, ex).rung).toBeNull()
    expect(previewLate([{ ...ladder[0]!, value: Number.NaN }], 5, ex).piastres).toBe(0)
  })

  it('docks 60,000 for an absence at 1.5 days docked', () => {
    expect(previewAbsence(1.5, ex)).toBe(60_000)
  })
})
