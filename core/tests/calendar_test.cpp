/*
 * Tests the calendar layer: the bundled time-zone database and its POSIX rule reader, reading
 * instants as local dates and clock times, turning local dates and times back into instants, day
 * bounds, week starts, date parsing, refusal messages, and business days shifted by a cut-over
 * given in minutes after midnight. The helpers at the top build epoch milliseconds from UTC fields
 * and unwrap outcome variants, so each test compares plain numbers or strings. An outcome holds
 * either a value or a refusal: ok reports a refusal as a failure before extracting the value, and
 * refused returns the message or "(accepted)". Several tests loop over every zone name, so they
 * run against the whole database listing.
 */
#include "tavro/core/calendar.hpp"

#include <gtest/gtest.h>

#include "../src/tzdb.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

namespace tavro::core {
namespace {

constexpr std::int64_t hour_ms = 3'600'000;
// A fixed 24-hour day, right for UTC day counts; local days in tests are checked against it or
// against 23 and 25 hours.
constexpr std::int64_t day_ms = 24 * hour_ms;

// Epoch milliseconds of a UTC date and time.
std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    const business_day day{y, static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d)};
    // Day count times day_ms plus the clock time; the 60LL makes the clock part 64-bit. Example:
    // 02:30:15 adds (150 × 60 + 15) × 1000 = 9,015,000 ms.
    return days_since_epoch(day) * day_ms + ((h * 60LL + mi) * 60 + s) * 1000;
}

instant at(std::int64_t ms) { return instant(std::chrono::milliseconds(ms)); }
// Reads the raw tick count, so it matches utc only while instant ticks in milliseconds.
std::int64_t ms(instant i) { return i.time_since_epoch().count(); }

template <class T>
const T& ok(const outcome<T>& o) {
    // ADD_FAILURE does not stop the test, so the std::get below then throws on a refusal; the
    // failure line carries the refusal text first.
    if (const auto* r = std::get_if<refusal>(&o)) ADD_FAILURE() << "refused: " << r->message;
    // Returns a reference into the outcome, so callers keep the outcome in a named local (as the
    // helpers below do) rather than passing a temporary they still need.
    return std::get<T>(o);
}

template <class T>
std::string refused(const outcome<T>& o) {
    const auto* r = std::get_if<refusal>(&o);
    // Giving a fixed text on success makes an expected-refusal check print a readable mismatch
    // instead of crashing.
    return r ? r->message : std::string("(accepted)");
}

std::int64_t instant_of(std::string_view zone, std::string_view date, std::uint32_t h, std::uint32_t m) {
    const auto found = local_instant(zone, date, h, m);
    return ms(ok(found));
}

std::string clock_of(std::string_view zone, std::int64_t t) {
    const auto parts = local_parts(zone, at(t));
    const auto& c = ok(parts);
    char hm[16];
    // The unsigned{} casts widen the byte-sized fields to match %u; seconds are left out, giving
    // text such as "2025-03-07 10:14".
    std::snprintf(hm, sizeof hm, " %02u:%02u", unsigned{c.hour}, unsigned{c.minute});
    return to_string(c.date) + hm;
}

std::array<std::int64_t, 2> bounds_of(std::string_view zone, std::string_view date) {
    const auto bounds = day_bounds(zone, date);
    const auto& b = ok(bounds);
    // Element 0 is the first instant of the day and element 1 the first instant of the next, as
    // the spring check on 2025-04-24 relies on.
    return {ms(b[0]), ms(b[1])};
}

// ---- the database ------------------------------------------------------------------------------------------

