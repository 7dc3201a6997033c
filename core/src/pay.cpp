/*
 * Payroll arithmetic in whole piastres: pay periods that start on a fixed day of the month,
 * first-period proration, conversion between monthly, daily and hourly rates, late-tier selection,
 * and late and absence deductions. Every money figure goes through pay_amount, which multiplies
 * exact decimals, divides once and rounds once, so the public functions differ only in the factors
 * they pass. Negative inputs and results floor to 0. An overflowing figure becomes an empty
 * optional, which rates and the deduction functions pass on and first_pay turns into 0.
 */
#include "tavro/core/pay.hpp"

#include <algorithm>
#include <initializer_list>

namespace tavro::core {
namespace {

const decimal minutes_per_hour{60};
const decimal one{1};

// A negative salary counts as 0, so every figure derived from it is 0 rather than negative.
decimal salary_figure(money salary) {
    return decimal(std::max<std::int64_t>(salary.piastres(), 0));
}

// (n₁ × n₂ × …) ÷ (d₁ × d₂ × …) as whole piastres: the products left to right, one division, one rounding
// half away from zero, never below 0. The divisors are positive (callers settle what a divisor of 0 or less
// means for their figure). None when a positive figure leaves the decimal or the 64-bit range.
std::optional<money> pay_amount(std::initializer_list<decimal> numerator,
                                std::initializer_list<decimal> denominator) {
    bool negative = false;
    for (const decimal& f : numerator) {
        // A zero factor makes the amount 0 before any multiplication, so huge other factors cannot
        // make it fail.
        if (f.is_zero()) return money();
        // Flips once for each negative factor, so (−2, 3, −4) flips twice and stays positive.
        negative = negative != f.is_negative();
    }
    // A negative result is 0 however large it would be, so it is settled before any figure can overflow.
    if (negative) return money();

    decimal above = one;
    for (const decimal& f : numerator) {
        const auto product = above * f;
        if (!product) return std::nullopt;
        above = *product;
    }
    decimal below = one;
    for (const decimal& f : denominator) {
        const auto product = below * f;
        if (!product) return std::nullopt;
        below = *product;
    }
    const auto quotient = decimal::divide(above, below);
    if (!quotient) return std::nullopt;
    const auto whole = quotient->to_int64_half_away();
    if (!whole) return std::nullopt;
    return money(std::max<std::int64_t>(*whole, 0));
}

std::optional<money> pay_product(std::initializer_list<decimal> factors) {
    return pay_amount(factors, {one});
}

std::int64_t days_between(const business_day& from, const business_day& to) {
    return days_since_epoch(to) - days_since_epoch(from);
}

// Only the month and year move and the day number is kept, so callers pass a day that exists in
// every month; December rolls to January of the next year.
business_day same_day_next_month(business_day day) {
    if (++day.month > 12) day.month = 1, ++day.year;
    return day;
}

business_day same_day_previous_month(business_day day) {
    if (--day.month < 1) day.month = 12, --day.year;
    return day;
}

}  // namespace

// The period holding date runs from day s of one month to the day before day s of the next. With s
// = 15, 10 March falls before 15 March, so the period is 15 February to 14 March, and 20 March
// gives 15 March to 14 April.
pay_period_range pay_period(business_day date, std::int64_t start_day) {
    const auto s = static_cast<std::uint8_t>(std::clamp<std::int64_t>(start_day, 1, latest_period_start_day));
    // Day s exists in every month (s <= 28), so moving a month keeps a real day.
    business_day first{date.year, date.month, s};
    if (date < first) first = same_day_previous_month(first);
    const business_day next_first = same_day_next_month(first);
    return {first, day_from_epoch_days(days_since_epoch(next_first) - 1)};
}

// In a 2024 period of 15 February to 14 March (29 days), a hire on 10 March is paid for 5 days, so
// a salary of 29000 pays 29000 × 5 ÷ 29 = 5000.
first_pay_view first_pay(money monthly_salary, business_day hire_date, std::int64_t start_day) {
    const pay_period_range period = pay_period(hire_date, start_day);
    first_pay_view pay;
    pay.from = hire_date;
    pay.to = period.last;
    pay.days = days_between(hire_date, period.last) + 1;
    pay.period_days = days_between(period.first, period.last) + 1;
    // A salary of at most 2^63 piastres times at most 31 days stays far inside the decimal range.
    pay.piastres = pay_amount({salary_figure(monthly_salary), decimal(pay.days)}, {decimal(pay.period_days)})
                       .value_or(money());
    return pay;
}

// Derives the two missing rates from the given one using d working days per month and m minutes
// per day; the given rate is only floored at 0. Monthly 22000 with d = 22 and m = 480 gives daily
// 1000 and hourly 22000 × 60 ÷ (22 × 480) = 125. A figure whose divisor is not positive is 0.
std::optional<salary_rates> rates(typed_rate rate, decimal working_days, std::int64_t day_minutes) {
    const decimal x = salary_figure(rate.amount);
    const decimal& d = working_days;
    const decimal m(day_minutes);
    const bool days_usable = d > decimal();
    const bool minutes_usable = day_minutes > 0;
    const money given(std::max<std::int64_t>(rate.amount.piastres(), 0));

    std::optional<money> monthly;
    std::optional<money> daily;
    std::optional<money> hourly;
    switch (rate.kind) {
        case rate_kind::monthly:
            monthly = given;
            daily = days_usable ? pay_amount({x}, {d}) : money();
            hourly = days_usable && minutes_usable ? pay_amount({x, minutes_per_hour}, {d, m}) : money();
            break;
        case rate_kind::daily:
            monthly = pay_product({x, d});
            daily = given;
            hourly = minutes_usable ? pay_amount({x, minutes_per_hour}, {m}) : money();
            break;
        case rate_kind::hourly:
            monthly = pay_amount({x, m, d}, {minutes_per_hour});
            daily = pay_amount({x, m}, {minutes_per_hour});
            hourly = given;
            break;
    }
    if (!monthly || !daily || !hourly) return std::nullopt;
    return salary_rates{*monthly, *daily, *hourly};
}

// Returns the first rung whose range holds minutes_late, both ends inclusive, with from below 0
// counting as 0 and a missing to leaving the rung open above. Overlapping rungs resolve to the
// earliest one.
std::optional<std::size_t> select_late_tier(std::span<const late_tier> ladder, std::int64_t minutes_late) {
    if (minutes_late <= 0) return std::nullopt;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        const late_tier& rung = ladder[i];
        if (std::max<std::int64_t>(rung.from_minutes, 0) > minutes_late) continue;
        if (rung.to_minutes && minutes_late > *rung.to_minutes) continue;
        return i;
    }
    return std::nullopt;
}

