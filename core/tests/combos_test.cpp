/*
 * Tests combo_quote, which first checks every pick against the combo's slots and then prices each
 * part in slot-sort order. The combo price is split across the parts by share_amount, weighted by
 * each item's included-size price times its pick quantity. Size and choice surcharges and option
 * extras are then added on top. The helpers build item, pick, choice and slot views. quoted and
 * refused unwrap the two-level outcome, which holds either a plain refusal or a
 * quote-or-combo_refusal variant. Seeded random property tests check that shares always add up to
 * the non-negative price.
 */
#include "tavro/core/combos.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace tavro::core {
namespace {

// One size of a test item: a missing price leaves the size unpriced, and branch, when given,
// becomes the size's branch_price, which pricing prefers over price.
struct size_spec {
    const char* label;
    std::optional<std::int64_t> price;
    bool active = true;
    std::optional<std::int64_t> branch = std::nullopt;
};

// Each spec becomes one size_view in the order given; that order matters because ties for the
// cheapest size go to the first.
item_view make_item(std::string id, std::vector<size_spec> sizes) {
    item_view item;
    item.id = std::move(id);
    for (const auto& s : sizes) {
        size_view v;
        v.label = s.label;
        if (s.price) v.price = money(*s.price);
        v.is_active = s.active;
        if (s.branch) v.branch_price = money(*s.branch);
        item.sizes.push_back(v);
    }
    return item;
}

// With no size named, the pick is served in its choice's included size. The category only matters
// for category choices, which admit a pick by its category_id.
pick_in make_pick(std::string slot, item_view item, std::int64_t quantity = 1,
                  std::optional<std::string> size = std::nullopt, std::optional<std::string> category = std::nullopt) {
    pick_in p;
    p.slot_id = std::move(slot);
    p.view.item = std::move(item);
    p.sel.size_label = std::move(size);
    p.category_id = std::move(category);
    p.quantity = quantity;
    return p;
}

// With no included size named, quoting takes the item's cheapest active priced size as the
// included one; for example, fries get "R" in the meal test.
choice_view item_choice(std::string item_id, std::int64_t surcharge = 0,
                        std::optional<std::string> included = std::nullopt) {
    choice_view c;
    c.menu_item_id = std::move(item_id);
    c.surcharge = money(surcharge);
    c.included_size_label = std::move(included);
    return c;
}

choice_view category_choice(std::string category_id, std::int64_t surcharge = 0) {
    choice_view c;
    c.category_id = std::move(category_id);
    c.surcharge = money(surcharge);
    return c;
}

// sort sets the pricing order of the parts, while the listed order sets the order of the
// structural checks. min and max bound the summed pick quantity in the slot.
slot_view make_slot(std::string id, std::int64_t sort, std::int64_t min, std::int64_t max,
                    std::vector<choice_view> choices) {
    slot_view s;
    s.id = std::move(id);
    s.sort = sort;
    s.min = min;
    s.max = max;
    s.choices = std::move(choices);
    return s;
}

std::vector<std::int64_t> piastres(const std::vector<money>& v) {
    std::vector<std::int64_t> out;
    for (const auto m : v) out.push_back(m.piastres());
    return out;
}

// std::get throws if share_amount refused, so use this only where a split is expected.
std::vector<std::int64_t> shares(std::int64_t amount, std::vector<std::int64_t> weights) {
    const auto r = share_amount(money(amount), weights);
    return piastres(std::get<std::vector<money>>(r));
}

// ADD_FAILURE records the wrong alternative but does not stop the test, so the std::get that
// follows throws and gtest reports that as well.
combo_quote_result quoted(const outcome<std::variant<combo_quote_result, combo_refusal>>& r) {
    if (const auto* plain = std::get_if<refusal>(&r)) ADD_FAILURE() << plain->message;
    const auto& v = std::get<std::variant<combo_quote_result, combo_refusal>>(r);
    if (const auto* refused = std::get_if<combo_refusal>(&v)) ADD_FAILURE() << "refused: " << to_text(refused->code);
    return std::get<combo_quote_result>(v);
}

// Returns a default combo_refusal when a quote came back, so the test goes on with the failure
// recorded; a plain refusal still makes the first std::get throw.
combo_refusal refused(const outcome<std::variant<combo_quote_result, combo_refusal>>& r) {
    const auto& v = std::get<std::variant<combo_quote_result, combo_refusal>>(r);
    EXPECT_TRUE(std::holds_alternative<combo_refusal>(v));
    return std::holds_alternative<combo_refusal>(v) ? std::get<combo_refusal>(v) : combo_refusal{};
}

// A meal: main (burger, by name, M included), side (any of the "sides" category), drink (cola, S included,
// L listed at 700 more).
struct meal : testing::Test {
    // Main includes M, so the burger weighs 6000 in the split, while serving S would still be
    // credited nothing.
    item_view burger = make_item("burger", {{"S", 5000}, {"M", 6000}});
    item_view fries = make_item("fries", {{"R", 2500}});
    // Drink includes S at 2000. L has a listed 700 upgrade, and M is unlisted, so it costs its 500
    // price difference.
    item_view cola = make_item("cola", {{"S", 2000}, {"M", 2500}, {"L", 3000}});
    combo_view combo;

