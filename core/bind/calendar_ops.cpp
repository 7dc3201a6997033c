// The business calendar at the boundary. Arguments are checked in order and the first bad one decides: the
// zone is looked up before the date is read, the date parsed before the hour is read.

#include <variant>

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/calendar.hpp"

namespace tavro::core::bind {

namespace {

template <class T>
T take(outcome<T> result) {
    if (auto* r = std::get_if<refusal>(&result)) throw refusal_error(r->message);
    return std::move(std::get<T>(result));
}

time_zone read_zone(value_ref v) { return take(find_time_zone(read_text(v))); }
business_day read_day(value_ref v) { return take(parse_business_day(read_text(v))); }
instant read_instant(value_ref v) { return instant(std::chrono::milliseconds(read_whole(v, int_range::safe64))); }
std::uint32_t read_u32(value_ref v) { return static_cast<std::uint32_t>(read_whole(v, int_range::u32)); }

void local_instant_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto zone = read_zone(a.next());
    const auto date = read_day(a.next());
    const auto hour = read_u32(a.next());
    const auto minute = read_u32(a.next());
    out.amount(local_instant(zone, date, hour, minute).time_since_epoch().count());
}

void local_parts_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto zone = read_zone(a.next());
    const auto parts = take(local_parts(zone, read_instant(a.next())));
    out.begin_record();
    out.field("date");
    out.text(to_string(parts.date));
    out.field("hour");
    out.integer(parts.hour);
    out.field("minute");
    out.integer(parts.minute);
    out.end_record();
}

void business_date_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto zone = read_zone(a.next());
    out.text(to_string(take(business_date(zone, read_instant(a.next())))));
}

void day_bounds_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto zone = read_zone(a.next());
    const auto bounds = day_bounds(zone, read_day(a.next()));
    out.begin_list();
    out.integer(bounds[0].time_since_epoch().count());
    out.integer(bounds[1].time_since_epoch().count());
    out.end_list();
}

void week_start_op(const args& in, writer& out) {
    auto a = in.walk();
    out.text(to_string(week_start(read_day(a.next()))));
}

const op_registrar registered{{
    {"local_instant", &local_instant_op},
    {"local_parts", &local_parts_op},
    {"business_date", &business_date_op},
    {"day_bounds", &day_bounds_op},
    {"week_start", &week_start_op},
}};

}  // namespace

}  // namespace tavro::core::bind