// For minutes, value minutes of per-minute pay: 22000 over 22 days of 480 minutes with value 30
// gives 62.5, which rounds to 63. For piastres, value itself floored at 0. For day_fraction, value
// days of daily pay.
std::optional<money> late_deduction_piastres(const late_tier& rung, money salary, decimal working_days,
                                             std::int64_t shift_minutes) {
    const decimal m = salary_figure(salary);
    const bool days_usable = working_days > decimal();
    switch (rung.kind) {
        case late_deduction_kind::minutes:
            if (!days_usable || shift_minutes <= 0) return money();
            return pay_amount({m, rung.value}, {working_days, decimal(shift_minutes)});
        case late_deduction_kind::piastres:
            return pay_product({rung.value});
        case late_deduction_kind::day_fraction:
            if (!days_usable) return money();
            return pay_amount({m, rung.value}, {working_days});
    }
    return money();
}

std::optional<money> absence_deduction_piastres(money salary, decimal working_days, decimal days_absent,
                                                decimal multiplier) {
    if (!(working_days > decimal())) return money();
    const decimal none;
    // Negative days or multiplier count as 0; 22000 over 22 days with 2 days absent at 1.5 gives
    // 22000 × 2 × 1.5 ÷ 22 = 3000.
    return pay_amount({salary_figure(salary), std::max(days_absent, none), std::max(multiplier, none)},
                      {working_days});
}

}  // namespace tavro::core
