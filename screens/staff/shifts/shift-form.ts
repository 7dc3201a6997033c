// The work shift dialog's values as typed, their checks and the body sent; the days a shift runs as a short
// text; which shifts a pattern cell offers.
import { z } from 'zod'
import type { PatternAssignment, WorkShift, WorkShiftWrite } from '@/app/api/generated/model'
import { parseTyped } from '@/app/time/time-of-day'
import { readNumber } from '../rules/rules-form'

/** Weekdays as the service numbers them (0 = Sunday), in the order the screens show them: Saturday first. */
export const WEEK: readonly number[] = [6, 0, 1, 2, 3, 4, 5]

export type OwnTimes = { start: string; end: string }

export type ShiftFormValues = {
  name: string
  /** `EVERY_BRANCH` for a shift of every branch. */
  branch_id: string
  start_time: string
  end_time: string
  valid_days: number[]
  /** Indexed by weekday (0 = Sunday); both empty means the shift's own times. */
  day_times: OwnTimes[]
  grace_minutes: string
  break_minutes: string
  paid_break: boolean
  overtime_threshold_minutes: string
  overtime_multiplier: string
  ot_day_multiplier: string
  ot_night_multiplier: string
  half_day_threshold_minutes: string
  checkin_window_minutes: string
  is_active: boolean
}

/** The branch choice that stands for every branch (the select's "none of these" value). */
export const EVERY_BRANCH = '__none__'

/** The fields of the "Overtime and check-in" section. */
export const OT_FIELDS = [
  'overtime_threshold_minutes',
  'overtime_multiplier',
  'ot_day_multiplier',
  'ot_night_multiplier',
  'half_day_threshold_minutes',
  'checkin_window_minutes',
] as const

export const PRESETS = [
  { key: 'morning', start: '08:00', end: '16:00' },
  { key: 'day', start: '09:00', end: '17:00' },
  { key: 'evening', start: '16:00', end: '00:00' },
  { key: 'night', start: '22:00', end: '06:00' },
] as const

const hhmm = (t: string) => t.slice(0, 5)
const noOwnTimes = (): OwnTimes[] => Array.from({ length: 7 }, () => ({ start: '', end: '' }))

export function defaultShiftValues(branchId: string): ShiftFormValues {
  return {
    name: '',
    branch_id: branchId,
    start_time: '09:00',
    end_time: '17:00',
    valid_days: [0, 1, 2, 3, 4, 5, 6],
    day_times: noOwnTimes(),
    grace_minutes: '15',
    break_minutes: '0',
    paid_break: true,
    overtime_threshold_minutes: '15',
    overtime_multiplier: '1.5',
    ot_day_multiplier: '',
    ot_night_multiplier: '',
    half_day_threshold_minutes: '',
    checkin_window_minutes: '120',
    is_active: true,
  }
}

export function valuesFromShift(s: WorkShift): ShiftFormValues {
  const own = noOwnTimes()
  for (const d of s.day_times) own[d.day_of_week] = { start: hhmm(d.start_time), end: hhmm(d.end_time) }
  const opt = (n: number | null) => (n === null ? '' : String(n))
  return {
    name: s.name,
    branch_id: s.branch_id ?? EVERY_BRANCH,
    start_time: hhmm(s.start_time),
    end_time: hhmm(s.end_time),
    valid_days: [...s.valid_days],
    day_times: own,
    grace_minutes: String(s.grace_minutes),
    break_minutes: String(s.break_minutes),
    paid_break: s.paid_break,
    overtime_threshold_minutes: String(s.overtime_threshold_minutes),
    overtime_multiplier: String(s.overtime_multiplier),
    ot_day_multiplier: opt(s.ot_day_multiplier),
    ot_night_multiplier: opt(s.ot_night_multiplier),
    half_day_threshold_minutes: opt(s.half_day_threshold_minutes),
    checkin_window_minutes: String(s.checkin_window_minutes),
    is_active: s.is_active,
  }
}

type Issue = (path: (string | number)[], message: string) => void

function checkPair(start: string, end: string, at: (string | number)[], issue: Issue) {
  const a = parseTyped(start)
  const b = parseTyped(end)
  if (!a) issue([...at, 'start'], 'staff.shifts.errors.time')
  if (!b) issue([...at, 'end'], 'staff.shifts.errors.time')
  if (a && b && a === b) issue([...at, 'end'], 'staff.shifts.errors.sameTimes')
}

const WHOLE_AT_LEAST_0 = ['grace_minutes', 'break_minutes', 'overtime_threshold_minutes'] as const

