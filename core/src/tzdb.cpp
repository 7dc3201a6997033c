// Lookups in the compiled tz database: offsets at instants, instants of wall-clock times.

#include "tzdb.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "civil.hpp"

namespace tavro::core::detail::tzdb {
namespace {

using civil::seconds_per_day;

// ---- POSIX TZ rules ("EET-2EEST,M4.5.5/0,M10.5.4/24"), which govern instants past a zone's last transition ----

struct rule_date {
    enum class kind : std::uint8_t { julian_no_leap, zero_based, month_week_day };
    kind form = kind::month_week_day;
    std::uint16_t day = 0;  // Jn: 1-365; n: 0-365
    std::uint8_t month = 0, week = 0, weekday = 0;
    std::int32_t time = 7200;  // seconds after local midnight, -167h to 167h
};

struct posix_rule {
    std::int32_t std_utoff = 0;
    std::int32_t dst_utoff = 0;
    bool has_dst = false;
    rule_date start, end;
};

class rule_reader {
public:
    explicit rule_reader(std::string_view text) : s_(text) {}

    bool name() {
        if (peek() == '<') {
            const auto close = s_.find('>', i_);
            if (close == std::string_view::npos || close == i_ + 1) return false;
            i_ = close + 1;
            return true;
        }
        const auto begin = i_;
        while (i_ < s_.size() && ((s_[i_] >= 'A' && s_[i_] <= 'Z') || (s_[i_] >= 'a' && s_[i_] <= 'z'))) ++i_;
        return i_ - begin >= 3;
    }

    // [+-]hh[:mm[:ss]] as seconds, hours at most max_hours.
    bool clock(std::int32_t& seconds, int max_hours) {
        int sign = 1;
        if (peek() == '+' || peek() == '-') sign = s_[i_++] == '-' ? -1 : 1;
        int h = 0, m = 0, sec = 0;
        if (!number(h, max_hours)) return false;
        if (peek() == ':') {
            ++i_;
            if (!number(m, 59)) return false;
            if (peek() == ':') {
                ++i_;
                if (!number(sec, 59)) return false;
            }
        }
        seconds = sign * (h * 3600 + m * 60 + sec);
        return true;
    }

    bool date(rule_date& d) {
        int a = 0, b = 0, c = 0;
        if (peek() == 'M') {
            ++i_;
            if (!number(a, 12) || a < 1 || !expect('.') || !number(b, 5) || b < 1 || !expect('.') || !number(c, 6))
                return false;
            d.form = rule_date::kind::month_week_day;
            d.month = static_cast<std::uint8_t>(a);
            d.week = static_cast<std::uint8_t>(b);
            d.weekday = static_cast<std::uint8_t>(c);
        } else if (peek() == 'J') {
            ++i_;
            if (!number(a, 365) || a < 1) return false;
            d.form = rule_date::kind::julian_no_leap;
            d.day = static_cast<std::uint16_t>(a);
        } else {
            if (!number(a, 365)) return false;
            d.form = rule_date::kind::zero_based;
            d.day = static_cast<std::uint16_t>(a);
        }
        if (peek() == '/') {
            ++i_;
            return clock(d.time, 167);
        }
        return true;
    }