TEST(TzDatabase, CarriesEveryCanonicalAndLinkNameSortedAndFindsThemExactly) {
    const auto names = tz_names();
    // Pins the size of the bundled listing, so changing the zone data means updating this count.
    EXPECT_EQ(names.size(), 597u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Every listed name, canonical or link, must be found by the exact lookup.
    for (const auto name : names) EXPECT_TRUE(is_known_zone(name)) << name;
    for (const char* name : {"Africa/Cairo", "Egypt", "UTC", "Zulu", "US/Pacific", "Etc/GMT+1", "Asia/Riyadh"})
        EXPECT_TRUE(is_known_zone(name)) << name;
    // Lookup is exact and case-sensitive: wrong case, a trailing space, abbreviations, numeric
    // offsets, directory prefixes and a bare region are all refused.
    for (const char* name : {"africa/cairo", "Africa/Cairo ", "", "EEST", "+02:00", "Factory", "posix/Africa/Cairo",
                             "right/UTC", "Africa"})
        EXPECT_FALSE(is_known_zone(name)) << name;
    EXPECT_FALSE(tz_release().empty());
}

TEST(TzDatabase, ZoneKeepsItsNameAfterTheCallersTextIsGone) {
    // The name lives on the heap and is freed at the reset below, so the zone's name must not be a
    // view into the caller's text.
    auto text = std::make_unique<std::string>("Asia/Riyadh");
    const auto zone = std::get<time_zone>(find_time_zone(*text));
    text.reset();
    EXPECT_EQ(zone.name(), "Asia/Riyadh");
}

TEST(TzDatabase, LinksFollowTheirZone) {
    // Winter, summer, a past date and one beyond the listed transitions; the link must match its
    // target at each.
    for (const auto t : {utc(2025, 1, 15, 12), utc(2025, 7, 15, 12), utc(1995, 5, 1), utc(2150, 8, 1)})
        EXPECT_EQ(clock_of("Egypt", t), clock_of("Africa/Cairo", t));
}

// Past a zone's last listed transition its POSIX TZ rule decides; every rule in the table must be understood.
TEST(TzDatabase, EveryZoneRuleIsUnderstood) {
    // The index is 16-bit, matching the rule_understood parameter; on failure the zone's footer,
    // its rule text, is printed.
    for (std::uint16_t z = 0; z < detail::tzdb::db.zones.size(); ++z)
        EXPECT_TRUE(detail::tzdb::rule_understood(z)) << detail::tzdb::db.zones[z].footer;
}

TEST(PosixRule, FormsOfTheRuleText) {
    struct row {
        const char* rule;
        std::int64_t at_ms;
        std::int32_t offset;
    };
    // Offsets are seconds east of UTC while the rule text counts hours west, so "EST5" gives −5 ×
    // 3600; names in angle brackets may hold signs and digits.
    const row rows[] = {
        {"EST5EDT,M3.2.0,M11.1.0", utc(2030, 7, 1), -4 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2030, 1, 1), -5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2030, 3, 10, 7) - 1000, -5 * 3600},  // 02:00 EST on the second Sunday
        {"EST5EDT,M3.2.0,M11.1.0", utc(2030, 3, 10, 7), -4 * 3600},
        {"EST5EDT,0/0,J365/25", utc(2030, 1, 1, 3), -4 * 3600},  // daylight time all year
        {"EST5EDT,0/0,J365/25", utc(2030, 12, 31, 23), -4 * 3600},
        {"XXX0YYY,J60/0,J300/0", utc(2024, 2, 29, 12), 0},  // Jn never counts 29 February: J60 is 1 March
        {"XXX0YYY,J60/0,J300/0", utc(2024, 3, 1, 12), 3600},
        {"XXX0YYY,59/0,300/0", utc(2024, 2, 29, 12), 3600},  // n counts from 0 and includes 29 February
        {"XXX0YYY,59/0,300/0", utc(2025, 2, 28, 12), 0},
        {"XXX0YYY,59/0,300/0", utc(2025, 3, 1, 12), 3600},
        {"<+02>-2<+03>,M3.4.4/50,M10.4.4/50", utc(2030, 3, 30) - 1000, 2 * 3600},  // 50 hours after Thursday
        {"<+02>-2<+03>,M3.4.4/50,M10.4.4/50", utc(2030, 3, 30), 3 * 3600},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", utc(2030, 3, 31, 1) - 1000, -3 * 3600},  // negative times
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", utc(2030, 3, 31, 1), -2 * 3600},
        {"IST-1GMT0,M10.5.0,M3.5.0/1", utc(2030, 7, 1), 3600},  // daylight time below standard time
        {"IST-1GMT0,M10.5.0,M3.5.0/1", utc(2030, 1, 1), 0},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", utc(2030, 12, 31, 13), 13 * 3600},  // southern summer over new year
        {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", utc(2030, 1, 1), 13 * 3600 + 45 * 60},
        {"<+0530>-5:30", utc(2030, 1, 1), 5 * 3600 + 30 * 60},
        {"<-00>0", utc(2030, 1, 1), 0},
    };
    for (const auto& r : rows) {
        // The rule reader takes whole seconds, so the millisecond instants are divided by 1000.
        const auto offset = detail::tzdb::posix_rule_offset(r.rule, r.at_ms / 1000);
        // ASSERT ends the test before an empty optional would be dereferenced.
        ASSERT_TRUE(offset.has_value()) << r.rule;
        EXPECT_EQ(*offset, r.offset) << r.rule << " at " << r.at_ms;
    }
    // Each text is malformed: empty, a daylight name without both transition rules, a name shorter
    // than three letters, an unclosed bracket, no offset, month 13, a transition time of 168
    // hours, Julian day 0, trailing text.
    for (const char* bad : {"", "EET-2EEST", "EET-2EEST,M4.5.5/0", "E-2", "<+02-2", "EET", "EET-2EEST,M13.1.0,M10.5.0",
                            "EET-2EEST,M3.5.0/168,M10.5.0", "EET-2EEST,J0,J300", "EET-2EEST,M3.5.0,M10.5.0x"})
        EXPECT_FALSE(detail::tzdb::posix_rule_offset(bad, 0).has_value()) << bad;
}