export const shiftFormSchema = z.custom<ShiftFormValues>().superRefine((v, ctx) => {
  const issue: Issue = (path, message) => ctx.addIssue({ code: 'custom', path, message })
  if (!v.name.trim()) issue(['name'], 'staff.shifts.errors.name')
  const a = parseTyped(v.start_time)
  const b = parseTyped(v.end_time)
  if (!a) issue(['start_time'], 'staff.shifts.errors.time')
  if (!b) issue(['end_time'], 'staff.shifts.errors.time')
  if (a && b && a === b) issue(['end_time'], 'staff.shifts.errors.sameTimes')
  if (v.valid_days.length === 0) issue(['valid_days'], 'staff.shifts.errors.days')
  for (const day of v.valid_days) {
    const own = v.day_times[day]!
    if (!own.start.trim() && !own.end.trim()) continue
    if (!own.start.trim() || !own.end.trim())
      issue(['day_times', day, 'end'], 'staff.shifts.errors.bothTimes')
    else checkPair(own.start, own.end, ['day_times', day], issue)
  }
  for (const k of WHOLE_AT_LEAST_0) {
    const n = readNumber(v[k])
    if (n === null) issue([k], 'staff.shifts.errors.number')
    else if (n < 0 || !Number.isInteger(n)) issue([k], 'staff.shifts.errors.negative')
  }
  const positive = (k: keyof ShiftFormValues, optional: boolean) => {
    const text = String(v[k]).trim()
    if (optional && text === '') return
    const n = readNumber(text)
    if (n === null) issue([k], 'staff.shifts.errors.number')
    else if (n <= 0) issue([k], 'staff.shifts.errors.positive')
  }
  positive('overtime_multiplier', false)
  positive('ot_day_multiplier', true)
  positive('ot_night_multiplier', true)
  positive('half_day_threshold_minutes', true)
  positive('checkin_window_minutes', false)
})

/** The body sent: times as HH:MM:00, own times only for days the shift runs (sorted), empty optionals as null. */
export function shiftBody(v: ShiftFormValues): WorkShiftWrite {
  const time = (t: string) => `${parseTyped(t)}:00`
  const opt = (t: string) => (t.trim() === '' ? null : readNumber(t))
  const days = [...v.valid_days].sort((x, y) => x - y)
  return {
    name: v.name.trim(),
    branch_id: v.branch_id === EVERY_BRANCH || !v.branch_id ? null : v.branch_id,
    start_time: time(v.start_time),
    end_time: time(v.end_time),
    valid_days: days,
    day_times: days
      .filter((d) => v.day_times[d]!.start.trim() && v.day_times[d]!.end.trim())
      .map((d) => ({
        day_of_week: d,
        start_time: time(v.day_times[d]!.start),
        end_time: time(v.day_times[d]!.end),
      })),
    grace_minutes: readNumber(v.grace_minutes)!,
    break_minutes: readNumber(v.break_minutes)!,
    paid_break: v.paid_break,
    overtime_threshold_minutes: readNumber(v.overtime_threshold_minutes)!,
    overtime_multiplier: readNumber(v.overtime_multiplier)!,
    ot_day_multiplier: opt(v.ot_day_multiplier),
    ot_night_multiplier: opt(v.ot_night_multiplier),
    half_day_threshold_minutes: opt(v.half_day_threshold_minutes),
    checkin_window_minutes: readNumber(v.checkin_window_minutes)!,
    is_active: v.is_active,
  }
}

/**
 * The days a shift runs, Saturday first: "every" for all seven, "none" for none, else runs of three or more
 * consecutive days as "first – last" and shorter runs as single days, joined by ", ".
 */
export function daysText(
  days: readonly number[],
  shortName: (day: number) => string,
): 'every' | 'none' | string {
  if (days.length === 7) return 'every'
  if (days.length === 0) return 'none'
  const on = WEEK.map((d) => days.includes(d))
  const parts: string[] = []
  for (let i = 0; i < 7;) {
    if (!on[i]) {
      i++
      continue
    }
    let j = i
    while (j + 1 < 7 && on[j + 1]) j++
    if (j - i >= 2) parts.push(`${shortName(WEEK[i]!)} – ${shortName(WEEK[j]!)}`)
    else for (let k = i; k <= j; k++) parts.push(shortName(WEEK[k]!))
    i = j + 1
  }
  return parts.join(', ')
}

/** The times a shift runs on a weekday: its own times that day, else its usual ones (HH:MM). */
export function timesOn(s: WorkShift, day: number | null): { start: string; end: string } {
  const own = day === null ? undefined : s.day_times.find((d) => d.day_of_week === day)
  return own
    ? { start: hhmm(own.start_time), end: hhmm(own.end_time) }
    : { start: hhmm(s.start_time), end: hhmm(s.end_time) }
}

/**
 * The shifts a pattern cell offers: active, for every branch or one of the person's, and (for a weekday cell)
 * running that weekday.
 */
export function offeredShifts(
  shifts: readonly WorkShift[],
  personBranches: readonly string[],
  day: number | null,
): WorkShift[] {
  return shifts.filter(
    (s) =>
      s.is_active &&
      (s.branch_id === null || personBranches.includes(s.branch_id)) &&
      (day === null || s.valid_days.includes(day)),
  )
}

export type Cell = { own: PatternAssignment | undefined; inherited: PatternAssignment | undefined }

/** A cell of the grid: its own assignment, else (for a weekday) the every-day one shown as inherited. */
export function cellOf(
  assignments: readonly PatternAssignment[],
  personId: string,
  day: number | null,
): Cell {
  const mine = assignments.filter((a) => a.employee_id === personId)
  const own = mine.find((a) => a.day_of_week === day)
  const inherited = day === null ? undefined : mine.find((a) => a.day_of_week === null)
  return { own, inherited }
}
