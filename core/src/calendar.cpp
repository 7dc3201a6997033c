// The business calendar over the compiled tz database.

#include "tavro/core/calendar.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "civil.hpp"
#include "tzdb.hpp"

namespace tavro::core {

namespace detail {
struct time_zone_access {
    static std::uint16_t rules(const time_zone& zone) { return zone.rules_; }
};
}  // namespace detail

namespace {

namespace tzdb = detail::tzdb;
namespace civil = detail::civil;
using civil::seconds_per_day;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The calendar's range: 1 January of the year -262143 to 31 December of the year 262142.
constexpr std::int64_t first_day = civil::days_from_civil(-262143, 1, 1);
constexpr std::int64_t day_after_last = civil::days_from_civil(262143, 1, 1);
constexpr std::int64_t first_ms = first_day * seconds_per_day * 1000;
constexpr std::int64_t last_ms = day_after_last * seconds_per_day * 1000 - 1;
constexpr std::int64_t end_of_calendar = day_after_last * seconds_per_day;  // local seconds, exclusive
constexpr std::int64_t last_readable_year = 262142;

refusal refuse(std::string_view text) { return refusal{std::string(text)}; }

std::uint16_t rules(const time_zone& zone) { return detail::time_zone_access::rules(zone); }

instant from_seconds(std::int64_t s) { return instant(std::chrono::duration_cast<milliseconds>(seconds(s))); }

// How far a wall-clock time inside a gap is searched forward for the first time that exists.
constexpr int gap_search_minutes = 180;

// The start of a day: the first of 00:00, 00:30, 01:00, 01:30 that the wall clock shows (its earlier instant),
// else 00:00 read as UTC.
std::int64_t day_start(std::uint16_t zone, std::int64_t day) {
    const std::int64_t midnight = day * seconds_per_day;
    for (int probe = 0; probe < 4; ++probe) {
        const auto found = tzdb::resolve(zone, midnight + probe * 30 * 60);
        if (found.count > 0) return found.earliest;
    }
    return midnight;
}

// Reads an unsigned decimal number that fits 32 bits, with an optional leading "+".
bool read_unsigned(std::string_view text, std::uint64_t& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    out = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<unsigned>(c - '0');
        if (out > 0xFFFF'FFFFu) return false;
    }
    return true;
}

}  // namespace

// ---- the tz database ---------------------------------------------------------------------------------------

std::string_view tz_release() noexcept { return tzdb::db.release; }

std::span<const std::string_view> tz_names() noexcept {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        all.reserve(tzdb::db.names.size());
        for (const auto& n : tzdb::db.names) all.push_back(n.name);
        return all;
    }();
    return names;
}

bool is_known_zone(std::string_view name) noexcept { return tzdb::find(name) != nullptr; }

outcome<time_zone> find_time_zone(std::string_view name) {
    const auto* entry = tzdb::find(name);
    if (!entry) return refuse(calendar_refusals::unknown_zone);
    return time_zone(entry->name, entry->zone);  // the table's copy of the name outlives the caller's
}

// ---- days --------------------------------------------------------------------------------------------------

outcome<business_day> parse_business_day(std::string_view text) {
    std::uint64_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto dash = i < 2 ? text.find('-') : std::string_view::npos;
        if (i < 2 && dash == std::string_view::npos) return refuse(calendar_refusals::bad_date);
        if (!read_unsigned(text.substr(0, dash), parts[i])) return refuse(calendar_refusals::bad_date);
        text.remove_prefix(i < 2 ? dash + 1 : text.size());
    }
    const auto [year, month, day] = parts;
    if (year > last_readable_year || month < 1 || month > 12 || day < 1 ||
        day > civil::last_day_of_month(static_cast<std::int64_t>(year), static_cast<unsigned>(month)))
        return refuse(calendar_refusals::bad_date);
    return business_day{static_cast<std::int32_t>(year), static_cast<std::uint8_t>(month),
                        static_cast<std::uint8_t>(day)};
}

std::string to_string(const business_day& day) {
    char text[32];
    const long long year = day.year;
    std::snprintf(text, sizeof text, "%s%04lld-%02u-%02u", year < 0 ? "-" : "", year < 0 ? -year : year,
                  static_cast<unsigned>(day.month), static_cast<unsigned>(day.day));
    return text;
}

std::int64_t days_since_epoch(const business_day& day) noexcept {
    return civil::days_from_civil(day.year, day.month, day.day);
}

business_day day_from_epoch_days(std::int64_t days) noexcept {
    const auto c = civil::civil_from_days(days);
    return {static_cast<std::int32_t>(c.year), static_cast<std::uint8_t>(c.month), static_cast<std::uint8_t>(c.day)};
}

// ---- the five operations -----------------------------------------------------------------------------------

instant local_instant(const time_zone& zone, const business_day& date, std::uint32_t hour,
                      std::uint32_t minute) noexcept {
    const std::uint16_t z = rules(zone);
    const std::int64_t midnight = days_since_epoch(date) * seconds_per_day;
    // At most about 2.6e11 minutes: no overflow in 64 bits.
    const std::int64_t minutes = static_cast<std::int64_t>(hour) * 60 + minute;
    std::int64_t local = midnight + minutes * 60;
    if (local >= end_of_calendar) local = midnight;

    if (const auto found = tzdb::resolve(z, local); found.count > 0) return from_seconds(found.earliest);

    // Inside a gap: read the time with the offset from before the jump, which moves it forward by the gap's
    // length (00:30 on a night whose clocks jump from 00:00 to 01:00 becomes the instant shown as 01:30).
    for (int step = 1; step <= gap_search_minutes; ++step) {
        const auto found = tzdb::resolve(z, local + step * 60);
        if (found.count > 0) return from_seconds(local - tzdb::offset_at(z, found.earliest - 1));
    }
    return from_seconds(local);
}

