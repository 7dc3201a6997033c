// The business calendar at the boundary. Arguments are checked in order and the first bad one decides: the
// zone is looked up before the date is read, the date parsed before the hour is read.

#include "bind/typed.hpp"
#include "tavro/core/calendar.hpp"

namespace tavro::core {
TAVRO_RECORD(local_clock, "LocalParts", (date, hour, minute))
}  // namespace tavro::core

namespace tavro::core::bind {

namespace {
template <class T>
T take(outcome<T> result) {
    if (auto* r = std::get_if<refusal>(&result)) throw refusal_error(r->message);
    return std::move(std::get<T>(result));
}
}  // namespace

// A zone by its exact name: a text.
template <>
struct custom_codec<time_zone> {
    static time_zone read(value_ref v) { return take(find_time_zone(read_text(v))); }
    static std::string describe(schema&, bool) { return kind_json("text"); }
};

// A business day: "YYYY-MM-DD".
template <>
struct custom_codec<business_day> {
    static business_day read(value_ref v) { return take(parse_business_day(read_text(v))); }
    static void write(writer& w, const business_day& d) { w.text(to_string(d)); }
    static std::string describe(schema&, bool) { return kind_json("text"); }
};

// An instant: whole milliseconds since the epoch.
template <>
struct custom_codec<instant> {
    static instant read(value_ref v) { return instant(std::chrono::milliseconds(read_whole(v, int_range::safe64))); }
    static void write(writer& w, const instant& t) { w.integer(t.time_since_epoch().count()); }
    static std::string describe(schema&, bool) { return kind_json("whole"); }
};

// An instant checked against the calendar's years as it is read, so that it is refused before the arguments
// after it are read (the operations over a cut-over).
struct calendar_instant {
    instant at;
};
template <>
struct custom_codec<calendar_instant> {
    static calendar_instant read(value_ref v) {
        const auto at = custom_codec<instant>::read(v);
        if (!in_calendar(at)) throw refusal_error(std::string(calendar_refusals::instant_out_of_range));
        return {at};
    }
    static std::string describe(schema&, bool) { return kind_json("whole"); }
};

namespace {

outcome<business_day> business_date_cut_op(const time_zone& zone, calendar_instant at, std::uint32_t cutover) {
    return business_date_cut(zone, at.at, cutover);
}

// A whole result that is one instant is an amount (no 2^53 check), as every other whole result.
std::int64_t local_instant_ms(const time_zone& zone, const business_day& date, std::uint32_t hour,
                              std::uint32_t minute) {
    return local_instant(zone, date, hour, minute).time_since_epoch().count();
}

const op_registrar registered{{
    op<&local_instant_ms>("local_instant", {"zone", "date", "hour", "minute"}),
    op<static_cast<outcome<local_clock> (*)(const time_zone&, instant)>(&local_parts)>("local_parts",
                                                                                       {"zone", "instant"}),
    op<static_cast<outcome<business_day> (*)(const time_zone&, instant)>(&business_date)>("business_date",
                                                                                          {"zone", "instant"}),
    op<static_cast<std::array<instant, 2> (*)(const time_zone&, const business_day&) noexcept>(&day_bounds)>(
        "day_bounds", {"zone", "date"}),
    op<static_cast<business_day (*)(const business_day&) noexcept>(&week_start)>("week_start", {"date"}),
    op<&business_date_cut_op>("business_date_cut", {"zone", "instant", "cutover_minutes"}),
    op<&day_bounds_cut>("day_bounds_cut", {"zone", "date", "cutover_minutes"}),
}};

}  // namespace

}  // namespace tavro::core::bind
