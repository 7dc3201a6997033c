/*
 * Turns a place's day-start setting into a day_rule, then answers which business day an instant
 * falls on and which instants a day spans. The core calendar does the zone arithmetic.
 * business_day_at picks the date, and business_day_of derives its bounds, so both honour a pending
 * change of cut-over. with_day_start computes the rule a settings change should store.
 */
#include "calendar/business_day.hpp"

#include <cstdio>

#include "branches/store.hpp"
#include "http/errors.hpp"
#include "orgs/store.hpp"

namespace tavro::service::calendar {

namespace {

template <class T>
T taken(core::outcome<T> result, const char* field) {
  // A core refusal becomes an invalid-field error naming field, e.g. "timezone" for an unknown
  // zone.
  if (auto* r = std::get_if<core::refusal>(&result)) throw http::invalid_field(field, r->message);
  return std::move(std::get<T>(result));
}

core::time_zone zone_of(const day_rule& rule) { return taken(core::find_time_zone(rule.zone), "timezone"); }

core::business_day next(const core::business_day& d, std::int64_t days = 1) {
  return core::day_from_epoch_days(core::days_since_epoch(d) + days);
}

instant start_of(const core::time_zone& zone, const core::business_day& day, std::uint32_t cutover) {
  return taken(core::day_bounds_cut(zone, day, cutover), "date")[0];
}

// Stored text that does not parse falls back to midnight rather than failing the read.
std::uint32_t minutes_or_midnight(const std::string& hhmm) { return parse_day_start(hhmm).value_or(0); }

}  // namespace

day_rule rule_of(const branches::branch& b) {
  day_rule r;
  r.zone = b.timezone;
  if (b.kind == "warehouse") return r;
  r.cutover = minutes_or_midnight(b.day_starts_at);
  r.previous = minutes_or_midnight(b.previous_day_starts_at);
  if (b.day_starts_from) {
    auto parsed = core::parse_business_day(*b.day_starts_from);
    // An unparsable day_starts_from leaves from empty, so cutover counts as always in force.
    if (auto* d = std::get_if<core::business_day>(&parsed)) r.from = *d;
  }
  return r;
}

day_rule rule_of(const orgs::org& o) {
  day_rule r;
  r.zone = o.timezone;
  r.cutover = r.previous = minutes_or_midnight(o.day_starts_at);
  return r;
}

business_day business_day_of(const day_rule& rule, const core::business_day& date) {
  auto zone = zone_of(rule);
  auto c = rule.cutover_on(date), c_next = rule.cutover_on(next(date));
  // Cut-overs differ only on the day before from; that day ends at the next day's start under the
  // new cut-over. With previous 0, cutover 240 and from 12-18, day 12-17 runs from 00:00 on the
  // 17th to 04:00 on the 18th.
  if (c == c_next) {
    auto b = taken(core::day_bounds_cut(zone, date, c), "date");
    return {date, b[0], b[1]};
  }
  return {date, start_of(zone, date, c), start_of(zone, next(date), c_next)};
}

business_day business_day_at(const day_rule& rule, instant at) {
  auto zone = zone_of(rule);
  auto day_under = [&](std::uint32_t cutover) { return taken(core::business_date_cut(zone, at, cutover), "instant"); };
  core::business_day date;
  if (!rule.from || at >= start_of(zone, *rule.from, rule.cutover)) {
    date = day_under(rule.cutover);
  } else {
    // Before the change: the last old day runs up to the first new day's start.
    auto last_old = next(*rule.from, -1);
    // Same rule: 02:00 on the 18th is before the 18th's 04:00 start but after the 17th's midnight
    // start, so it counts on the 17th.
    date = at >= start_of(zone, last_old, rule.previous) ? last_old : day_under(rule.previous);
  }
  return business_day_of(rule, date);
}

business_day business_day_at(const branches::branch& b, instant at) { return business_day_at(rule_of(b), at); }
business_day business_day_of(const branches::branch& b, const core::business_day& date) {
  return business_day_of(rule_of(b), date);
}

std::optional<std::uint32_t> parse_day_start(std::string_view t) {
  auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  if (t.size() != 5 || t[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
  std::uint32_t hours = (t[0] - '0') * 10 + (t[1] - '0'), minutes = (t[3] - '0') * 10 + (t[4] - '0');
  if (minutes > 59) return std::nullopt;
  auto total = hours * 60 + minutes;
  // Hours are not limited on their own; this bound on the total limits them.
  if (total > core::max_cutover_minutes) return std::nullopt;
  return total;
}

std::string day_start_text(std::uint32_t minutes) {
  char out[6];
  // % 100 keeps two hour digits inside the six-byte buffer; 330 gives "05:30".
  std::snprintf(out, sizeof out, "%02u:%02u", minutes / 60 % 100, minutes % 60);
  return out;
}

day_rule with_day_start(const day_rule& rule, std::uint32_t minutes, instant now) {
  auto today = business_day_at(rule, now).date;
  auto in_force = rule.cutover_on(today);
  day_rule out = rule;
  if (minutes == rule.cutover && (!rule.from || *rule.from <= today)) return out;  // already in force
  out.cutover = minutes;
  out.previous = in_force;
  out.from = next(today);
  // Suppose cutover 240 is pending from tomorrow over previous 0. Setting 0 again clears from,
  // leaving 0 always in force.
  if (minutes == in_force) {  // a pending change taken back: nothing changes after all
    out.from.reset();
    out.previous = minutes;
  }
  return out;
}

}  // namespace tavro::service::calendar
