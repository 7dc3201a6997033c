// The business calendar: instants (epoch milliseconds, UTC) to and from the wall clock of a time zone of the tz
// database compiled into the core. A business day is the local calendar day, "YYYY-MM-DD"; weeks run Saturday
// to Friday.
//
// Refusals are raised as Errors with these messages: "unknown time zone, or one this build leaves out" (zone
// names are exact and case-sensitive), "expected a YYYY-MM-DD date", "expected a whole number in range" (hours,
// minutes and instants that are not whole or too large) and "epoch milliseconds out of range" (an instant outside
// the years -262143 to 262142). Arguments are checked in order; the first bad one decides.

import { invoke } from './runtime'

/** Whole milliseconds since 1970-01-01T00:00:00Z. */
export type EpochMs = number
/** A business day, "YYYY-MM-DD". Read leniently (2025-3-7), always written padded (2025-03-07). */
export type BusinessDay = string

/** The wall clock at an instant; seconds are dropped, not rounded. */
export type LocalParts = { date: BusinessDay; hour: number; minute: number }

/**
 * The instant at which the zone's clock shows `date` at `hour` × 60 + `minute` minutes after local midnight
 * (hour 24 is the next midnight). A time shown twice gives the earlier instant; a time the clocks skip is moved
 * forward by the length of the gap.
 */
export function local_instant(zone: string, date: BusinessDay, hour: number, minute: number): EpochMs {
  return invoke<EpochMs>('local_instant', zone, date, hour, minute)
}

export function local_parts(zone: string, instant: EpochMs | bigint): LocalParts {
  return invoke<LocalParts>('local_parts', zone, instant)
}

/** The business day of an instant: its local calendar day. */
export function business_date(zone: string, instant: EpochMs | bigint): BusinessDay {
  return invoke<BusinessDay>('business_date', zone, instant)
}

/** [start of the day, start of the next day]: the end is exclusive. Days may be 23 or 25 hours long. */
export function day_bounds(zone: string, date: BusinessDay): [EpochMs, EpochMs] {
  return invoke<[EpochMs, EpochMs]>('day_bounds', zone, date)
}

/** The Saturday on or before `date`. */
export function week_start(date: BusinessDay): BusinessDay {
  return invoke<BusinessDay>('week_start', date)
}

export const calendarOps = {
  local_instant,
  local_parts,
  business_date,
  day_bounds,
  week_start,
}