outcome<local_clock> local_parts(const time_zone& zone, instant at) {
    const std::int64_t ms = at.time_since_epoch().count();
    if (ms < first_ms || ms > last_ms) return refuse(calendar_refusals::instant_out_of_range);
    const std::int64_t t = civil::floor_div(ms, 1000);
    const std::int64_t local = t + tzdb::offset_at(rules(zone), t);
    const std::int64_t day = civil::floor_div(local, seconds_per_day);
    const std::int64_t second_of_day = local - day * seconds_per_day;
    return local_clock{day_from_epoch_days(day), static_cast<std::uint8_t>(second_of_day / 3600),
                       static_cast<std::uint8_t>(second_of_day % 3600 / 60)};
}

outcome<business_day> business_date(const time_zone& zone, instant at) {
    auto parts = local_parts(zone, at);
    if (auto* r = std::get_if<refusal>(&parts)) return std::move(*r);
    return std::get<local_clock>(parts).date;
}

std::array<instant, 2> day_bounds(const time_zone& zone, const business_day& date) noexcept {
    const std::int64_t day = days_since_epoch(date);
    return {from_seconds(day_start(rules(zone), day)), from_seconds(day_start(rules(zone), day + 1))};
}

// ---- business days that start after midnight ---------------------------------------------------------------

namespace {

// The start of a day under a cut-over above 0, in seconds.
std::int64_t cut_start(const time_zone& zone, std::int64_t day, std::uint32_t cutover) {
    const auto at = local_instant(zone, day_from_epoch_days(day), 0, cutover);
    return std::chrono::duration_cast<seconds>(at.time_since_epoch()).count();
}

}  // namespace

bool in_calendar(instant at) noexcept {
    const std::int64_t ms = at.time_since_epoch().count();
    return ms >= first_ms && ms <= last_ms;
}

outcome<business_day> business_date_cut(const time_zone& zone, instant at, std::uint32_t cutover_minutes) {
    const std::int64_t ms = at.time_since_epoch().count();
    if (!in_calendar(at)) return refuse(calendar_refusals::instant_out_of_range);
    if (cutover_minutes > max_cutover_minutes) return refuse(calendar_refusals::bad_cutover);
    if (cutover_minutes == 0) return business_date(zone, at);
    // The latest day whose start is at or before the instant. Starts lie within a day or so of the local date's
    // midnight plus the cut-over, so the local date and its neighbours are enough.
    const std::int64_t t = civil::floor_div(ms, 1000);
    const std::int64_t local_day = civil::floor_div(t + tzdb::offset_at(rules(zone), t), seconds_per_day);
    for (std::int64_t day = local_day + 1; day > local_day - 3; --day)
        if (cut_start(zone, day, cutover_minutes) <= t) return day_from_epoch_days(day);
    return day_from_epoch_days(local_day - 2);
}

outcome<std::array<instant, 2>> day_bounds_cut(const time_zone& zone, const business_day& date,
                                               std::uint32_t cutover_minutes) {
    if (cutover_minutes > max_cutover_minutes) return refuse(calendar_refusals::bad_cutover);
    if (cutover_minutes == 0) return day_bounds(zone, date);
    const std::int64_t day = days_since_epoch(date);
    return std::array<instant, 2>{from_seconds(cut_start(zone, day, cutover_minutes)),
                                  from_seconds(cut_start(zone, day + 1, cutover_minutes))};
}

business_day week_start(const business_day& date) noexcept {
    const std::int64_t day = days_since_epoch(date);
    // Weekday 6 is Saturday: step back 0 days for it, 1 for Sunday, … 6 for Friday.
    const std::int64_t back = (civil::weekday_from_days(day) + 1) % 7;
    return day_from_epoch_days(day - back);
}

// ---- over boundary texts -----------------------------------------------------------------------------------

outcome<instant> local_instant(std::string_view zone, std::string_view date, std::uint32_t hour,
                               std::uint32_t minute) {
    auto z = find_time_zone(zone);
    if (auto* r = std::get_if<refusal>(&z)) return std::move(*r);
    auto d = parse_business_day(date);
    if (auto* r = std::get_if<refusal>(&d)) return std::move(*r);
    return local_instant(std::get<time_zone>(z), std::get<business_day>(d), hour, minute);
}

outcome<local_clock> local_parts(std::string_view zone, instant at) {
    auto z = find_time_zone(zone);
    if (auto* r = std::get_if<refusal>(&z)) return std::move(*r);
    return local_parts(std::get<time_zone>(z), at);
}

outcome<business_day> business_date(std::string_view zone, instant at) {
    auto z = find_time_zone(zone);
    if (auto* r = std::get_if<refusal>(&z)) return std::move(*r);
    return business_date(std::get<time_zone>(z), at);
}

outcome<std::array<instant, 2>> day_bounds(std::string_view zone, std::string_view date) {
    auto z = find_time_zone(zone);
    if (auto* r = std::get_if<refusal>(&z)) return std::move(*r);
    auto d = parse_business_day(date);
    if (auto* r = std::get_if<refusal>(&d)) return std::move(*r);
    return day_bounds(std::get<time_zone>(z), std::get<business_day>(d));
}

outcome<business_day> week_start(std::string_view date) {
    auto d = parse_business_day(date);
    if (auto* r = std::get_if<refusal>(&d)) return std::move(*r);
    return week_start(std::get<business_day>(d));
}

}  // namespace tavro::core
