// Pay rules at the boundary. Whole numbers (salaries, start days, minutes) use the 64-bit amount range;
// fractional figures (working days, days absent, multipliers, a rung's value) become decimals by the one
// rule of decimal::from_double. A result too large for 64-bit piastres is refused, never cut short.

#include <cmath>
#include <string>

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/calendar.hpp"
#include "tavro/core/pay.hpp"

namespace tavro::core::bind {
namespace {

// These two texts name the accepted kinds inside refusal messages.
constexpr std::string_view rate_kinds = "monthly, daily or hourly";
constexpr std::string_view tier_kinds = "one of minutes, piastres, day_fraction";

// Anything but a finite number (a text, null, an infinity, NaN) is refused the same way; a finite number too
// large for a decimal (beyond about 7.9 × 10^28) cannot be worked with exactly and is refused as well.
decimal to_figure(double number) {
    // Infinities and NaN are refused before any conversion is tried.
    if (!std::isfinite(number)) throw refusal_error(messages::expected_argument("a finite number"));
    // from_double yields nothing for a value outside the decimal range, and that case falls
    // through to the second refusal.
    if (const auto d = decimal::from_double(number)) return *d;
    throw refusal_error(messages::expected_argument("a number within the decimal range"));
}

template <class T>
T or_refuse(const std::optional<T>& result) {
    // The pay computations here report overflow as an empty optional; this turns it into the
    // result_too_large refusal instead of a cut-short figure.
    if (!result) throw refusal_error(messages::result_too_large());
    return *result;
}

std::int64_t read_whole64(value_ref v) {
    // safe64 adds no bound of its own. read_whole passes wide_bigint false, though, so doubles and
    // bigints beyond 2^53 - 1 in magnitude are still refused.
    return read_whole(v, int_range::safe64);
}

money read_salary(value_ref v) {
    // The whole number goes into money unscaled.
    return money(read_whole64(v));
}

decimal read_figure(value_ref v) {
    // Texts, null and every other kind get the same message as non-finite numbers. A bigint is
    // widened to a double by read_number.
    if (v.type() != kind::number && v.type() != kind::bigint) {
        throw refusal_error(messages::expected_argument("a finite number"));
    }
    return to_figure(read_number(v));
}

// Days are read exactly as the calendar's operations read them.
business_day read_day(value_ref v) {
    // parse_business_day returns either a day or a refusal, and its refusal message is thrown
    // unchanged.
    auto day = parse_business_day(read_text(v));
    if (const auto* refused = std::get_if<refusal>(&day)) throw refusal_error(refused->message);
    return std::get<business_day>(day);
}

typed_rate read_rate(value_ref v) {
    // The one-field shape is checked here so the message can list the rate kinds; read_tagged
    // would otherwise refuse it with a generic text.
    if (v.type() != kind::record || v.size() != 1) {
        throw refusal_error(messages::structured(
            "TypedRate", "expected a record with exactly one field: " + std::string(rate_kinds)));
    }
    const auto [variant, body] = read_tagged(v, "TypedRate");
    typed_rate rate;
    if (variant == "monthly") {
        rate.kind = rate_kind::monthly;
    } else if (variant == "daily") {
        rate.kind = rate_kind::daily;
    } else if (variant == "hourly") {
        rate.kind = rate_kind::hourly;
    } else {
        throw refusal_error(messages::structured(
            "TypedRate", "unknown kind '" + std::string(variant) + "', expected " + std::string(rate_kinds)));
    }
    // wide_bigint true lets a bigint amount use the full 64-bit range, unlike read_whole64. For
    // example, {"monthly": 500000} becomes a monthly rate with money(500000).
    const auto amount = whole_number(body, int_range::safe64, true);
    if (!amount)
        throw refusal_error(messages::field_expects("TypedRate", variant, "a whole number of piastres"));
    rate.amount = money(*amount);
    return rate;
}

late_tier read_tier(value_ref v) {
    record_reader r(v, "LateTier");
    late_tier t;
    // The i32 range check guarantees the cast keeps the value.
    t.from_minutes = static_cast<std::int32_t>(r.integer("from_minutes", int_range::i32));
    // When to_minutes is missing or null, the field is left as late_tier's default.
    if (const auto to = r.optional_integer("to_minutes", int_range::i32))
        t.to_minutes = static_cast<std::int32_t>(*to);
    const std::string kind = r.text("kind");
    if (kind == "minutes") {
        t.kind = late_deduction_kind::minutes;
    } else if (kind == "piastres") {
        t.kind = late_deduction_kind::piastres;
    } else if (kind == "day_fraction") {
        t.kind = late_deduction_kind::day_fraction;
    } else {
        throw refusal_error(messages::field_expects("LateTier", "kind", tier_kinds));
    }
    // r.number also accepts bigints. to_figure then refuses non-finite values and values beyond
    // the decimal range.
    t.value = to_figure(r.number("value"));
    return t;
}

void write_day(writer& out, const business_day& day) {
    out.text(to_string(day));
}

void pay_period_op(const args& in, writer& out) {
    // walk yields the arguments in order, so the reading order below is the parameter order.
    auto arg = in.walk();
    const business_day day = read_day(arg.next());
    const std::int64_t start_day = read_whole64(arg.next());
    // The period is written as a two-item list of day texts, first then last.
    const pay_period_range period = pay_period(day, start_day);
    out.begin_list();
    write_day(out, period.first);
    write_day(out, period.last);
    out.end_list();
}

void first_pay_op(const args& in, writer& out) {
    auto arg = in.walk();
    const money salary = read_salary(arg.next());
    const business_day hired = read_day(arg.next());
    const std::int64_t start_day = read_whole64(arg.next());
    // first_pay's fields are written in a fixed order, with the days written as texts.
    const first_pay_view pay = first_pay(salary, hired, start_day);
    out.begin_record();
    out.field("from");
    write_day(out, pay.from);
    out.field("to");
    write_day(out, pay.to);
    out.field("days");
    out.integer(pay.days);
    out.field("period_days");
    out.integer(pay.period_days);
    out.field("piastres");
    out.money(pay.piastres);
    out.end_record();
}

void rates_op(const args& in, writer& out) {
    auto arg = in.walk();
    const typed_rate rate = read_rate(arg.next());
    const decimal working_days = read_figure(arg.next());
    const std::int64_t day_minutes = read_whole64(arg.next());
    // An overflowing rate becomes a refusal instead of a truncated amount.
    const salary_rates r = or_refuse(rates(rate, working_days, day_minutes));
    out.begin_record();
    out.field("monthly");
    out.money(r.monthly);
    out.field("daily");
    out.money(r.daily);
    out.field("hourly");
    out.money(r.hourly);
    out.end_record();
}

void select_late_tier_op(const args& in, writer& out) {
    auto arg = in.walk();
    const auto ladder = read_list(arg.next(), "LateTier", read_tier);
    const std::int64_t minutes_late = read_whole64(arg.next());
    // The matching rung's position in the ladder is written as a number, or null when no rung
    // applies.
    if (const auto position = select_late_tier(ladder, minutes_late)) {
        out.integer(static_cast<std::int64_t>(*position));
    } else {
        out.null();
    }
}

// Arguments: rung, salary, working days, shift minutes. The figures are read before the rung, so a bad salary
// is reported ahead of a malformed rung.
void late_deduction_piastres_op(const args& in, writer& out) {
    // Arguments are read by index, which allows the rung at index 0 to be read last.
    const money salary = read_salary(in[1]);
    const decimal working_days = read_figure(in[2]);
    const std::int64_t shift_minutes = read_whole64(in[3]);
    // The rung is read only after the figures, so its errors come second.
    const late_tier rung = read_tier(in[0]);
    out.amount(or_refuse(late_deduction_piastres(rung, salary, working_days, shift_minutes)).piastres());
}

void absence_deduction_piastres_op(const args& in, writer& out) {
    auto arg = in.walk();
    const money salary = read_salary(arg.next());
    const decimal working_days = read_figure(arg.next());
    const decimal days_absent = read_figure(arg.next());
    const decimal multiplier = read_figure(arg.next());
    // All four figures are read before the computation runs, and an overflowing deduction is
    // refused.
    out.amount(
        or_refuse(absence_deduction_piastres(salary, working_days, days_absent, multiplier)).piastres());
}

// Pairs each request name with the function that reads its arguments and writes its result.
const op_registrar registered{{
    {"pay_period", &pay_period_op},
    {"first_pay", &first_pay_op},
    {"rates", &rates_op},
    {"select_late_tier", &select_late_tier_op},
    {"late_deduction_piastres", &late_deduction_piastres_op},
    {"absence_deduction_piastres", &absence_deduction_piastres_op},
}};

}  // namespace
}  // namespace tavro::core::bind
