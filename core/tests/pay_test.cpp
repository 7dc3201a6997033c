/*
 * Checks the payroll rules: which pay period a day falls in, the prorated salary for a first
 * period, monthly, daily and hourly rates derived from one given rate, choosing a lateness rung
 * and costing it, and absence deductions. Amounts are money in piastres; working days and rung
 * values are decimals built from doubles through dec. Rates and deductions divide by working days
 * and minutes per day, each figure is rounded once, half away from zero, and zero is given where a
 * divisor is zero or negative or a result would be negative. Two seeded random tests check
 * invariants over wide input ranges.
 */
#include "tavro/core/pay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tavro::core {
namespace {

business_day ymd(std::int32_t y, std::uint8_t m, std::uint8_t d) {
    return business_day{y, m, d};
}

// Dereferences without a check: every double passed here is finite and within decimal range, so
// from_double has a value.
decimal dec(double value) {
    return *decimal::from_double(value);
}

// Twenty-six working days, the month used by the deduction tests.
const decimal d26{26};

// An empty to leaves the rung open above from.
late_tier rung(std::int32_t from, std::optional<std::int32_t> to, late_deduction_kind kind, double value) {
    return {from, to, kind, dec(value)};
}

struct period_case {
    business_day date;
    std::int64_t start_day;
    pay_period_range period;
};

// pay_period gives the first and last day of the period holding the date: a day of month below the
// start day means the period began in the previous month, otherwise in this one, and it ends the
// day before the same start day a month later.
TEST(pay_period, StartsOnTheBusinessStartDay) {
    const period_case cases[] = {
        {ymd(2025, 3, 10), 26, {ymd(2025, 2, 26), ymd(2025, 3, 25)}},
        {ymd(2025, 3, 25), 26, {ymd(2025, 2, 26), ymd(2025, 3, 25)}},
        {ymd(2025, 3, 26), 26, {ymd(2025, 3, 26), ymd(2025, 4, 25)}},
        {ymd(2025, 3, 1), 1, {ymd(2025, 3, 1), ymd(2025, 3, 31)}},   // start day 1: the calendar month
        {ymd(2024, 2, 10), 1, {ymd(2024, 2, 1), ymd(2024, 2, 29)}},  // leap February
        {ymd(2025, 1, 30), 28, {ymd(2025, 1, 28), ymd(2025, 2, 27)}},
        {ymd(2025, 1, 10), 15, {ymd(2024, 12, 15), ymd(2025, 1, 14)}},   // back across the year
        {ymd(2025, 12, 20), 15, {ymd(2025, 12, 15), ymd(2026, 1, 14)}},  // on across the year
    };
    for (const period_case& c : cases) EXPECT_EQ(pay_period(c.date, c.start_day), c.period);
}

TEST(pay_period, ClampsTheStartDayTo1Through28) {
    EXPECT_EQ(pay_period(ymd(2025, 3, 30), 31), pay_period(ymd(2025, 3, 30), 28));
    EXPECT_EQ(pay_period(ymd(2025, 3, 30), 31).first, ymd(2025, 3, 28));
    EXPECT_EQ(pay_period(ymd(2025, 3, 10), 0), pay_period(ymd(2025, 3, 10), 1));
    EXPECT_EQ(pay_period(ymd(2025, 3, 10), -4), pay_period(ymd(2025, 3, 10), 1));
    // An oversized start day clamps to 28, and 10 March comes before the 28th, so the period began
    // on 28 February.
    EXPECT_EQ(pay_period(ymd(2025, 3, 10), 9'007'199'254'740'991).first, ymd(2025, 2, 28));
}

// Every day lies in its own period, periods never start after the 28th, and a period runs to the day before
// the next one begins.
TEST(pay_period, AlwaysContainsItsDateAndNeverStartsAfterThe28th) {
    // A fixed seed keeps the 50,000 cases the same on every run, so a failure reproduces.
    std::mt19937_64 random(26);
    // From the year 0 to the last year a date may be read in, and a dense stretch around today.
    std::uniform_int_distribution<std::int64_t> any_day(days_since_epoch(ymd(0, 1, 1)),
                                                        days_since_epoch(ymd(262142, 12, 31)));
    std::uniform_int_distribution<std::int64_t> recent_day(19000, 23000);
    std::uniform_int_distribution<std::int64_t> start(-5, 35);
    for (int round = 0; round < 50000; ++round) {
        // Odd rounds draw from the whole readable range, even rounds from the recent stretch of
        // epoch days.
        const business_day day = day_from_epoch_days(round % 2 ? any_day(random) : recent_day(random));
        const std::int64_t s = start(random);
        const pay_period_range p = pay_period(day, s);
        ASSERT_TRUE(p.first <= day && day <= p.last) << to_string(day) << " start " << s;
        // Start days below 1 or above 28 are drawn on purpose to exercise the clamp.
        ASSERT_EQ(p.first.day, std::clamp<std::int64_t>(s, 1, 28)) << to_string(day) << " start " << s;
        // Periods tile the calendar: the day after one ends is the first day of the next.
        const business_day next = day_from_epoch_days(days_since_epoch(p.last) + 1);
        ASSERT_EQ(pay_period(next, s).first, next) << to_string(day) << " start " << s;
    }
}

// The first pay is salary × days left ÷ days in the period, counting the hire day: 300,000 × 15 ÷
// 30 = 150,000 for 16–30 April.
TEST(first_pay, PaysTheCalendarDaysLeftInThePeriod) {
    EXPECT_EQ(first_pay(money(300000), ymd(2025, 4, 16), 1),
              (first_pay_view{ymd(2025, 4, 16), ymd(2025, 4, 30), 15, 30, money(150000)}));
    EXPECT_EQ(first_pay(money(300000), ymd(2025, 4, 1), 1),
              (first_pay_view{ymd(2025, 4, 1), ymd(2025, 4, 30), 30, 30, money(300000)}));
    // The last day of a 28-day period is paid 1/28 of the month.
    EXPECT_EQ(first_pay(money(280000), ymd(2025, 2, 28), 1),
              (first_pay_view{ymd(2025, 2, 28), ymd(2025, 2, 28), 1, 28, money(10000)}));
    // Mid-period hire with start day 26: 2025-03-10 lies in 26 Feb – 25 Mar (28 days), 16 of them left.
    EXPECT_EQ(first_pay(money(560000), ymd(2025, 3, 10), 26),
              (first_pay_view{ymd(2025, 3, 10), ymd(2025, 3, 25), 16, 28, money(320000)}));
}

TEST(first_pay, RoundsAnExactHalfAwayFromZeroAndNeverPaysANegativeSalary) {
    EXPECT_EQ(first_pay(money(1001), ymd(2025, 4, 16), 1).piastres, money(501));  // 500.5
    // 15–31 March is 17 of 31 days: 1000 × 17 ÷ 31 = 548.39, which rounds to 548.
    EXPECT_EQ(first_pay(money(1000), ymd(2025, 3, 15), 1).piastres, money(548));  // 548.387…
    EXPECT_EQ(first_pay(money(-300000), ymd(2025, 4, 16), 1).piastres, money(0));
    // A full period pays the largest amount back unchanged through 30 ÷ 30.
    EXPECT_EQ(first_pay(money(max_safe_integer), ymd(2025, 4, 1), 1).piastres, money(max_safe_integer));
}

// working_days is a double, turned into a decimal by dec when the case runs.
struct rates_case {
    typed_rate rate;
    double working_days;
    std::int64_t day_minutes;
    salary_rates expected;
};

// From the given rate: monthly = daily × working days, daily = monthly ÷ working days, hourly =
// daily × 60 ÷ minutes per day; with 26 days and 480 minutes, 520,000 monthly gives 20,000 daily
// and 2,500 hourly.
TEST(rates, DerivesEachFigureFromTheGivenAmount) {
    const rates_case cases[] = {
        {{rate_kind::monthly, money(520000)}, 26, 480, {money(520000), money(20000), money(2500)}},
        {{rate_kind::daily, money(20000)}, 26, 480, {money(520000), money(20000), money(2500)}},
        {{rate_kind::hourly, money(2500)}, 26, 480, {money(520000), money(20000), money(2500)}},
        // Fractional working days are exact: 26.5 × 20,000 and 530,000 ÷ 26.5.
        {{rate_kind::daily, money(20000)}, 26.5, 480, {money(530000), money(20000), money(2500)}},
        {{rate_kind::monthly, money(530000)}, 26.5, 480, {money(530000), money(20000), money(2500)}},
        // Each derived figure is rounded once from the amount: 100,000 ÷ 26 = 3,846.15… and
        // 100,000 × 60 ÷ (26 × 480) = 480.769…, not 3,846 × 60 ÷ 480 = 480.75.
        {{rate_kind::monthly, money(100000)}, 26, 480, {money(100000), money(3846), money(481)}},
        {{rate_kind::hourly, money(1001)}, 13, 30, {money(6507), money(501), money(1001)}},  // 6506.5, 500.5
        {{rate_kind::monthly, money(-5)}, 26, 480, {money(0), money(0), money(0)}},
        {{rate_kind::daily, money(-100)}, -26, 480, {money(0), money(0), money(0)}},  // a negative rate is 0
    };
    for (const rates_case& c : cases) {
        EXPECT_EQ(rates(c.rate, dec(c.working_days), c.day_minutes), c.expected)
            << int(c.rate.kind) << " " << c.rate.amount.piastres() << " D=" << c.working_days;
    }
}

// Only the figures needing a zero or negative divisor drop to 0: with 0 minutes the daily rate is
// still 20,000, and a negative working-day count zeroes the monthly figure made from a daily rate
// while the hourly one, which uses only minutes, stays 2,500.
TEST(rates, GivesZeroForFiguresThatWouldDivideByNothing) {
    EXPECT_EQ(rates({rate_kind::monthly, money(520000)}, dec(0), 480),
              (salary_rates{money(520000), money(0), money(0)}));
    EXPECT_EQ(rates({rate_kind::monthly, money(520000)}, dec(26), 0),
              (salary_rates{money(520000), money(20000), money(0)}));
    EXPECT_EQ(rates({rate_kind::monthly, money(520000)}, dec(-26), 480),
              (salary_rates{money(520000), money(0), money(0)}));
    EXPECT_EQ(rates({rate_kind::daily, money(20000)}, dec(26), -480),
              (salary_rates{money(520000), money(20000), money(0)}));
    EXPECT_EQ(rates({rate_kind::daily, money(20000)}, dec(-1), 480),
              (salary_rates{money(0), money(20000), money(2500)}));
    EXPECT_EQ(rates({rate_kind::hourly, money(2500)}, dec(0), 0),
              (salary_rates{money(0), money(0), money(2500)}));
}

// select_late_tier returns the index of the first rung whose from ≤ minutes ≤ to, an empty to
// matching any larger count; zero or negative minutes match nothing, even a rung starting at 0.
TEST(select_late_tier, FindsTheFirstRungThatCoversTheMinutes) {
    const std::vector<late_tier> ladder = {
        rung(0, 15, late_deduction_kind::piastres, 0), rung(16, 30, late_deduction_kind::minutes, 15),
        rung(31, std::nullopt, late_deduction_kind::day_fraction, 0.5),  // 31 and above
    };
    EXPECT_EQ(select_late_tier(ladder, 10), 0u);
    EXPECT_EQ(select_late_tier(ladder, 15), 0u);
    EXPECT_EQ(select_late_tier(ladder, 16), 1u);
    EXPECT_EQ(select_late_tier(ladder, 45), 2u);
    EXPECT_EQ(select_late_tier(ladder, 9'007'199'254'740'991), 2u);
    EXPECT_EQ(select_late_tier(ladder, 0), std::nullopt);
    EXPECT_EQ(select_late_tier(ladder, -3), std::nullopt);
}

// Rungs are searched in list order, so where two overlap the earlier wins (17 goes to rung 0);
// minutes in no rung, before the first or past a closed last one, and an empty ladder give
// std::nullopt.
TEST(select_late_tier, KeepsTheBusinessOrderAndItsGaps) {
    const std::vector<late_tier> overlapping = {rung(10, 20, late_deduction_kind::piastres, 1),
                                                rung(15, 30, late_deduction_kind::piastres, 2)};
    EXPECT_EQ(select_late_tier(overlapping, 17), 0u);
    EXPECT_EQ(select_late_tier(overlapping, 25), 1u);
    EXPECT_EQ(select_late_tier(overlapping, 31), std::nullopt);
    EXPECT_EQ(select_late_tier(overlapping, 9), std::nullopt);

    const std::vector<late_tier> from_five = {rung(5, std::nullopt, late_deduction_kind::piastres, 1)};
    EXPECT_EQ(select_late_tier(from_five, 3), std::nullopt);
    EXPECT_EQ(select_late_tier(from_five, 5), 0u);

    const std::vector<late_tier> negative_start = {rung(-10, 5, late_deduction_kind::piastres, 1)};
    // A rung reaching below zero still matches only from 1 minute up.
    EXPECT_EQ(select_late_tier(negative_start, 1), 0u);
    EXPECT_EQ(select_late_tier(negative_start, 0), std::nullopt);
    EXPECT_EQ(select_late_tier({}, 10), std::nullopt);
}

// A minutes rung costs value × hourly rate, 15 × 520,000 ÷ 26 ÷ 480 = 625; a day_fraction rung
// costs value × daily rate, 0.5 × 20,000 = 10,000; a piastres rung is its value whatever the
// salary, rounded half away (2.5 gives 3).
TEST(late_deduction_piastres, CostsTheRungByItsKind) {
    const money salary(520000);
    EXPECT_EQ(late_deduction_piastres(rung(16, 30, late_deduction_kind::minutes, 15), salary, d26, 480),
              money(625));
    EXPECT_EQ(late_deduction_piastres(rung(31, {}, late_deduction_kind::day_fraction, 0.5), salary, d26, 480),
              money(10000));
    EXPECT_EQ(late_deduction_piastres(rung(0, 15, late_deduction_kind::piastres, 2000), salary, d26, 480),
              money(2000));
    EXPECT_EQ(late_deduction_piastres(rung(0, 15, late_deduction_kind::piastres, 2000), money(0), d26, 480),
              money(2000));
    // Decimal, not binary: 0.15 of a 10-piastre day is 1.5 (binary 0.15 is just below and would give 1).
    EXPECT_EQ(
        late_deduction_piastres(rung(0, {}, late_deduction_kind::day_fraction, 0.15), money(10), dec(1), 480),
        money(2));
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::piastres, 2.5), salary, d26, 480),
              money(3));
}

// Zero or negative working days or minutes per day, a negative rung value or a negative salary
// each give 0 rather than a negative or undefined charge.
TEST(late_deduction_piastres, IsZeroWhenItWouldDivideByNothingOrComeOutNegative) {
    const money salary(520000);
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::minutes, 15), salary, dec(0), 480),
              money(0));
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::minutes, 15), salary, d26, 0),
              money(0));
    EXPECT_EQ(
        late_deduction_piastres(rung(0, {}, late_deduction_kind::day_fraction, 1), salary, dec(-26), 480),
        money(0));
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::piastres, -2000), salary, d26, 480),
              money(0));
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::minutes, -15), salary, d26, 480),
              money(0));
    EXPECT_EQ(
        late_deduction_piastres(rung(0, {}, late_deduction_kind::minutes, 15), money(-520000), d26, 480),
        money(0));
}

