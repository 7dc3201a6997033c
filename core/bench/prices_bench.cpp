// Menu pricing on a realistic item (5 sizes, 12 options, 6 optionals): the typed operations alone, and the
// whole native call as the boundary runs it (decode the argument tape, read the records, price, write the result).

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "bind/json_io.hpp"
#include "bind/prices_io.hpp"
#include "bind/registry.hpp"
#include "tavro/core/prices.hpp"

namespace {

using namespace tavro::core;

const nlohmann::json& fixture() {
    static const nlohmann::json j = [] {
        std::ifstream in(TAVRO_BENCH_DIR "/realistic_item.json");
        if (!in) throw std::runtime_error("realistic_item.json not found");
        return nlohmann::json::parse(in);
    }();
    return j;
}

// Typed inputs read once through the boundary's own readers.
struct typed_inputs {
    catalog_view catalog;
    selection sel;
};

const typed_inputs& typed() {
    static const typed_inputs t = [] {
        const auto cat_tape = bind::json_to_tape(fixture()["catalog"].dump());
        const auto sel_tape = bind::json_to_tape(fixture()["selection"].dump());
        bind::document cat;
        bind::document sel;
        cat.decode(cat_tape);
        sel.decode(sel_tape);
        return typed_inputs{bind::read_catalog_view(cat.root()), bind::read_selection_value(sel.root())};
    }();
    return t;
}

void BM_unit_price_typed(benchmark::State& state) {
    const auto& in = typed();
    const std::optional<std::string> size = "L";
    for (auto _ : state) benchmark::DoNotOptimize(unit_price(in.catalog.item, size));
}
BENCHMARK(BM_unit_price_typed);

void BM_price_line_typed(benchmark::State& state) {
    const auto& in = typed();
    for (auto _ : state) benchmark::DoNotOptimize(price_line(in.catalog, in.sel));
}
BENCHMARK(BM_price_line_typed);

// The native boundary path, from an argument tape to a result tape.
void run_call(benchmark::State& state, const char* op_name, const nlohmann::json& args) {
    const auto tape = bind::json_to_tape(args.dump());
    const auto* op = bind::find_op(op_name);
    bind::document doc;
    bind::writer out;
    for (auto _ : state) {
        doc.decode(tape);
        auto refused = bind::call(*op, doc.root(), out);
        if (refused) state.SkipWithError(refused->c_str());
        benchmark::DoNotOptimize(out.tape().data());
    }
    state.counters["arg_bytes"] = static_cast<double>(tape.size());
    state.counters["result_bytes"] = static_cast<double>(out.tape().size());
}

void BM_unit_price_call(benchmark::State& state) {
    run_call(state, "unit_price", nlohmann::json::array({fixture()["catalog"]["item"], fixture()["size_label"]}));
}
BENCHMARK(BM_unit_price_call);

void BM_price_line_call(benchmark::State& state) {
    run_call(state, "price_line", nlohmann::json::array({fixture()["catalog"], fixture()["selection"]}));
}
BENCHMARK(BM_price_line_call);

}  // namespace

BENCHMARK_MAIN();