    bool expect(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    [[nodiscard]] bool done() const { return i_ == s_.size(); }
    [[nodiscard]] char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

private:
    bool number(int& out, int max) {
        const auto begin = i_;
        out = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            out = out * 10 + (s_[i_++] - '0');
            if (out > max) return false;
        }
        return i_ > begin;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// The generator copies footers from zic's output; one this reader cannot follow leaves the zone on the offset of
// its last local time type rather than on guessed rules (and fails the calendar tests).
std::optional<posix_rule> parse_rule(std::string_view text) {
    rule_reader r(text);
    posix_rule rule;
    std::int32_t offset = 0;
    if (!r.name() || !r.clock(offset, 24)) return std::nullopt;
    rule.std_utoff = -offset;  // POSIX offsets count hours west of Greenwich
    if (r.done()) return rule;
    if (!r.name()) return std::nullopt;
    rule.has_dst = true;
    rule.dst_utoff = rule.std_utoff + 3600;
    if (r.peek() != ',') {
        if (!r.clock(offset, 24)) return std::nullopt;
        rule.dst_utoff = -offset;
    }
    if (!r.expect(',') || !r.date(rule.start) || !r.expect(',') || !r.date(rule.end) || !r.done())
        return std::nullopt;
    return rule;
}

// Seconds since the epoch, read on the local clock, at which the rule date falls in `year`.
std::int64_t local_seconds(const rule_date& d, std::int64_t year) {
    std::int64_t days = 0;
    switch (d.form) {
        case rule_date::kind::julian_no_leap:
            days = civil::days_from_civil(year, 1, 1) + d.day - 1 + (civil::is_leap(year) && d.day >= 60 ? 1 : 0);
            break;
        case rule_date::kind::zero_based:
            days = civil::days_from_civil(year, 1, 1) + d.day;
            break;
        case rule_date::kind::month_week_day: {
            const std::int64_t first = civil::days_from_civil(year, d.month, 1);
            std::int64_t day = first + civil::floor_mod(d.weekday - static_cast<int>(civil::weekday_from_days(first)), 7);
            day += 7 * (d.week - 1);
            const std::int64_t last = first + civil::last_day_of_month(year, d.month) - 1;
            while (day > last) day -= 7;  // week 5 means the last such weekday of the month
            days = day;
            break;
        }
    }
    return days * seconds_per_day + d.time;
}

std::int32_t rule_offset_at(const posix_rule& rule, std::int64_t t) {
    if (!rule.has_dst) return rule.std_utoff;
    const std::int64_t year = civil::civil_from_days(civil::floor_div(t + rule.std_utoff, seconds_per_day)).year;
    // The latest change at or before t among the neighbouring years decides. A change into daylight time is read
    // on the standard clock, a change back on the daylight clock. When the two coincide (daylight time all year),
    // the change into daylight time wins.
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    bool dst = false;
    for (std::int64_t y = year - 1; y <= year + 1; ++y) {
        const std::int64_t end = local_seconds(rule.end, y) - rule.dst_utoff;
        const std::int64_t start = local_seconds(rule.start, y) - rule.std_utoff;
        if (end <= t && end > latest) {
            latest = end;
            dst = false;
        }
        if (start <= t && start >= latest) {
            latest = start;
            dst = true;
        }
    }
    return dst ? rule.dst_utoff : rule.std_utoff;
}

// Footers parsed once, on first use.
struct footers {
    std::vector<std::optional<posix_rule>> rules;
    footers() {
        rules.reserve(db.zones.size());
        for (const auto& z : db.zones) rules.push_back(parse_rule(z.footer));
    }
};

const std::optional<posix_rule>& footer_of(std::uint16_t zone) {
    static const footers all;
    return all.rules[zone];
}

std::span<const std::int64_t> times_of(const zone_rules& z) {
    return db.transition_times.subspan(z.first_transition, z.transition_count);
}

std::int32_t type_offset(const zone_rules& z, std::size_t type) { return db.types[z.first_type + type].utoff; }

// The largest distance between a wall clock and UTC that any rule (including local mean times and POSIX rules
// with daylight time) can produce, with room to spare.
constexpr std::int64_t widest_offset = 26 * 3600;

}  // namespace

const zone_name* find(std::string_view name) noexcept {
    const auto mask = static_cast<std::uint32_t>(db.name_slots.size() - 1);
    for (std::uint32_t s = name_hash(name) & mask;; s = (s + 1) & mask) {
        const std::uint16_t entry = db.name_slots[s];
        if (entry == 0) return nullptr;
        if (db.names[entry - 1u].name == name) return &db.names[entry - 1u];
    }
}

std::optional<std::int32_t> posix_rule_offset(std::string_view rule, std::int64_t t) noexcept {
    const auto parsed = parse_rule(rule);
    if (!parsed) return std::nullopt;
    return rule_offset_at(*parsed, t);
}

bool rule_understood(std::uint16_t zone) noexcept { return footer_of(zone).has_value(); }

std::int32_t offset_at(std::uint16_t zone, std::int64_t t) noexcept {
    const zone_rules& z = db.zones[zone];
    const auto times = times_of(z);
    if (times.empty() || t > times.back()) {
        if (const auto& rule = footer_of(zone)) return rule_offset_at(*rule, t);
        const std::size_t last = times.empty() ? 0 : db.transition_types[z.first_transition + times.size() - 1];
        return type_offset(z, last);
    }
    const auto after = std::upper_bound(times.begin(), times.end(), t);
    if (after == times.begin()) return type_offset(z, 0);
    const auto i = static_cast<std::size_t>(after - times.begin()) - 1;
    return type_offset(z, db.transition_types[z.first_transition + i]);
}

local_lookup resolve(std::uint16_t zone, std::int64_t local) noexcept {
    // Every instant showing `local` lies within widest_offset of it, so the offsets in force anywhere in that
    // window are the only candidates: an offset o gives the instant local - o if o is in force then.
    const zone_rules& z = db.zones[zone];
    const auto times = times_of(z);
    const std::int64_t from = local - widest_offset;
    const std::int64_t to = local + widest_offset;

    std::array<std::int32_t, 16> candidates{};
    std::size_t n = 0;
    const auto add = [&](std::int32_t o) {
        if (n < candidates.size() && std::find(candidates.begin(), candidates.begin() + n, o) == candidates.begin() + n)
            candidates[n++] = o;
    };
    add(offset_at(zone, from));
    for (auto it = std::upper_bound(times.begin(), times.end(), from); it != times.end() && *it <= to; ++it)
        add(type_offset(z, db.transition_types[z.first_transition + static_cast<std::size_t>(it - times.begin())]));
    if (times.empty() || to > times.back()) {
        if (const auto& rule = footer_of(zone)) {
            add(rule->std_utoff);
            if (rule->has_dst) add(rule->dst_utoff);
        }
    }

    local_lookup found;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t t = local - candidates[i];
        if (offset_at(zone, t) != candidates[i]) continue;
        found.earliest = found.count == 0 ? t : std::min(found.earliest, t);
        ++found.count;
    }
    return found;
}

}  // namespace tavro::core::detail::tzdb