// Here std::nullopt, not 0, is the answer: overflow is reported, not clamped.
TEST(late_deduction_piastres, GivesNoneForAFigureBeyondTheDecimalOr64BitRange) {
    // 7 × 10^28 piastres is a decimal but not a 64-bit amount.
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::piastres, 7e28), money(0), d26, 480),
              std::nullopt);
    // Salary × value leaves the decimal range before anything is divided.
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::day_fraction, 1e20),
                                      money(max_safe_integer), d26, 480),
              std::nullopt);
    // A negative figure is 0 however large.
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::piastres, -7e28), money(0), d26, 480),
              money(0));
    EXPECT_EQ(late_deduction_piastres(rung(0, {}, late_deduction_kind::day_fraction, -1e20),
                                      money(max_safe_integer), d26, 480),
              money(0));
}

// An absence costs salary ÷ working days × days × multiplier: 520,000 ÷ 26 × 1 × 1.5 = 30,000;
// 1001 ÷ 2 = 500.5 rounds half away to 501; a zero or negative input anywhere gives 0.
TEST(absence_deduction_piastres, ChargesDaysTimesTheMultiplier) {
    const money salary(520000);
    EXPECT_EQ(absence_deduction_piastres(salary, d26, dec(1), dec(1.5)), money(30000));
    EXPECT_EQ(absence_deduction_piastres(salary, d26, dec(2), dec(1)), money(40000));
    EXPECT_EQ(absence_deduction_piastres(salary, d26, dec(0.5), dec(1)), money(10000));
    EXPECT_EQ(absence_deduction_piastres(money(1001), dec(2), dec(1), dec(1)), money(501));  // 500.5
    EXPECT_EQ(absence_deduction_piastres(salary, dec(0), dec(1), dec(1)), money(0));
    EXPECT_EQ(absence_deduction_piastres(salary, dec(-26), dec(1), dec(1)), money(0));
    EXPECT_EQ(absence_deduction_piastres(salary, d26, dec(-1), dec(1)), money(0));
    EXPECT_EQ(absence_deduction_piastres(salary, d26, dec(1), dec(-1)), money(0));
    EXPECT_EQ(absence_deduction_piastres(money(-520000), d26, dec(1), dec(1)), money(0));
}

