// The business calendar: instants (epoch milliseconds, UTC) to and from the wall clock of a time zone of the tz
// database compiled into the core. A business day is the local calendar day, "YYYY-MM-DD"; weeks run Saturday
// to Friday. The operations (local_instant, local_parts, business_date, day_bounds, week_start) are generated
// from the core's declarations (app/core/generated).
//
// Refusals are raised as Errors with these messages: "unknown time zone, or one this build leaves out" (zone
// names are exact and case-sensitive), "expected a YYYY-MM-DD date", "expected a whole number in range" (hours,
// minutes and instants that are not whole or too large) and "epoch milliseconds out of range" (an instant outside
// the years -262143 to 262142). Arguments are checked in order; the first bad one decides.
//
// local_instant: the instant at which the zone's clock shows `date` at `hour` × 60 + `minute` minutes after local
// midnight (hour 24 is the next midnight); a time shown twice gives the earlier instant, a time the clocks skip
// is moved forward by the length of the gap. day_bounds: [start of the day, start of the next day], the end
// exclusive; days may be 23 or 25 hours long. week_start: the Saturday on or before the date.

/** Whole milliseconds since 1970-01-01T00:00:00Z. */
export type EpochMs = number

/** A business day, "YYYY-MM-DD". Read leniently (2025-3-7), always written padded (2025-03-07). */
export type BusinessDay = string
