import { describe, expect, it } from 'vitest'
import type { PatternAssignment, WorkShift } from '@/app/api/generated/model'
import {
  EVERY_BRANCH,
  cellOf,
  daysText,
  defaultShiftValues,
  offeredShifts,
  shiftBody,
  shiftFormSchema,
  type ShiftFormValues,
} from './shift-form'

const short = (d: number) => ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'][d]!

function shift(over: Partial<WorkShift>): WorkShift {
  return {
    id: 's1',
    org_id: 'o',
    branch_id: null,
    name: 'Morning',
    start_time: '08:00:00',
    end_time: '16:00:00',
    valid_days: [0, 1, 2, 3, 4, 5, 6],
    day_times: [],
    grace_minutes: 15,
    break_minutes: 0,
    paid_break: true,
    overtime_threshold_minutes: 15,
    overtime_multiplier: 1.5,
    ot_day_multiplier: null,
    ot_night_multiplier: null,
    half_day_threshold_minutes: null,
    checkin_window_minutes: 120,
    is_active: true,
    crosses_midnight: false,
    over_presence_cap: false,
    version: 1,
    ...over,
  }
}

const issues = (v: ShiftFormValues) => {
  const r = shiftFormSchema.safeParse(v)
  return r.success ? [] : r.error.issues.map((i) => [i.path.join('.'), i.message])
}

describe('the days a shift runs, Saturday first', () => {
  it.each([
    [[0, 1, 2, 3, 4, 5, 6], 'every'],
    [[], 'none'],
    [[6, 0, 1, 2, 3], 'Sat – Wed'],
    [[5, 6], 'Sat, Fri'],
    [[6, 0, 2, 3, 4], 'Sat, Sun, Tue – Thu'],
  ])('%j → %s', (days, text) => {
    expect(daysText(days, short)).toBe(text)
  })
})

describe('the shift form', () => {
  const valid = { ...defaultShiftValues(EVERY_BRANCH), name: 'Night', start_time: '10 pm', end_time: '6' }

  it('reads typed times and sends every branch as none', () => {
    expect(issues(valid)).toEqual([])
    expect(shiftBody(valid)).toMatchObject({ branch_id: null, start_time: '22:00:00', end_time: '06:00:00' })
  })

  it.each([
    ['no name', { name: ' ' }, [['name', 'staff.shifts.errors.name']]],
    ['equal times', { start_time: '09:00', end_time: '9' }, [['end_time', 'staff.shifts.errors.sameTimes']]],
    ['an unreadable time', { end_time: '25:00' }, [['end_time', 'staff.shifts.errors.time']]],
    ['no days', { valid_days: [] }, [['valid_days', 'staff.shifts.errors.days']]],
    ['a negative grace', { grace_minutes: '-5' }, [['grace_minutes', 'staff.shifts.errors.negative']]],
    [
      'a zero multiplier',
      { overtime_multiplier: '0' },
      [['overtime_multiplier', 'staff.shifts.errors.positive']],
    ],
    [
      'a word for a number',
      { checkin_window_minutes: 'soon' },
      [['checkin_window_minutes', 'staff.shifts.errors.number']],
    ],
  ])('refuses %s', (_name, change, expected) => {
    expect(issues({ ...valid, ...change })).toEqual(expected)
  })

  it('refuses one own time without the other, and sends own times only for days it runs', () => {
    const own = valid.day_times.map(() => ({ start: '', end: '' }))
    own[5] = { start: '13:00', end: '' }
    expect(issues({ ...valid, day_times: own })).toEqual([
      ['day_times.5.end', 'staff.shifts.errors.bothTimes'],
    ])
    own[5] = { start: '1 pm', end: '11 pm' }
    own[4] = { start: '10:00', end: '18:00' }
    const body = shiftBody({ ...valid, valid_days: [5, 6, 0, 1, 2, 3], day_times: own })
    expect(body.day_times).toEqual([{ day_of_week: 5, start_time: '13:00:00', end_time: '23:00:00' }])
    expect(body.valid_days).toEqual([0, 1, 2, 3, 5, 6])
  })
})

describe('the pattern grid', () => {
  const a = (id: string, day: number | null, name = 'Morning'): PatternAssignment => ({
    id,
    employee_id: 'p1',
    work_shift_id: 's',
    work_shift_name: name,
    day_of_week: day,
    starts_on: '2026-01-01',
  })

  it('shows a weekday cell its own shift over the every-day one, else the every-day one inherited', () => {
    const all = [a('x', null), a('y', 5, 'Evening')]
    expect(cellOf(all, 'p1', 5)).toEqual({ own: all[1], inherited: all[0] })
    expect(cellOf([all[0]!], 'p1', 5)).toEqual({ own: undefined, inherited: all[0] })
    expect(cellOf(all, 'p2', 5)).toEqual({ own: undefined, inherited: undefined })
  })

  it("offers active shifts of the person's branches that run that weekday", () => {
    const shifts = [
      shift({ id: 'every' }),
      shift({ id: 'satToWed', valid_days: [6, 0, 1, 2, 3] }),
      shift({ id: 'maadi', branch_id: 'maadi' }),
      shift({ id: 'off', is_active: false }),
    ]
    const ids = (day: number | null, branches: string[]) =>
      offeredShifts(shifts, branches, day).map((s) => s.id)
    expect(ids(4, ['zamalek'])).toEqual(['every'])
    expect(ids(6, ['zamalek', 'maadi'])).toEqual(['every', 'satToWed', 'maadi'])
    expect(ids(null, ['zamalek'])).toEqual(['every', 'satToWed'])
  })
})