    // The slots are listed drink, main, side with sorts 2, 0, 1. Pricing therefore runs main,
    // side, drink, while the structural checks walk drink, main, side.
    void SetUp() override {
        combo.id = "meal";
        combo.price = money(10000);
        auto drink = item_choice("cola", 0, "S");
        drink.size_surcharges.push_back({"L", money(700)});
        combo.slots = {
            make_slot("drink", 2, 1, 1, {drink}),
            make_slot("main", 0, 1, 1, {item_choice("burger", 0, "M")}),
            make_slot("side", 1, 1, 1, {category_choice("sides")}),
        };
        // An extra at 150 per unit, reachable only through cola_catalog.
        option_view syrup;
        syrup.id = "syrup";
        syrup.name = "Syrup";
        syrup.kind = "extra";
        syrup.price = money(150);
        cola.id = "cola";
        // Copied after the id is set, so the catalog's item is the cola the drink choice names.
        cola_catalog.item = cola;
        cola_catalog.options = {syrup};
    }

    catalog_view cola_catalog;

    // The picks come in the order drink, main, side, giving them pick_index 0, 1 and 2. The drink
    // carries one syrup through the catalog view, and the side is admitted only because its
    // category is "sides".
    std::vector<pick_in> picks(std::optional<std::string> cola_size = std::nullopt) {
        auto drink = make_pick("drink", cola, 1, std::move(cola_size));
        drink.view = cola_catalog;
        drink.sel.options = {{"syrup", 1}};
        return {drink, make_pick("main", burger), make_pick("side", fries, 1, std::nullopt, "sides")};
    }
};

// The weights are 6000, 2500 and 2000, summing to 10500. Cumulative rounding of 10000 gives 5714,
// then 8095 − 5714 = 2381, then 10000 − 8095 = 1905. unit_total is 10000 + 700 surcharge + 150
// syrup. list_unit is the served prices 6000 + 2500 + 3000 plus the 150 syrup, so the saving is
// 11650 − 10850 = 800.
TEST_F(meal, QuotesEachPartWithItsShareSurchargeAndExtras) {
    const auto q = quoted(combo_quote(combo, picks("L"), 2));
    EXPECT_EQ(q.price, money(10000));
    EXPECT_EQ(q.quantity, 2);
    EXPECT_EQ(q.unit_total, money(10000 + 700 + 150));
    EXPECT_EQ(q.list_unit, money(6000 + 2500 + 3000 + 150));
    EXPECT_EQ(q.saving_unit, money(800));

    ASSERT_EQ(q.parts.size(), 3u);
    // pricing order follows the slots' sort, not the order the picks came in
    EXPECT_EQ(q.parts[0].pick_index, 1u);
    EXPECT_EQ(q.parts[1].pick_index, 2u);
    EXPECT_EQ(q.parts[2].pick_index, 0u);
    EXPECT_EQ(q.parts[0].share_unit, money(5714));
    EXPECT_EQ(q.parts[1].share_unit, money(2381));
    EXPECT_EQ(q.parts[1].included_size_label, "R");  // no included size named: the cheapest

    const auto& drink = q.parts[2];
    EXPECT_EQ(drink.slot_id, "drink");
    EXPECT_EQ(drink.menu_item_id, "cola");
    EXPECT_EQ(drink.size_label, "L");
    EXPECT_EQ(drink.included_size_label, "S");
    EXPECT_EQ(drink.pick_quantity, 1);
    // With combo quantity 2, combo_share is 1905 × 2 = 3810 and combo_surcharge is 700 × 2 = 1400.
    // line_total is their sum, 5210, and excludes the 150 × 2 = 300 addons.
    EXPECT_EQ(drink.quantity, 2);
    EXPECT_EQ(drink.unit_price, money(3000));
    EXPECT_EQ(drink.share_unit, money(1905));
    EXPECT_EQ(drink.surcharge_unit, money(700));
    EXPECT_EQ(drink.combo_share, money(3810));
    EXPECT_EQ(drink.combo_surcharge, money(1400));
    EXPECT_EQ(drink.line_total, money(5210));
    EXPECT_EQ(drink.extras_unit, money(150));
    EXPECT_EQ(drink.addons_total, money(300));
    ASSERT_EQ(drink.options.options.size(), 1u);
    EXPECT_EQ(drink.options.options[0].id, "syrup");
}

// A combo quantity of zero or below is raised to 1 rather than refused.
TEST_F(meal, CombosQuantityBelowOneQuotesOne) {
    EXPECT_EQ(quoted(combo_quote(combo, picks(), 0)).quantity, 1);
    EXPECT_EQ(quoted(combo_quote(combo, picks(), -3)).parts[0].quantity, 1);
}

TEST_F(meal, SizeUpgradeSurcharges) {
    // listed surcharge for L
    EXPECT_EQ(quoted(combo_quote(combo, picks("L"), 1)).parts[2].surcharge_unit, money(700));
    // M is not listed: the price difference from the included S
    EXPECT_EQ(quoted(combo_quote(combo, picks("M"), 1)).parts[2].surcharge_unit, money(500));
    // the included size itself costs nothing extra
    EXPECT_EQ(quoted(combo_quote(combo, picks("S"), 1)).parts[2].surcharge_unit, money(0));

    // a cheaper served size is not credited
    combo.slots[0].choices[0].included_size_label = "L";
    combo.slots[0].choices[0].size_surcharges.clear();
    const auto q = quoted(combo_quote(combo, picks("M"), 1));
    EXPECT_EQ(q.parts[2].surcharge_unit, money(0));
    EXPECT_EQ(q.parts[2].unit_price, money(2500));
}

TEST_F(meal, ChoiceSurchargeAddsToTheSizeSurcharge) {
    // The choice's own 250 adds to L's listed 700, giving 950.
    combo.slots[0].choices[0].surcharge = money(250);
    EXPECT_EQ(quoted(combo_quote(combo, picks("L"), 1)).parts[2].surcharge_unit, money(950));
}

// XS is inactive and L is unpriced, so both are skipped. S counts at its branch price 1400, under
// M's 1450, so S is included and served.
TEST(ComboQuote, IncludedSizeIsTheCheapestActivePricedSizeCountingBranchPrices) {
    combo_view combo;
    combo.price = money(1000);
    combo.slots = {make_slot("s", 0, 1, 1, {item_choice("tea")})};
    const auto tea = make_item("tea", {{"XS", 100, false}, {"S", 1500, true, 1400}, {"M", 1450}, {"L", std::nullopt}});
    const auto q = quoted(combo_quote(combo, std::vector{make_pick("s", tea)}, 1));
    EXPECT_EQ(q.parts[0].included_size_label, "S");
    EXPECT_EQ(q.parts[0].size_label, "S");
    EXPECT_EQ(q.parts[0].unit_price, money(1400));

    // equal lowest prices: the first wins
    const auto twins = make_item("tea", {{"A", 900}, {"B", 900}});
    EXPECT_EQ(quoted(combo_quote(combo, std::vector{make_pick("s", twins)}, 1)).parts[0].included_size_label, "A");
}

TEST(ComboQuote, ItemsOwnChoiceWinsOverItsCategorysChoice) {
    combo_view combo;
    combo.price = money(5000);
    // Juice matches both the "drinks" category choice (surcharge 0, listed first) and its own item
    // choice (500); the item choice is used.
    combo.slots = {make_slot("s", 0, 1, 1, {category_choice("drinks", 0), item_choice("juice", 500)})};
    const auto q = quoted(combo_quote(combo, std::vector{make_pick("s", make_item("juice", {{"R", 900}}), 1,
                                                                   std::nullopt, "drinks")},
                                      1));
    EXPECT_EQ(q.parts[0].surcharge_unit, money(500));
}

// The weights are x = 100 × 2 = 200 and y = 100 × 1 = 100. 100 × 200 / 300 = 66.67 rounds to 67,
// leaving 33 for y. list_unit counts pick quantity: 2 × 100 + 100 = 300.
TEST(ComboQuote, SharesWeighIncludedPriceTimesPickQuantity) {
    combo_view combo;
    combo.price = money(100);
    combo.slots = {make_slot("a", 0, 0, 5, {item_choice("x")}), make_slot("b", 0, 0, 5, {item_choice("y")})};
    const auto x = make_item("x", {{"R", 100}});
    const auto y = make_item("y", {{"R", 100}});
    // two units of x against one of y: 2/3 and 1/3
    const auto q = quoted(combo_quote(combo, std::vector{make_pick("b", y), make_pick("a", x, 2)}, 1));
    // same sort: the slot's place in the combo decides, so x (slot a) comes first
    EXPECT_EQ(q.parts[0].menu_item_id, "x");
    EXPECT_EQ(q.parts[0].share_unit, money(67));
    EXPECT_EQ(q.parts[1].share_unit, money(33));
    EXPECT_EQ(q.unit_total, money(100));
    EXPECT_EQ(q.list_unit, money(300));
    EXPECT_EQ(q.saving_unit, money(200));
}

// A price below zero splits as zeros but still sets unit_total to −500, so the saving is 500 −
// (−500) = 1000.
TEST(ComboQuote, NegativePriceSharesNothingButStillStartsTheTotal) {
    combo_view combo;
    combo.price = money(-500);
    combo.slots = {make_slot("a", 0, 1, 1, {item_choice("x")}), make_slot("b", 1, 1, 1, {item_choice("y")})};
    const auto q = quoted(combo_quote(
        combo, std::vector{make_pick("a", make_item("x", {{"R", 300}})), make_pick("b", make_item("y", {{"R", 200}}))},
        1));
    EXPECT_EQ(q.parts[0].share_unit, money(0));
    EXPECT_EQ(q.parts[1].share_unit, money(0));
    EXPECT_EQ(q.unit_total, money(-500));
    EXPECT_EQ(q.saving_unit, money(1000));
}

TEST_F(meal, RefusalsNameTheFailingSlotOrItem) {
    {  // a slot the combo does not have, even though others are short too
        auto p = picks();
        // Only the drink pick is left, moved to an unknown slot. Main and side are now short too,
        // but unknown_slot is reported.
        p.resize(1);
        p[0].slot_id = "dessert";
        const auto r = refused(combo_quote(combo, p, 1));
        EXPECT_EQ(r.code, combo_refusal_code::unknown_slot);
        EXPECT_EQ(r.slot_id, "dessert");
    }
    // A pick quantity of 0 or below is refused and names the pick's slot.
    for (const std::int64_t bad : {0, -1}) {
        auto p = picks();
        p[1].quantity = bad;
        const auto r = refused(combo_quote(combo, p, 1));
        EXPECT_EQ(r.code, combo_refusal_code::bad_quantity);
        EXPECT_EQ(r.slot_id, "main");
    }
    {
        auto p = picks();
        // A salad from "salads" matches no choice in the side slot.
        p[2] = make_pick("side", make_item("salad", {{"R", 100}}), 1, std::nullopt, "salads");
        const auto r = refused(combo_quote(combo, p, 1));
        EXPECT_EQ(r.code, combo_refusal_code::not_allowed);
        EXPECT_EQ(r.slot_id, "side");
        EXPECT_EQ(r.menu_item_id, "salad");
    }
    {  // the same item by category, without a category id: not admitted
        auto p = picks();
        p[2].category_id.reset();
        EXPECT_EQ(refused(combo_quote(combo, p, 1)).code, combo_refusal_code::not_allowed);
    }
    {
        auto p = picks();
        // Two burgers against main's max of 1: the refusal carries the max and the count it got.
        p[1].quantity = 2;
        const auto r = refused(combo_quote(combo, p, 1));
        EXPECT_EQ(r.code, combo_refusal_code::too_many);
        EXPECT_EQ(r.slot_id, "main");
        EXPECT_EQ(r.max, 1);
        EXPECT_EQ(r.got, 2);
    }
    {
        auto p = picks();
        p.erase(p.begin() + 1);
        const auto r = refused(combo_quote(combo, p, 1));
        EXPECT_EQ(r.code, combo_refusal_code::too_few);
        EXPECT_EQ(r.slot_id, "main");
        EXPECT_EQ(r.min, 1);
        EXPECT_EQ(r.got, 0);
    }
}

// The per-pick checks run over the picks in the given order, so the drink's bad quantity wins over
// main's unknown slot.
TEST_F(meal, FirstFailingPickThenFirstFailingSlotDecides) {
    auto p = picks();
    p[0].quantity = 0;       // drink: bad quantity (first in the given list)
    p[1].slot_id = "nope";   // main: unknown slot
    EXPECT_EQ(refused(combo_quote(combo, p, 1)).code, combo_refusal_code::bad_quantity);

    // slots are checked in the combo's order: drink (too many) before main (too few)
    auto q = picks();
    // The drink exceeds its max of 1 and main is missing. Drink is listed first in combo.slots, so
    // its too_many is reported even though main sorts earlier for pricing.
    q[0].quantity = 3;
    q.erase(q.begin() + 1);
    const auto r = refused(combo_quote(combo, q, 1));
    EXPECT_EQ(r.code, combo_refusal_code::too_many);
    EXPECT_EQ(r.slot_id, "drink");
}

TEST_F(meal, PricingFailuresComeAfterTheStructuralChecks) {
    auto p = picks();
    // An option the catalog does not list fails pricing. The price_error is carried inside a
    // combo_refusal with code price.
    p[0].sel.options = {{"whipped-cream", 1}};
    const auto r = refused(combo_quote(combo, p, 1));
    EXPECT_EQ(r.code, combo_refusal_code::price);
    EXPECT_EQ(r.menu_item_id, "cola");
    EXPECT_EQ(r.error, (price_error{price_error_code::unknown_option, "whipped-cream"}));

    // with a slot also short, the structural refusal wins
    p.erase(p.begin() + 1);
    EXPECT_EQ(refused(combo_quote(combo, p, 1)).code, combo_refusal_code::too_few);
}

// The side's only size is inactive, so it has no priced size.
TEST_F(meal, AnItemWithoutAnActivePricedSizeCannotBePriced) {
    auto p = picks();
    p[2].view.item = make_item("fries", {{"R", 2500, false}});
    const auto r = refused(combo_quote(combo, p, 1));
    EXPECT_EQ(r.code, combo_refusal_code::price);
    EXPECT_EQ(r.menu_item_id, "fries");
    EXPECT_EQ(r.error.code, price_error_code::no_priced_size);

    // even when the choice names the included size
    combo.slots[1].choices[0].included_size_label = "M";
    p[1].view.item = make_item("burger", {{"M", 6000, false}});
    EXPECT_EQ(refused(combo_quote(combo, p, 1)).menu_item_id, "burger");  // main is priced first
}

TEST(ComboQuote, AmountsBeyondSixtyFourBitsAreRefused) {
    combo_view combo;
    combo.price = money(100);
    // The maximum int64 surcharge overflows when added to the price. That yields the plain refusal
    // rather than a combo_refusal.
    combo.slots = {make_slot("a", 0, 1, 1, {item_choice("x", std::numeric_limits<std::int64_t>::max())})};
    const auto r = combo_quote(combo, std::vector{make_pick("a", make_item("x", {{"R", 100}}))}, 1);
    ASSERT_TRUE(std::holds_alternative<refusal>(r));
    EXPECT_EQ(std::get<refusal>(r).message, "amount out of range");
}

TEST(ShareAmount, LargestRemainderByCumulativeRounding) {
    EXPECT_EQ(shares(10000, {6000, 2500, 2000}), (std::vector<std::int64_t>{5714, 2381, 1905}));
    EXPECT_EQ(shares(100, {1, 1, 1}), (std::vector<std::int64_t>{33, 34, 33}));
    EXPECT_EQ(shares(5, {7, 7}), (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(shares(10, {0, 0, 0}), (std::vector<std::int64_t>{3, 4, 3}));
    EXPECT_EQ(shares(10, {-5, 0, 0}), (std::vector<std::int64_t>{3, 4, 3}));  // raised to 0, then all equal
    EXPECT_EQ(shares(10, {-5, 3, 2}), (std::vector<std::int64_t>{0, 6, 4}));
    EXPECT_EQ(shares(-500, {1, 2}), (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(shares(1000, {}), (std::vector<std::int64_t>{}));
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // max is odd, so the first target max × (max/2) / (max − 1) is max/2 + 0.5, which rounds up.
    // The weight sum max + 1 on the next line leaves 64 bits and is refused.
    EXPECT_EQ(shares(max, {max / 2, max / 2}), (std::vector<std::int64_t>{max / 2 + 1, max / 2}));
    EXPECT_TRUE(std::holds_alternative<refusal>(share_amount(money(1), std::vector<std::int64_t>{max, 1})));
}

// 20000 seeded cases check three things: shares are never negative, each lies within one piastre
// of the exact proportional share, and together they sum to max(t, 0).
TEST(ShareAmountProperty, SharesAlwaysAddUpToThePriceAndStayWithinAPiastre) {
    std::mt19937_64 rng(3301);
    std::uniform_int_distribution<std::int64_t> price(-1000, 10'000'000);
    std::uniform_int_distribution<std::int64_t> weight(-100, 5'000'000);
    std::uniform_int_distribution<int> parts(1, 8);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t t = price(rng);
        std::vector<std::int64_t> w(static_cast<std::size_t>(parts(rng)));
        // Every fifth case uses all-zero weights, which exercises the equal split.
        for (auto& x : w) x = i % 5 == 0 ? 0 : weight(rng);
        const auto s = shares(t, w);
        ASSERT_EQ(s.size(), w.size());
        std::int64_t sum = 0;
        long double wsum = 0;
        bool all_zero = true;
        for (const auto x : w) {
            wsum += static_cast<long double>(std::max<std::int64_t>(x, 0));
            all_zero = all_zero && x <= 0;
        }
        for (std::size_t k = 0; k < s.size(); ++k) {
            sum += s[k];
            ASSERT_GE(s[k], 0);
            // Weights that are all zero or below mean an equal split, so each part's exact value
            // is t / n.
            const long double wk = all_zero ? 1.0L : static_cast<long double>(std::max<std::int64_t>(w[k], 0));
            const long double exact = static_cast<long double>(std::max<std::int64_t>(t, 0)) * wk /
                                      (all_zero ? static_cast<long double>(w.size()) : wsum);
            ASSERT_LT(std::abs(static_cast<long double>(s[k]) - exact), 1.0L) << t << " part " << k;
        }
        ASSERT_EQ(sum, std::max<std::int64_t>(t, 0));
    }
}

// Random combos are sorted in reverse slot order. max is 10 against pick quantities of at most 3,
// so no pick is ever refused for count. Item prices come from the same range and may be negative.
TEST(ComboQuoteProperty, PartSharesAddUpToTheComboPrice) {
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<std::int64_t> price(-2000, 500000);
    std::uniform_int_distribution<int> count(1, 5);
    std::uniform_int_distribution<std::int64_t> qty(1, 3);
    for (int i = 0; i < 2000; ++i) {
        combo_view combo;
        combo.price = money(price(rng));
        std::vector<pick_in> picks;
        const int slots = count(rng);
        for (int s = 0; s < slots; ++s) {
            const std::string id = "s" + std::to_string(s);
            combo.slots.push_back(make_slot(id, slots - s, 0, 10, {item_choice("i" + std::to_string(s))}));
            picks.push_back(make_pick(id, make_item("i" + std::to_string(s), {{"R", price(rng)}}), qty(rng)));
        }
        const auto q = quoted(combo_quote(combo, picks, qty(rng)));
        std::int64_t sum = 0;
        for (const auto& part : q.parts) {
            sum += part.share_unit.piastres();
            // Each part's combo_share must be exactly its unit share times the combo quantity.
            ASSERT_EQ(part.combo_share.piastres(), part.share_unit.piastres() * q.quantity);
        }
        ASSERT_EQ(sum, std::max<std::int64_t>(combo.price.piastres(), 0));
    }
}

// The item's own choice is found wherever it is listed. A category choice that also names an item
// ("other") is skipped, so coffee gets the bare category choice at 2. The match on category is
// case-sensitive, and no category means no match.
TEST(ComboChoiceFor, ItemChoiceFirstThenCategoryChoiceWithoutItem) {
    auto cat_with_item = category_choice("drinks", 1);
    cat_with_item.menu_item_id = "other";
    const auto slot = make_slot("s", 0, 0, 1, {cat_with_item, category_choice("drinks", 2), item_choice("tea", 3)});
    EXPECT_EQ(combo_choice_for(slot, "tea", std::string("drinks"))->surcharge, money(3));
    EXPECT_EQ(combo_choice_for(slot, "coffee", std::string("drinks"))->surcharge, money(2));
    EXPECT_EQ(combo_choice_for(slot, "coffee", std::nullopt), nullptr);
    EXPECT_EQ(combo_choice_for(slot, "coffee", std::string("Drinks")), nullptr);
}

TEST(ComboChoiceExtra, SurchargePlusTheSizesExtra) {
    // When L is listed twice, the first entry is used: 300 + 500 = 800. An unlisted size or no
    // size leaves only the surcharge.
    const menu_choice choice{money(300), {{"L", money(500)}, {"L", money(900)}}};
    EXPECT_EQ(std::get<money>(combo_choice_extra(choice, std::string("L"))), money(800));
    EXPECT_EQ(std::get<money>(combo_choice_extra(choice, std::string("M"))), money(300));
    EXPECT_EQ(std::get<money>(combo_choice_extra(choice, std::nullopt)), money(300));
}

TEST(ComboExtras, SumsEachPickPerCombo) {
    // Each pick adds its count times its two amounts: 2 × (300 + 150) = 900. The next line gives 1
    // × (−100) + 3 × 50 = 50, so a negative amount lowers the total.
    EXPECT_EQ(std::get<money>(combo_extras(std::vector<pick_shape>{{2, money(300), money(150)}})), money(900));
    EXPECT_EQ(std::get<money>(combo_extras(std::vector<pick_shape>{})), money(0));
    EXPECT_EQ(std::get<money>(combo_extras(std::vector<pick_shape>{{1, money(-100), money(0)}, {3, money(0), money(50)}})),
              money(50));
}

}  // namespace
}  // namespace tavro::core
