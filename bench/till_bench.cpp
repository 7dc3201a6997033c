// The till close plan of a branch till (cash and five other methods, three of them checked or disagreed) and
// phone_canonical of a number typed in Arabic-Indic digits, as a member search calls it on each keystroke.
// Built with the native tree (build/native/bench/tavro-bench-till), never run by `make test`.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tavro/core/phone.hpp"
#include "tavro/core/till.hpp"

namespace {

using namespace tavro::core;

void till_plan_of_six_methods(benchmark::State& state) {
    std::vector<till_total> totals = {{"cash", "pm-cash", true, money(80000), 31}};
    for (const char* method : {"card", "wallet", "instapay", "voucher", "meal_card"}) {
        totals.push_back({method, std::string("pm-") + method, false, money(12000), 4});
    }
    const std::vector<till_input> inputs = {
        {" card ", "checked", std::nullopt, std::nullopt},
        {"wallet", "disagreed", money(11000), std::string("  one refund settled by hand ")},
        {"voucher", "checked", money(12000), std::string("")},
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            till_plan_lines(totals, money(79500), money(80000), std::string(" float "), inputs, false));
    }
}
BENCHMARK(till_plan_of_six_methods);

void phone_canonical_arabic_indic(benchmark::State& state) {
    const std::string typed = "+٢٠ ١٠٠ ١٢٣ ٤٥٦٧";
    for (auto _ : state) benchmark::DoNotOptimize(phone_canonical(typed));
}
BENCHMARK(phone_canonical_arabic_indic);

}  // namespace

BENCHMARK_MAIN();