// Whatever the figures, a deduction is never negative.
// Whatever the figures, a deduction is never negative. Salaries and figures span both signs and a wide range
// of sizes (a deduction too large for 64-bit piastres has no value at all, and that is not what is checked).
TEST(deductions, AreNeverNegative) {
    // Seeded so the 20,000 random cases repeat exactly on every run.
    std::mt19937_64 random(480);
    std::uniform_int_distribution<std::int64_t> salary(-100'000'000'000, 100'000'000'000);
    std::uniform_real_distribution<double> mantissa(-1000, 1000);
    std::uniform_int_distribution<int> scale(-3, 3);
    std::uniform_int_distribution<std::int64_t> minutes(-1000, 1000);
    std::uniform_int_distribution<int> kind(0, 2);
    // A mantissa within ±1000 scaled by 10^-3 to 10^3 gives figures from fractions of a unit up to
    // a million, of either sign; each stays well inside decimal range, so dec never meets an empty
    // optional.
    const auto figure = [&] { return dec(mantissa(random) * std::pow(10.0, scale(random))); };
    int positive = 0;
    for (int round = 0; round < 20000; ++round) {
        const late_tier t{0, std::nullopt, static_cast<late_deduction_kind>(kind(random)), figure()};
        const money m(salary(random));
        const auto late = late_deduction_piastres(t, m, figure(), minutes(random));
        const auto absence = absence_deduction_piastres(m, figure(), figure(), figure());
        // value_or treats an overflowed, valueless deduction as 0, so only a real negative amount
        // fails.
        ASSERT_GE(late.value_or(money(0)), money(0));
        ASSERT_GE(absence.value_or(money(0)), money(0));
        // An empty optional compares below any value, so an overflow counts as neither positive
        // nor negative here.
        positive += (late > money(0)) + (absence > money(0));
    }
    EXPECT_GT(positive, 5000);  // the figures do produce real deductions, not only zeros
}

}  // namespace
}  // namespace tavro::core
