#pragma once
// The business calendar: conversions between instants (UTC) and the wall clock of a business's time zone, using
// the IANA tz database compiled into the core.
//
// A business day is the local calendar day; it turns over at local midnight. Weeks run Saturday to Friday.
// Wall-clock times that a zone skips or repeats are resolved by fixed choices (see local_instant), never refused.

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tavro/core/refusal.hpp"

namespace tavro::core {

namespace detail {
struct time_zone_access;
}

// An instant: whole milliseconds since 1970-01-01T00:00:00Z.
using instant = std::chrono::sys_time<std::chrono::milliseconds>;

// A calendar day of the proleptic Gregorian calendar. Days that the calendar reads lie in the years 0 to 262142;
// days it computes may reach the years -262143 to 262143.
struct business_day {
    std::int32_t year = 1970;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    friend constexpr auto operator<=>(const business_day&, const business_day&) = default;
};

// The wall clock at an instant: the local day, hour 0-23 and minute 0-59 (seconds dropped, not rounded).
struct local_clock {
    business_day date;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;

    friend constexpr bool operator==(const local_clock&, const local_clock&) = default;
};

// A zone of the compiled database, found by its exact name. Cheap to copy.
class time_zone {
public:
    [[nodiscard]] std::string_view name() const noexcept { return name_; }

    friend bool operator==(const time_zone&, const time_zone&) = default;

private:
    friend outcome<time_zone> find_time_zone(std::string_view name);
    time_zone(std::string_view name, std::uint16_t rules) : name_(name), rules_(rules) {}

    std::string_view name_;
    std::uint16_t rules_;

    friend struct detail::time_zone_access;
};

// ---- the tz database ---------------------------------------------------------------------------------------

// The tz database release compiled into the core, for example "2025b".
[[nodiscard]] std::string_view tz_release() noexcept;

// Every zone name the core accepts (canonical zones and their backward-compatible links), sorted.
[[nodiscard]] std::span<const std::string_view> tz_names() noexcept;

// Whether `name` is exactly (case-sensitively) one of tz_names(). Constant time.
[[nodiscard]] bool is_known_zone(std::string_view name) noexcept;

// Refused with "unknown time zone, or one this build leaves out".
[[nodiscard]] outcome<time_zone> find_time_zone(std::string_view name);

// ---- days --------------------------------------------------------------------------------------------------

// Reads "YYYY-MM-DD": three unsigned decimal numbers separated by "-", zero padding optional, a leading "+"
// tolerated, naming a real day. Refused with "expected a YYYY-MM-DD date".
[[nodiscard]] outcome<business_day> parse_business_day(std::string_view text);

// "YYYY-MM-DD": the year with at least four digits (a "-" before years below 0), month and day with two.
[[nodiscard]] std::string to_string(const business_day& day);

// Days since 1970-01-01 and back.
[[nodiscard]] std::int64_t days_since_epoch(const business_day& day) noexcept;
[[nodiscard]] business_day day_from_epoch_days(std::int64_t days) noexcept;

// ---- the five operations -----------------------------------------------------------------------------------
// Refusals: an instant outside the years -262143 to 262142 is refused with "epoch milliseconds out of range".
// Whole-number checks of hours, minutes and instants ("expected a whole number in range") belong to the caller
// that reads them from outside; the overloads taking text check the zone and the date themselves.

// The instant at which the zone's wall clock shows `date` at hour × 60 + minute minutes after local midnight.
// A time shown twice gives the earlier instant; a time inside a gap is moved forward by the gap's length.
[[nodiscard]] instant local_instant(const time_zone& zone, const business_day& date, std::uint32_t hour,
                                    std::uint32_t minute) noexcept;

[[nodiscard]] outcome<local_clock> local_parts(const time_zone& zone, instant at);

[[nodiscard]] outcome<business_day> business_date(const time_zone& zone, instant at);

// The start of the day and the start of the next day (end exclusive).
[[nodiscard]] std::array<instant, 2> day_bounds(const time_zone& zone, const business_day& date) noexcept;

// The Saturday on or before `date`.
[[nodiscard]] business_day week_start(const business_day& date) noexcept;

// ---- business days that start after midnight ----------------------------------------------------------------
// A café open past midnight may start its business day at a later wall-clock time, the cut-over: 0 to 359
// minutes after local midnight (00:00 to 05:59). Any other cut-over is refused with "expected a whole number in
// range", after the zone, the date or the instant have been checked.
//
// - Cut-over 0 is exactly business_date / day_bounds above (whose day start probes 00:00, 00:30, 01:00 and 01:30,
//   else takes 00:00 read as UTC; this differs from local_instant(zone, D, 0, 0) on a few historical days, for
//   example Asia/Kathmandu 1986-01-01, clocks 00:00 → 00:15, which starts at 00:30, and
//   America/Argentina/Cordoba 1991-10-20, clocks 00:00 → 02:00, which starts at 00:00 UTC).
// - Above 0, day D starts at local_instant(zone, D, 0, cutover): a cut-over inside a skipped hour is moved forward
//   by the gap's length; one inside a repeated hour takes the earlier of the two instants. Day D ends where
//   D + 1 starts, so consecutive days are contiguous and never overlap.
// - business_date_cut is the day whose bounds hold the instant (start ≤ instant < end), not the local date less
//   the cut-over: inside a repeated hour the two differ (the second 01:15 of a night whose clocks go back from
//   02:00 to 01:00 belongs to the day that started at the first 01:30 under a 01:30 cut-over).
// - Where a zone's clocks went back by most of a day (the Alaskan zones in 1867), the start of a day can fall at
//   or before the start of the day before: that day is empty (end ≤ start) and no instant belongs to it.
// - The day after the calendar's last day (262142-12-31) starts at its local 00:00, as local_instant reads a time
//   beyond the calendar's range.

[[nodiscard]] outcome<business_day> business_date_cut(const time_zone& zone, instant at, std::uint32_t cutover_minutes);
[[nodiscard]] outcome<std::array<instant, 2>> day_bounds_cut(const time_zone& zone, const business_day& date,
                                                             std::uint32_t cutover_minutes);

// Whether an instant lies within the calendar's years (-262143 to 262142).
[[nodiscard]] bool in_calendar(instant at) noexcept;

// The latest cut-over, in minutes after local midnight (05:59).
inline constexpr std::uint32_t max_cutover_minutes = 359;

// The same operations over the texts that cross the core's boundary, checked in argument order.
[[nodiscard]] outcome<instant> local_instant(std::string_view zone, std::string_view date, std::uint32_t hour,
                                             std::uint32_t minute);
[[nodiscard]] outcome<local_clock> local_parts(std::string_view zone, instant at);
[[nodiscard]] outcome<business_day> business_date(std::string_view zone, instant at);
[[nodiscard]] outcome<std::array<instant, 2>> day_bounds(std::string_view zone, std::string_view date);
[[nodiscard]] outcome<business_day> week_start(std::string_view date);

// The refusal texts of the calendar.
namespace calendar_refusals {
inline constexpr std::string_view unknown_zone = "unknown time zone, or one this build leaves out";
inline constexpr std::string_view bad_date = "expected a YYYY-MM-DD date";
inline constexpr std::string_view instant_out_of_range = "epoch milliseconds out of range";
inline constexpr std::string_view bad_cutover = "expected a whole number in range";
}  // namespace calendar_refusals

}  // namespace tavro::core
