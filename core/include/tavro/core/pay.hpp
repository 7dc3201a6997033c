// Pay rules the staff screens preview before anything is saved: pay periods, the first pay of a new hire,
// daily and hourly equivalents of a salary, the lateness ladder and the cost of a day of absence.
//
// Amounts are whole piastres. Intermediate figures are decimals (decimal.hpp: 28 significant digits, no
// binary floating point), computed in the order the formulas are written: the products above the line, then
// one division. Each money result is rounded once, at the end, half away from zero, and then raised to 0 if
// it is negative. A negative salary or rate counts as 0. Zero or negative working days or minutes are not
// errors: figures that would divide by them are 0. A positive figure too large for the decimal or for 64-bit
// piastres makes the result none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "tavro/core/calendar.hpp"
#include "tavro/core/decimal.hpp"
#include "tavro/core/money.hpp"

namespace tavro::core {

// A pay period never starts after this day of the month, so every month has its start day.
inline constexpr int latest_period_start_day = 28;

// [first, last], both days included.
struct pay_period_range {
    business_day first;
    business_day last;

    friend bool operator==(const pay_period_range&, const pay_period_range&) = default;
};

// The monthly pay period that contains `day`, beginning on `start_day` of a month (clamped to 1..28).
[[nodiscard]] pay_period_range pay_period(business_day day, std::int64_t start_day);

struct first_pay_view {
    business_day from;             // the hire date
    business_day to;               // the last day of its pay period
    std::int64_t days = 0;         // from..to, both counted
    std::int64_t period_days = 0;  // the whole period, both ends counted
    money piastres;                // monthly salary × days ÷ period days

    friend bool operator==(const first_pay_view&, const first_pay_view&) = default;
};

// The partial first pay of someone hired on `hire_date`: calendar days, not working days, are counted.
[[nodiscard]] first_pay_view first_pay(money monthly_salary, business_day hire_date, std::int64_t start_day);

enum class rate_kind : std::uint8_t { monthly, daily, hourly };

// A salary rate of one kind: piastres per month, per working day or per hour.
struct typed_rate {
    rate_kind kind = rate_kind::monthly;
    money amount;
};

struct salary_rates {
    money monthly;
    money daily;
    money hourly;

    friend bool operator==(const salary_rates&, const salary_rates&) = default;
};

// All three equivalents of a rate. Each derived figure comes from the given amount directly, never from
// another already-rounded figure.
[[nodiscard]] std::optional<salary_rates> rates(typed_rate rate, decimal working_days,
                                                std::int64_t day_minutes);

enum class late_deduction_kind : std::uint8_t {
    minutes,       // value minutes of pay
    piastres,      // a fixed amount
    day_fraction,  // a share of one day's pay (0.5 = half a day)
};

// One rung of the lateness ladder: late minutes from..to (both included; no `to` means no upper end).
struct late_tier {
    std::int32_t from_minutes = 0;  // a negative start acts as 0
    std::optional<std::int32_t> to_minutes;
    late_deduction_kind kind = late_deduction_kind::piastres;
    decimal value;
};

// The position of the first rung, in the business's order, that covers `minutes_late`; none for 0 or fewer
// minutes, or when no rung covers it. Rungs may overlap; the earlier one wins.
[[nodiscard]] std::optional<std::size_t> select_late_tier(std::span<const late_tier> ladder,
                                                          std::int64_t minutes_late);

// What a late arrival that lands on `rung` costs, never negative.
[[nodiscard]] std::optional<money> late_deduction_piastres(const late_tier& rung, money salary,
                                                           decimal working_days, std::int64_t shift_minutes);

// What `days_absent` days of absence cost at `multiplier` times a day's pay, never negative.
[[nodiscard]] std::optional<money> absence_deduction_piastres(money salary, decimal working_days,
                                                              decimal days_absent, decimal multiplier);

}  // namespace tavro::core
