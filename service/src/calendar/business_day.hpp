#pragma once
// The business day of a place: which day an instant counts on, and the instants a day runs between. Every stored
// business day, report range and "today" of the service comes from here, so a night's sales, its till session and
// its shifts land on the day the café counts them on.
//
// A branch's day starts at its `day_starts_at` (local wall clock, 00:00 to 05:59) in its time zone; the core's
// calendar (business_date_cut, day_bounds_cut) does the arithmetic, clock changes included. A change of the setting
// holds from `day_starts_from` on; earlier days keep `previous_day_starts_at`, so days already counted keep their
// bounds. The day before the change ends where the first changed day starts (it is longer or shorter by the
// difference), so days stay contiguous and never overlap. Warehouses never sell: their day starts at midnight.
//
//   auto day = calendar::business_day_at(branch, now);   // day.date "2026-12-17", [day.start, day.end)
//   auto week = calendar::business_day_of(branch, "2026-12-12");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tavro/core/calendar.hpp>

namespace tavro::service::branches {
struct branch;
}
namespace tavro::service::orgs {
struct org;
}

namespace tavro::service::calendar {

using core::instant;

// When each day of a place starts.
struct day_rule {
  std::string zone = "Africa/Cairo";
  std::uint32_t cutover = 0;                     // minutes after local midnight, from `from` on
  std::optional<core::business_day> from;        // none: `cutover` has always held
  std::uint32_t previous = 0;                    // the cut-over of days before `from`

  [[nodiscard]] std::uint32_t cutover_on(const core::business_day& day) const {
    return from && day < *from ? previous : cutover;
  }
};

// A business day and its bounds: start ≤ instant < end.
struct business_day {
  core::business_day date;
  instant start;
  instant end;

  [[nodiscard]] std::string key() const { return core::to_string(date); }
};

// The rule of a branch (its zone and day start), and of an organisation's "All branches" (its zone and default).
[[nodiscard]] day_rule rule_of(const branches::branch& b);
[[nodiscard]] day_rule rule_of(const orgs::org& o);

// The day an instant counts on under a rule, with its bounds. An instant outside the calendar's years is refused
// with 422 VALIDATION_FAILED.
[[nodiscard]] business_day business_day_at(const day_rule& rule, instant at);
// The bounds of a given day.
[[nodiscard]] business_day business_day_of(const day_rule& rule, const core::business_day& date);

[[nodiscard]] business_day business_day_at(const branches::branch& b, instant at);
[[nodiscard]] business_day business_day_of(const branches::branch& b, const core::business_day& date);

// "HH:MM" from 00:00 to 05:59 as minutes after midnight, and back.
[[nodiscard]] std::optional<std::uint32_t> parse_day_start(std::string_view hhmm);
[[nodiscard]] std::string day_start_text(std::uint32_t minutes);

// The rule after the day start is set to `minutes` at `now`: the new value holds from the next business day on
// (tomorrow as the old rule counts it); today keeps the start it began with. Setting the value in force is no change.
[[nodiscard]] day_rule with_day_start(const day_rule& rule, std::uint32_t minutes, instant now);

}  // namespace tavro::service::calendar
