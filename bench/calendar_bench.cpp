// The calendar is called for every cell of a roster grid and every row of a table: these measure one call.
//
//   build/native/bench/tavro-bench-calendar [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <random>
#include <variant>
#include <vector>

#include "tavro/core/calendar.hpp"

namespace {

using namespace tavro::core;

time_zone zone(std::string_view name) { return std::get<time_zone>(find_time_zone(name)); }

std::vector<instant> random_instants(int from_year, int to_year) {
    std::mt19937_64 rng(7);
    const std::int64_t lo = days_since_epoch({from_year, 1, 1}) * 86'400'000;
    const std::int64_t hi = days_since_epoch({to_year, 1, 1}) * 86'400'000;
    std::vector<instant> out(4096);
    for (auto& i : out) i = instant(std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(lo, hi)(rng)));
    return out;
}

// Instants of the present (within the listed transitions) and of the far future (read through the zone's rule).
void local_parts_bench(benchmark::State& state, std::string_view name, int from_year, int to_year) {
    const auto z = zone(name);
    const auto instants = random_instants(from_year, to_year);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(local_parts(z, instants[i++ & 4095]));
    }
}
BENCHMARK_CAPTURE(local_parts_bench, cairo_2020_2030, "Africa/Cairo", 2020, 2030);
BENCHMARK_CAPTURE(local_parts_bench, new_york_2020_2030, "America/New_York", 2020, 2030);
BENCHMARK_CAPTURE(local_parts_bench, cairo_2100_2200, "Africa/Cairo", 2100, 2200);

void business_date_bench(benchmark::State& state) {
    const auto z = zone("Africa/Cairo");
    const auto instants = random_instants(2020, 2030);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(business_date(z, instants[i++ & 4095]));
}
BENCHMARK(business_date_bench);

// Consecutive days, as a month or a roster week is walked.
void day_bounds_bench(benchmark::State& state, std::string_view name, int year) {
    const auto z = zone(name);
    std::vector<business_day> days;
    for (std::int64_t d = days_since_epoch({year, 1, 1}); d < days_since_epoch({year + 1, 1, 1}); ++d)
        days.push_back(day_from_epoch_days(d));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(day_bounds(z, days[i]));
        if (++i == days.size()) i = 0;
    }
}
BENCHMARK_CAPTURE(day_bounds_bench, cairo_2025, "Africa/Cairo", 2025);
BENCHMARK_CAPTURE(day_bounds_bench, cairo_2150, "Africa/Cairo", 2150);

void local_instant_bench(benchmark::State& state) {
    const auto z = zone("Africa/Cairo");
    std::uint32_t minute = 0;
    const business_day day{2025, 6, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(local_instant(z, day, 9, minute));
        minute = (minute + 7) % 1440;
    }
}
BENCHMARK(local_instant_bench);

// The text forms the boundary uses: zone lookup by name and date parsing included.
void day_bounds_text_bench(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(day_bounds("Africa/Cairo", "2025-10-30"));
}
BENCHMARK(day_bounds_text_bench);

void find_time_zone_bench(benchmark::State& state) {
    const auto names = tz_names();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(is_known_zone(names[i]));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(find_time_zone_bench);

}  // namespace

BENCHMARK_MAIN();