// ---- reading instants --------------------------------------------------------------------------------------

TEST(BusinessDate, TurnsOverAtLocalMidnight) {
    // Cairo is on UTC+2 in March: 22:30 UTC is 00:30 on the 7th, and 1 ms before 22:00 UTC is
    // still the 6th.
    EXPECT_EQ(to_string(ok(business_date("Africa/Cairo", at(utc(2025, 3, 6, 22, 30))))), "2025-03-07");
    EXPECT_EQ(to_string(ok(business_date("Africa/Cairo", at(utc(2025, 3, 6, 22) - 1)))), "2025-03-06");
    // New York is on UTC−5 then, so 04:59 UTC reads as 23:59 on the 6th.
    EXPECT_EQ(to_string(ok(business_date("America/New_York", at(utc(2025, 3, 7, 4, 59))))), "2025-03-06");
}

TEST(LocalParts, DropsSecondsAndUsesTheOffsetInForce) {
    struct row {
        const char* zone;
        std::int64_t t;
        const char* expected;
    };
    const row rows[] = {
        {"Africa/Cairo", utc(2025, 3, 7, 8, 14) + 59'999, "2025-03-07 10:14"},  // 59.999 s past 10:14
        {"Africa/Cairo", utc(2025, 7, 1, 12), "2025-07-01 15:00"},             // summer time
        {"UTC", -1, "1969-12-31 23:59"},                                       // before the epoch, floored
        {"Asia/Kolkata", utc(2025, 1, 1), "2025-01-01 05:30"},
        {"Asia/Kathmandu", utc(2025, 1, 1), "2025-01-01 05:45"},
        {"Europe/Dublin", utc(2025, 1, 10, 12), "2025-01-10 12:00"},  // daylight saving below standard time
        {"Europe/Dublin", utc(2025, 7, 10, 12), "2025-07-10 13:00"},
        {"Africa/Cairo", utc(1890, 1, 1), "1890-01-01 02:05"},          // local mean time, +2:05:09
        {"America/New_York", utc(2100, 7, 1, 12), "2100-07-01 08:00"},  // past the last listed transition
        {"Australia/Sydney", utc(2100, 1, 1), "2100-01-01 11:00"},
        {"Africa/Cairo", utc(3000, 4, 26, 12), "3000-04-26 15:00"},  // 3000-04-25 is the last Friday of April
        {"Etc/GMT+1", utc(2025, 1, 1), "2024-12-31 23:00"},
    };
    // Each row's instant is turned into local date and minute text and compared exactly.
    for (const auto& r : rows) EXPECT_EQ(clock_of(r.zone, r.t), r.expected) << r.zone << " " << r.t;
}

TEST(LocalParts, AcceptsTheWholeCalendarRangeAndNoMore) {
    // The first accepted instant is midnight UTC at the start of year −262143.
    const std::int64_t first = utc(-262143, 1, 1);
    // The last accepted instant is 1 ms before year 262143, which reads as 262142-12-31 23:59.
    const std::int64_t last = utc(262143, 1, 1) - 1;
    EXPECT_EQ(clock_of("UTC", first), "-262143-01-01 00:00");
    EXPECT_EQ(clock_of("UTC", last), "262142-12-31 23:59");
    // One millisecond outside either end is refused with the same message, whether read as local
    // parts or as a business date.
    EXPECT_EQ(refused(local_parts("UTC", at(first - 1))), "epoch milliseconds out of range");
    EXPECT_EQ(refused(business_date("Africa/Cairo", at(last + 1))), "epoch milliseconds out of range");
    // 2^53 − 1 lies far past the range and is refused the same way.
    EXPECT_EQ(refused(local_parts("UTC", at(9'007'199'254'740'991))), "epoch milliseconds out of range");
    // The zone is read first.
    EXPECT_EQ(refused(local_parts("africa/cairo", at(last + 1))), "unknown time zone, or one this build leaves out");
}

// ---- wall-clock times to instants: Cairo 2025 jumps from 00:00 to 01:00 on 25 April and goes back from 24:00
// to 23:00 on 30 October --------------------------------------------------------------------------------------

TEST(LocalInstant, OrdinaryTimesHour24AndMinuteOverflow) {
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-03-07", 0, 0), utc(2025, 3, 6, 22));
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-03-07", 9, 30), utc(2025, 3, 7, 7, 30));
    // Minutes past 59 carry into hours: 0 h 90 min is 01:30 local, 23:30 UTC the day before.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-03-07", 0, 90), utc(2025, 3, 6, 23, 30));
    // Hour 24 is the next day's midnight.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-03-07", 24, 0), instant_of("Africa/Cairo", "2025-03-08", 0, 0));
    // 48 hours on 31 December is midnight on 2 January, 22:00 UTC on the 1st.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-12-31", 48, 0), utc(2026, 1, 1, 22));
    // An unpadded date is accepted and the result falls on a whole minute.
    EXPECT_EQ(instant_of("UTC", "2025-3-7", 0, 0) % 60'000, 0);
}

TEST(LocalInstant, TimeInsideTheSpringGapMovesForwardByTheGap) {
    // 00:00 lies in the hour-long gap, so it is moved forward one hour to 01:00 under UTC+3, which
    // is 22:00 UTC.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-04-25", 0, 0), utc(2025, 4, 24, 22));  // shown as 01:00
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-04-25", 0, 30), utc(2025, 4, 24, 22, 30));  // shown as 01:30
    EXPECT_EQ(clock_of("Africa/Cairo", utc(2025, 4, 24, 22, 30)), "2025-04-25 01:30");
    // 01:00 itself, the first real minute after the gap, gives the same instant as 00:00.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-04-25", 1, 0), utc(2025, 4, 24, 22));
    // 24:30 on the 24th is 00:30 on the 25th, inside the gap, so it becomes 01:30 under UTC+3.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-04-24", 24, 30), utc(2025, 4, 24, 22, 30));
    // A two-hour gap (Troll: 01:00 to 03:00 UTC+2) and a half-hour one (Lord Howe: 02:00 to 02:30).
    EXPECT_EQ(instant_of("Antarctica/Troll", "2025-03-30", 1, 30), utc(2025, 3, 30, 1, 30));
    EXPECT_EQ(clock_of("Antarctica/Troll", utc(2025, 3, 30, 1, 30)), "2025-03-30 03:30");
    // 02:10 falls in the half-hour gap, moves to 02:40 under UTC+11, 15:40 UTC the day before.
    EXPECT_EQ(instant_of("Australia/Lord_Howe", "2025-10-05", 2, 10), utc(2025, 10, 4, 15, 40));
    // London's 01:30 falls in the 01:00 to 02:00 gap; it becomes 02:30 BST, which is 01:30 UTC.
    EXPECT_EQ(instant_of("Europe/London", "2025-03-30", 1, 30), utc(2025, 3, 30, 1, 30));
}

TEST(LocalInstant, RepeatedHourGivesTheEarlierInstant) {
    // 23:30 happens twice; the earlier reading is under UTC+3, 20:30 UTC, while the later one is
    // an hour on.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-10-30", 23, 30), utc(2025, 10, 30, 20, 30));  // the +3 one
    EXPECT_EQ(clock_of("Africa/Cairo", utc(2025, 10, 30, 21, 30)), "2025-10-30 23:30");      // the +2 one
    // 24:00 comes after the repeated hour, so it is read under UTC+2: 22:00 UTC.
    EXPECT_EQ(instant_of("Africa/Cairo", "2025-10-30", 24, 0), utc(2025, 10, 30, 22));
    // 01:30 is taken under EDT (UTC−4), the earlier of the two readings: 05:30 UTC.
    EXPECT_EQ(instant_of("America/New_York", "2025-11-02", 1, 30), utc(2025, 11, 2, 5, 30));
    // The first 01:30 is under Dublin's summer offset of +1: 00:30 UTC.
    EXPECT_EQ(instant_of("Europe/Dublin", "2025-10-26", 1, 30), utc(2025, 10, 26, 0, 30));
}

TEST(LocalInstant, GapWiderThanTheSearchIsReadAsUtc) {
    // Samoa skipped 30 December 2011 entirely, moving from UTC-10 to UTC+14.
    EXPECT_EQ(instant_of("Pacific/Apia", "2011-12-30", 12, 0), utc(2011, 12, 30, 12));
    // Midnight on the 31st is under UTC+14: 10:00 UTC on the 30th.
    EXPECT_EQ(instant_of("Pacific/Apia", "2011-12-31", 0, 0), utc(2011, 12, 30, 10));
}

TEST(LocalInstant, TimeBeyondTheCalendarFallsBackToMidnight) {
    // 24:00 on the last calendar day would land in year 262143, outside the range, so the result
    // falls back to that day's midnight.
    EXPECT_EQ(instant_of("UTC", "262142-12-31", 24, 0), utc(262142, 12, 31));
    // The largest 32-bit hour and minute together also overflow the range and fall back the same
    // way.
    EXPECT_EQ(instant_of("UTC", "262142-12-31", 4'294'967'295u, 4'294'967'295u), utc(262142, 12, 31));
    EXPECT_EQ(instant_of("UTC", "262142-12-31", 23, 59), utc(262142, 12, 31, 23, 59));
    EXPECT_EQ(instant_of("UTC", "2025-01-01", 4'294'967'295u, 0), utc(2025, 1, 1));  // 490,000 years on
    // A million hours plus the largest 32-bit minute count stays inside the range, so the sum is
    // kept exactly, with no wrap.
    EXPECT_EQ(instant_of("UTC", "2025-01-01", 1'000'000, 4'294'967'295u),
              utc(2025, 1, 1) + 1'000'000 * hour_ms + 4'294'967'295LL * 60'000);
}

// ---- days --------------------------------------------------------------------------------------------------

TEST(DayBounds, OrdinaryShortAndLongDays) {
    const auto ordinary = bounds_of("Africa/Cairo", "2025-03-07");
    EXPECT_EQ(ordinary[0], utc(2025, 3, 6, 22));
    // An ordinary day is exactly 24 hours long.
    EXPECT_EQ(ordinary[1] - ordinary[0], day_ms);

    const auto spring = bounds_of("Africa/Cairo", "2025-04-25");  // starts at 01:00 local
    EXPECT_EQ(spring[0], utc(2025, 4, 24, 22));
    // The spring day loses the skipped hour, and the day before ends exactly where it starts.
    EXPECT_EQ(spring[1] - spring[0], 23 * hour_ms);
    EXPECT_EQ(bounds_of("Africa/Cairo", "2025-04-24")[1], spring[0]);

    const auto autumn = bounds_of("Africa/Cairo", "2025-10-30");
    // The autumn day starts at midnight under UTC+3 (21:00 UTC on the 29th) and ends at midnight
    // under UTC+2, giving 25 hours.
    EXPECT_EQ(autumn[0], utc(2025, 10, 29, 21));
    EXPECT_EQ(autumn[1], utc(2025, 10, 30, 22));
    EXPECT_EQ(autumn[1] - autumn[0], 25 * hour_ms);

    // Clocks that jump at midnight elsewhere: Havana 00:00 to 01:00, Santiago 24:00 to 01:00.
    EXPECT_EQ(bounds_of("America/Havana", "2025-03-09")[0], utc(2025, 3, 9, 5));
    // The day starts at 01:00 under UTC−3, which is 04:00 UTC.
    EXPECT_EQ(bounds_of("America/Santiago", "2025-09-07")[0], utc(2025, 9, 7, 4));
}

TEST(DayBounds, DayWithNoProbeOnTheClockStartsAtMidnightUtc) {
    const auto skipped = bounds_of("Pacific/Apia", "2011-12-30");
    // With no local reading available, the day starts at midnight UTC and ends at the next day's
    // start, 10:00 UTC, as with the instant read for midnight on the 31st.
    EXPECT_EQ(skipped[0], utc(2011, 12, 30));
    EXPECT_EQ(skipped[1], utc(2011, 12, 30, 10));
}

TEST(DayBounds, LastDayOfTheCalendarEndsAtTheNextMidnight) {
    const auto last = bounds_of("UTC", "262142-12-31");
    // The day still lasts 24 hours, though the following date is refused when parsed.
    EXPECT_EQ(last[1] - last[0], day_ms);
}

TEST(WeekStart, StepsBackToSaturday) {
    struct row {
        const char* date;
        const char* saturday;
    };
    const row rows[] = {
        {"2025-03-08", "2025-03-08"},  // Saturday
        {"2025-03-09", "2025-03-08"},  // Sunday
        {"2025-03-14", "2025-03-08"},  // Friday
        {"2025-03-13", "2025-03-08"},  // Thursday
        {"2025-1-2", "2024-12-28"},    // across a year, unpadded
        {"1970-01-01", "1969-12-27"},
        {"0-1-1", "0000-01-01"},     // a Saturday
        {"0-1-2", "0000-01-01"},
    };
    // Each date must map to the Saturday on or before it, written padded.
    for (const auto& r : rows) EXPECT_EQ(to_string(ok(week_start(r.date))), r.saturday) << r.date;
}

TEST(BusinessDay, ReadsUnpaddedSignedNumbersOfRealDays) {
    struct row {
        const char* text;
        const char* written;  // nullptr: refused
    };
    // Each field may carry a plus sign and leading zeros; minus, spaces, other separators, hex,
    // the wrong number of fields, days a month lacks and years past 262142 are refused.
    const row rows[] = {
        {"2025-03-07", "2025-03-07"},
        {"2025-3-7", "2025-03-07"},
        {"+2025-+3-+07", "2025-03-07"},
        {"0002025-003-007", "2025-03-07"},
        {"2024-02-29", "2024-02-29"},
        {"2000-02-29", "2000-02-29"},
        {"0-1-1", "0000-01-01"},
        {"262142-12-31", "262142-12-31"},
        {"2025-02-29", nullptr},
        {"1900-02-29", nullptr},
        {"2025-04-31", nullptr},
        {"2025-00-10", nullptr},
        {"2025-13-01", nullptr},
        {"2025-01-00", nullptr},
        {"262143-01-01", nullptr},
        {"4294967296-01-01", nullptr},
        {"-2025-03-07", nullptr},
        {"2025-03-07 ", nullptr},
        {" 2025-03-07", nullptr},
        {"2025/03/07", nullptr},
        {"2025-03", nullptr},
        {"2025-03-07-01", nullptr},
        {"2025--03-07", nullptr},
        {"++2025-03-07", nullptr},
        {"2025-+-07", nullptr},
        {"2025-0x3-07", nullptr},
        {"", nullptr},
    };
    for (const auto& r : rows) {
        const auto read = parse_business_day(r.text);
        if (r.written)
            EXPECT_EQ(to_string(ok(read)), r.written) << r.text;
        else
            EXPECT_EQ(refused(read), "expected a YYYY-MM-DD date") << r.text;
    }
}

TEST(Refusals, ZoneIsCheckedBeforeTheDate) {
    const std::string unknown = "unknown time zone, or one this build leaves out";
    // Both zone and date are bad here, and the zone message wins.
    EXPECT_EQ(refused(local_instant("africa/cairo", "2025-02-29", 0, 0)), unknown);
    EXPECT_EQ(refused(day_bounds("Cairo", "bad")), unknown);
    EXPECT_EQ(refused(business_date("EEST", at(0))), unknown);
    // With a known zone, the impossible date is what gets refused.
    EXPECT_EQ(refused(local_instant("Africa/Cairo", "2025-02-29", 0, 0)), "expected a YYYY-MM-DD date");
    EXPECT_EQ(refused(day_bounds("Africa/Cairo", "2025-02-29")), "expected a YYYY-MM-DD date");
    EXPECT_EQ(refused(week_start("2025-02-29")), "expected a YYYY-MM-DD date");
}

}  // namespace
}  // namespace tavro::core

// ---- business days that start after midnight ---------------------------------------------------------------
namespace tavro::core {
namespace {

// std::get throws on a refusal, so this is used only with names known to exist.
time_zone zone_named(std::string_view name) { return std::get<time_zone>(find_time_zone(name)); }

business_day day_named(std::string_view text) { return std::get<business_day>(parse_business_day(text)); }

std::array<std::int64_t, 2> cut_bounds(std::string_view zone, std::string_view date, std::uint32_t cutover) {
    // Uses the overload taking a zone object and a parsed day, as the cut-over forms require.
    const auto b = day_bounds_cut(zone_named(zone), day_named(date), cutover);
    const auto& v = ok(b);
    return {ms(v[0]), ms(v[1])};
}

std::string cut_date(std::string_view zone, std::int64_t t, std::uint32_t cutover) {
    return to_string(ok(business_date_cut(zone_named(zone), at(t), cutover)));
}

TEST(CutOver, ZeroIsThePlainCalendarInEveryZone) {
    // Every zone, a day every 11 days from 1890 to 2045 (the probes' odd days included: Kathmandu 1986-01-01
    // starts at 00:30, Cordoba 1991-10-20 at 00:00 UTC), and instants around each start.
    const std::int64_t first = days_since_epoch({1890, 1, 1});
    const std::int64_t last = days_since_epoch({2045, 1, 1});
    std::vector<std::int64_t> days;
    // One day in eleven across the span, so the probes drift over weekdays and months.
    for (std::int64_t d = first; d < last; d += 11) days.push_back(d);
    for (const auto* special : {"1986-01-01", "1991-10-20", "2011-12-30"})
        days.push_back(days_since_epoch(day_named(special)));
    for (const auto name : tz_names()) {
        const auto zone = zone_named(name);
        for (const auto d : days) {
            const auto day = day_from_epoch_days(d);
            const auto plain = day_bounds(zone, day);
            // With a zero cut-over, the bounds must equal the plain calendar's for each zone and
            // day.
            ASSERT_EQ(ok(day_bounds_cut(zone, day, 0)), plain) << name << ' ' << to_string(day);
            // Just before the day's start, at it and five hours in, each instant must get the
            // plain business date.
            for (const auto t : {ms(plain[0]) - 1, ms(plain[0]), ms(plain[0]) + 5 * hour_ms})
                ASSERT_EQ(ok(business_date_cut(zone, at(t), 0)), ok(business_date(zone, at(t)))) << name << ' ' << t;
        }
    }
    EXPECT_EQ(cut_bounds("Asia/Kathmandu", "1986-01-01", 0)[0], bounds_of("Asia/Kathmandu", "1986-01-01")[0]);
    // On this day local 00:00 is read to a different instant, so the zero cut-over follows
    // day_bounds, not a local_instant of midnight.
    EXPECT_NE(cut_bounds("Asia/Kathmandu", "1986-01-01", 0)[0], instant_of("Asia/Kathmandu", "1986-01-01", 0, 0));
    // Cordoba's day starts at midnight UTC, like the skipped Apia day.
    EXPECT_EQ(cut_bounds("America/Argentina/Cordoba", "1991-10-20", 0)[0], utc(1991, 10, 20));
}

TEST(CutOver, DaysAreContiguousAndEachInstantFallsInTheDayThatHoldsIt) {
    // Every zone, days every 31 days from 1900 to 2040 and the cut-overs 00:01, 02:30 and 05:59.
    for (const auto name : tz_names()) {
        const auto zone = zone_named(name);
        for (std::int64_t d = days_since_epoch({1900, 1, 1}); d < days_since_epoch({2040, 1, 1}); d += 31) {
            // Cut-overs in minutes: 00:01, 02:30 and 05:59.
            for (const std::uint32_t cutover : {1U, 150U, 359U}) {
                const auto day = day_from_epoch_days(d);
                const auto b = ok(day_bounds_cut(zone, day, cutover));
                // Each day starts exactly where the previous one ends, leaving no gap or overlap.
                ASSERT_EQ(b[0], ok(day_bounds_cut(zone, day_from_epoch_days(d - 1), cutover))[1]) << name;
                // The start equals local_instant with 0 hours and the cut-over as minutes, relying
                // on minute overflow to reach the hour.
                ASSERT_EQ(b[0], local_instant(zone, day, 0, cutover)) << name;
                // An empty day has no instant inside it to check.
                if (b[1] <= b[0]) continue;  // an empty day (a clock that went back by most of a day)
                ASSERT_EQ(ok(business_date_cut(zone, b[0], cutover)), day) << name << ' ' << to_string(day);
                // The last millisecond of the day must still map back to it.
                ASSERT_EQ(ok(business_date_cut(zone, b[1] - std::chrono::milliseconds(1), cutover)), day)
                    << name << ' ' << to_string(day);
            }
        }
    }
}

TEST(CutOver, NightServiceCountsOnTheDayItStarted) {
    // Cairo on UTC+2, a 03:00 cut-over: 23:30 and 01:30 are one business day, 03:00 starts the next.
    EXPECT_EQ(cut_date("Africa/Cairo", utc(2025, 3, 6, 21, 30), 180), "2025-03-06");
    EXPECT_EQ(cut_date("Africa/Cairo", utc(2025, 3, 6, 23, 30), 180), "2025-03-06");
    EXPECT_EQ(cut_date("Africa/Cairo", utc(2025, 3, 7, 0, 59, 59), 180), "2025-03-06");
    EXPECT_EQ(cut_date("Africa/Cairo", utc(2025, 3, 7, 1), 180), "2025-03-07");
    EXPECT_EQ(cut_bounds("Africa/Cairo", "2025-03-07", 180), (std::array{utc(2025, 3, 7, 1), utc(2025, 3, 8, 1)}));
}

TEST(CutOver, InsideASkippedOrRepeatedHour) {
    // Berlin, 2025-03-30: 02:00 → 03:00. A 02:30 cut-over is moved forward by the gap: 03:30 CEST.
    const auto spring = cut_bounds("Europe/Berlin", "2025-03-30", 150);
    // 02:30 falls in the gap and is moved to 03:30 CEST, which is 01:30 UTC.
    EXPECT_EQ(spring[0], utc(2025, 3, 30, 1, 30));
    EXPECT_EQ(cut_bounds("Europe/Berlin", "2025-03-29", 150)[1], spring[0]);
    EXPECT_EQ(spring[1] - spring[0], 23 * hour_ms);

    // Berlin, 2025-10-26: 03:00 → 02:00. A 02:30 cut-over starts at the first 02:30 (00:30Z); the second 02:15
    // (01:15Z) already belongs to the 26th, though the local date less the cut-over would say the 25th.
    const auto autumn = cut_bounds("Europe/Berlin", "2025-10-26", 150);
    // The first 02:30 is under CEST (UTC+2), which is 00:30 UTC.
    EXPECT_EQ(autumn[0], utc(2025, 10, 26, 0, 30));
    EXPECT_EQ(autumn[1] - autumn[0], 25 * hour_ms);
    // 00:29 UTC is 02:29 CEST, before the cut-over, so it is still the 25th.
    EXPECT_EQ(cut_date("Europe/Berlin", utc(2025, 10, 26, 0, 29), 150), "2025-10-25");
    EXPECT_EQ(cut_date("Europe/Berlin", utc(2025, 10, 26, 1, 15), 150), "2025-10-26");
}

TEST(CutOver, RefusesACutOverPastFiveFiftyNineAfterTheInstant) {
    const auto cairo = zone_named("Africa/Cairo");
    // 360 minutes, 06:00, is one past the largest cut-over accepted.
    EXPECT_EQ(refused(business_date_cut(cairo, at(0), 360)), "expected a whole number in range");
    EXPECT_EQ(refused(day_bounds_cut(cairo, day_named("2025-03-07"), 360)), "expected a whole number in range");
    // The instant is refused before the cut-over, even though both are out of range.
    EXPECT_EQ(refused(business_date_cut(cairo, at(9'000'000'000'000'000), 360)), "epoch milliseconds out of range");
    // The local time at epoch zero is before 05:59, so it counts on the previous calendar day.
    EXPECT_EQ(cut_date("Africa/Cairo", 0, 359), "1969-12-31");
}

}  // namespace
}  // namespace tavro::core
