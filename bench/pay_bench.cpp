// Pay rules as the staff screens preview them: a pay period, a first pay, the three rates, a ten-rung
// lateness ladder and its deduction, an absence. Built with the native tree
// (build/native/bench/tavro-bench-pay), never run by `make test`.

#include <benchmark/benchmark.h>

#include <vector>

#include "tavro/core/pay.hpp"

namespace {

using namespace tavro::core;

const business_day hired{2025, 3, 10};
const decimal working_days = *decimal::from_double(26.5);

void pay_period_of_a_day(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pay_period(hired, 26));
}
BENCHMARK(pay_period_of_a_day);

void first_pay_of_a_mid_period_hire(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(first_pay(money(560000), hired, 26));
}
BENCHMARK(first_pay_of_a_mid_period_hire);

void rates_of_a_monthly_salary(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(rates({rate_kind::monthly, money(520000)}, working_days, 480));
}
BENCHMARK(rates_of_a_monthly_salary);

std::vector<late_tier> ten_rungs() {
    std::vector<late_tier> ladder;
    for (std::int32_t i = 0; i < 10; ++i) {
        ladder.push_back({i * 10, i * 10 + 9, late_deduction_kind::minutes, decimal(5 * (i + 1))});
    }
    ladder.back().to_minutes.reset();
    return ladder;
}

void late_tier_and_deduction(benchmark::State& state) {
    const std::vector<late_tier> ladder = ten_rungs();
    for (auto _ : state) {
        const auto position = select_late_tier(ladder, 95);
        benchmark::DoNotOptimize(
            late_deduction_piastres(ladder[*position], money(520000), working_days, 480));
    }
}
BENCHMARK(late_tier_and_deduction);

void absence_with_a_multiplier(benchmark::State& state) {
    const decimal days = *decimal::from_double(1.5);
    const decimal multiplier = *decimal::from_double(1.25);
    for (auto _ : state) {
        benchmark::DoNotOptimize(absence_deduction_piastres(money(520000), working_days, days, multiplier));
    }
}
BENCHMARK(absence_with_a_multiplier);

}  // namespace

BENCHMARK_MAIN();
