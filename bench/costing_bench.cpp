// recipe_cost of a 20-line recipe (the item studio recomputes it on every keystroke), and line_cost alone.
// Built with the native tree (build/native/bench/tavro-bench-costing), never run by `make test`.

#include <benchmark/benchmark.h>

#include "tavro/core/costing.hpp"

namespace {

using namespace tavro::core;

// Quantities and unit costs as typed: thousandths of a unit and piastres with a few decimals.
std::vector<cost_line> twenty_lines() {
    std::vector<cost_line> lines;
    for (int i = 0; i < 20; ++i) {
        lines.push_back({0.125 + 0.037 * i, 12.5 + 3.35 * i});
    }
    return lines;
}

void recipe_cost_20_lines(benchmark::State& state) {
    const auto lines = twenty_lines();
    for (auto _ : state) {
        auto r = recipe_cost(lines);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(recipe_cost_20_lines);

void line_cost_one(benchmark::State& state) {
    double q = 0.5005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        auto c = line_cost(q, 1000);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(line_cost_one);

}  // namespace

BENCHMARK_MAIN();
