// combo_quote of a three-slot meal (sizes, an upgrade surcharge, an option): the "make it a meal" preview.
// Built with the native tree (build/native/bench/tavro-bench-combos), never run by `make test`.

#include <benchmark/benchmark.h>

#include "tavro/core/combos.hpp"

namespace {

using namespace tavro::core;

// Each (label, price) pair becomes one size priced money(price), with the two remaining size
// fields set to true and no value; the returned item carries no options of its own.
item_view item(std::string id, std::vector<std::pair<std::string, std::int64_t>> sizes) {
    item_view v;
    v.id = std::move(id);
    for (auto& [label, price] : sizes) v.sizes.push_back({label, money(price), true, std::nullopt});
    return v;
}

// Built once per benchmark run and held const, so every iteration quotes the very same combo and
// picks, and the timing covers combo_quote alone.
struct meal {
    combo_view combo;
    std::vector<pick_in> picks;

    meal() {
        combo.id = "meal";
        combo.price = money(10000);
        choice_view main;
        main.menu_item_id = "burger";
        main.included_size_label = "M";
        choice_view side;
        side.category_id = "sides";
        choice_view drink;
        drink.menu_item_id = "cola";
        drink.included_size_label = "S";
        drink.size_surcharges.push_back({"L", money(700)});
        // Every slot takes exactly one pick (min 1, max 1), has no default item or size, and sorts
        // 0, 1, 2; main and drink are tied to one menu item each, while the side accepts any item
        // of category sides.
        combo.slots = {{"main", "Main", 0, 1, 1, std::nullopt, std::nullopt, {main}},
                       {"side", "Side", 1, 1, 1, std::nullopt, std::nullopt, {side}},
                       {"drink", "Drink", 2, 1, 1, std::nullopt, std::nullopt, {drink}}};

        option_view syrup;
        syrup.id = "syrup";
        syrup.name = "Syrup";
        syrup.kind = "extra";
        syrup.price = money(150);

        // The side pick names category sides, which is the category its slot's only choice
        // accepts; only the drink's view carries an option, the syrup.
        pick_in p_main{"main", {item("burger", {{"S", 5000}, {"M", 6000}, {"L", 7000}}), {}}, std::nullopt, {}, 1};
        pick_in p_side{"side", {item("fries", {{"R", 2500}, {"L", 3200}}), {}}, std::string("sides"), {}, 1};
        pick_in p_drink{"drink", {item("cola", {{"S", 2000}, {"M", 2500}, {"L", 3000}}), {syrup}}, std::nullopt, {}, 1};
        // The drink is upgraded from the included S to L, where its choice adds a 700 surcharge,
        // and takes one syrup at 150.
        p_drink.sel.size_label = "L";
        p_drink.sel.options = {{"syrup", 1}};
        // Picks are listed drink, main, side, which differs from the slots' sort order 0, 1, 2.
        picks = {p_drink, p_main, p_side};
    }
};

void combo_quote_meal(benchmark::State& state) {
    const meal m;
    for (auto _ : state) {
        // Quantity 2 quotes two meals at once.
        auto q = combo_quote(m.combo, m.picks, 2);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(combo_quote_meal);

void share_amount_eight_parts(benchmark::State& state) {
    // The eight unequal weights sum to 14,350, so an exact proportional part such as 12,345 ×
    // 6,000 / 14,350 ≈ 5,161.7 is not whole.
    const std::vector<std::int64_t> weights{6000, 2500, 2000, 1500, 900, 700, 450, 300};
    for (auto _ : state) {
        auto s = share_amount(money(12345), weights);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(share_amount_eight_parts);

}  // namespace

BENCHMARK_MAIN();
