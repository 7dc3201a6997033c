// Menu prices: unit price at a size, option and optional pricing, option charge, category order.

#include "tavro/core/prices.hpp"

#include <gtest/gtest.h>

#include "call.hpp"

namespace tavro::core {
namespace {

// Builds a size_view from a label, an optional price, an active flag and an optional branch price.
// A missing price leaves the field empty, which lets the cases below model sizes that have no
// price.
size_view size(std::string label, std::optional<std::int64_t> price, bool active,
               std::optional<std::int64_t> branch = std::nullopt) {
    size_view s{std::move(label), std::nullopt, active, std::nullopt};
    if (price) s.price = money(*price);
    if (branch) s.branch_price = money(*branch);
    return s;
}

// Flattens a unit_price result to one string so that each table row compares a single value: a
// price prints as its piastres, and any error prints as its code name. Every code other than
// no_priced_size prints as "unknown_option".
std::string show(const std::variant<money, price_error>& r) {
    if (const auto* m = std::get_if<money>(&r)) return std::to_string(m->piastres());
    return std::get<price_error>(r).code == price_error_code::no_priced_size ? "no_priced_size" : "unknown_option";
}

// Traced from the rows below. For plain, no label or an unknown label ("XL") gives the first
// active priced size, S at 1500, and "L" has no price, so it also falls back to 1500. For branch,
// a priced size still wins (M gives 1800), but the item's branch price of 2000 replaces the S
// fallback. For inactive_branch, M's own branch price of 900 is returned although M is inactive.
// nothing_priced has no size that is both active and priced, so even "S" is refused.
TEST(UnitPrice, FollowsSizeThenBranchPrices) {
    item_view plain{.id = "tea", .sizes = {size("S", 1500, true), size("M", 1800, true), size("L", {}, true)}};
    item_view branch = plain;
    branch.branch_price = money(2000);
    item_view inactive_branch{.id = "tea", .sizes = {size("S", 1500, true), size("M", 1800, false, 900)}};
    item_view nothing_priced{.id = "tea", .sizes = {size("S", 1500, false), size("M", {}, true)}};

    // The rows hold references to the item_views declared above, so those views must outlive the
    // loop.
    const struct {
        const item_view& item;
        std::optional<std::string> label;
        std::string want;
    } cases[] = {
        {plain, std::nullopt, "1500"},        {plain, "L", "1500"},
        {plain, "M", "1800"},                 {plain, "XL", "1500"},
        {branch, std::nullopt, "2000"},       {branch, "M", "1800"},
        {branch, "L", "2000"},                {inactive_branch, "M", "900"},
        {inactive_branch, std::nullopt, "1500"}, {nothing_priced, std::nullopt, "no_priced_size"},
        {nothing_priced, "S", "no_priced_size"},
    };
    // The streamed id and label tell which row failed, because the loop reports every row under
    // one test.
    for (const auto& c : cases)
        EXPECT_EQ(show(unit_price(c.item, c.label)), c.want) << c.item.id << " " << c.label.value_or("(none)");
}

// A latte whose recipe uses whole milk and vanilla syrup at size M.
struct latte : ::testing::Test {
    // At size M the recipe's milk is ing-whole and its syrup is ing-vanilla, while L's milk has no
    // ingredient. Each base lists candidate options with a price, a group and a category. Oat
    // swaps in group grp-milk, while caramel and hazel swap the same syrup slug under different
    // category ids. The discount option has a negative price, and big-cup may be taken only at
    // size L.
    catalog_view catalog{
        .item = {.id = "latte",
                 .sizes = {size("M", 3000, true), size("L", 3600, true)},
                 .recipe = {{"M", "milk", "ing-whole"}, {"M", "syrup", "ing-vanilla"}, {"L", "milk", std::nullopt}},
                 .bases = {{"ing-whole",
                            {{"opt-skim", "Skim", "milk_type", money(900), "grp-x", "cat-milk"},
                             {"opt-whole", "Whole", "milk_type", money(1500), "grp-milk", "cat-milk"}}},
                           {"ing-vanilla", {{"opt-vanilla", "Vanilla", "syrup", money(500), {}, "cat-a"}}}},
                 .optionals = {{"cookie", money(1000), {}}, {"big-cup", money(500), "L"}}},
        .options = {
            option_view{.id = "oat", .name = "Oat", .kind = "modifier", .price = money(1200), .group_id = "grp-milk",
                        .effect = "swaps", .swap_category_id = "cat-milk", .swap_category_slug = "milk",
                        .replaces = ingredient_ref{"ing-oat", "Oat milk", "ml"}},
            option_view{.id = "whole", .name = "Whole", .kind = "milk_type", .price = money(1500),
                        .ingredients = {{"ing-whole", "Whole milk", "ml"}}},
            option_view{.id = "caramel", .name = "Caramel", .kind = "syrup", .price = money(700), .effect = "swaps",
                        .swap_category_id = "cat-a", .swap_category_slug = "syrup",
                        .replaces = ingredient_ref{"ing-caramel", "Caramel", "ml"}},
            option_view{.id = "hazel", .name = "Hazel", .kind = "syrup", .price = money(600), .effect = "swaps",
                        .swap_category_id = "cat-b", .swap_category_slug = "syrup",
                        .replaces = ingredient_ref{"ing-hazel", "Hazelnut", "ml"}},
            option_view{.id = "shot", .name = "Shot", .kind = "extra", .price = money(800),
                        .ingredients = {{"ing-esp", "Espresso", "ml"}}},
            option_view{.id = "discount", .name = "No sugar", .kind = "extra", .price = money(-200)},
        }};

    // Records a failure when price_options refuses, and std::get then throws on the refusal, which
    // ends the test instead of going on with a missing value.
    priced_options priced(selection sel) {
        auto r = price_options(catalog, sel);
        EXPECT_TRUE(std::holds_alternative<priced_options>(r));
        return std::get<priced_options>(r);
    }
};

// Oat's group is grp-milk, so of the two candidates for ing-whole, opt-whole (1500) is chosen over
// the cheaper opt-skim (900, group grp-x).
TEST_F(latte, SwapIsChargedOverTheBaseCandidateOfItsGroupAndNeverBelowZero) {
    auto p = priced({.size_label = "M", .options = {{"oat", 1}}});
    ASSERT_EQ(p.options.size(), 1u);
    const auto& oat = p.options[0];
    EXPECT_TRUE(oat.is_swap);
    EXPECT_FALSE(oat.is_base);
    EXPECT_EQ(oat.base_ingredient, "ing-whole");
    EXPECT_EQ(oat.over, (over_price{"opt-whole", "Whole", money(1500)}));
    EXPECT_EQ(oat.unit_price, money(0));  // 1200 over 1500 would be -300

    // candidates[1] is opt-whole. At 800 the charge becomes 1200 − 800 = 400, which shows that
    // skim's 900 plays no part.
    catalog.item.bases[0].candidates[1].price = money(800);
    EXPECT_EQ(priced({.size_label = "M", .options = {{"oat", 1}}}).options[0].unit_price, money(400));
}

// Caramel still finds the vanilla base, whose candidate opt-vanilla matches caramel's swap
// category cat-a, so it pays 700 − 500 = 200. Whole adds 0, so the total is 200.
TEST_F(latte, TheRecipesOwnBaseCostsNothingAndLeavesTheBaseForALaterSwap) {
    auto p = priced({.size_label = "M", .options = {{"whole", 1}, {"caramel", 1}}});
    EXPECT_TRUE(p.options[0].is_base);
    EXPECT_EQ(p.options[0].unit_price, money(0));
    EXPECT_EQ(p.options[0].replacement, (replacement{"ing-whole", "Whole milk", "ml"}));
    EXPECT_EQ(p.options[1].unit_price, money(200));
    EXPECT_EQ(p.option_total, money(200));
}

// Caramel comes first and takes the only syrup base, so hazel, with the same slug, has no base
// left. It pays 600 for each of its 2 units: 200 + 1200 = 1400.
TEST_F(latte, ASecondSwapOfOneSlugPaysItsFullPrice) {
    auto p = priced({.size_label = "M", .options = {{"caramel", 1}, {"hazel", 2}}});
    EXPECT_EQ(p.options[0].base_ingredient, "ing-vanilla");
    EXPECT_EQ(p.options[0].unit_price, money(200));
    EXPECT_EQ(p.options[1].base_ingredient, std::nullopt);
    EXPECT_EQ(p.options[1].over, std::nullopt);
    EXPECT_EQ(p.options[1].unit_price, money(600));
    EXPECT_EQ(p.option_total, money(200 + 2 * 600));
    EXPECT_TRUE(p.notes.empty());  // different families: nothing collapsed
}

// Whole (kind milk_type) and oat (a milk swap, family milk_type as SwapTarget shows) form one
// family. Only the last pick, oat, stays, after shot. One collapsed_family note is added, with
// empty fields.
TEST_F(latte, PicksOfOneFamilyCollapseToTheLast) {
    auto p = priced({.size_label = "M", .options = {{"whole", 1}, {"shot", 1}, {"oat", 1}}});
    ASSERT_EQ(p.options.size(), 2u);
    EXPECT_EQ(p.options[0].id, "shot");
    EXPECT_EQ(p.options[1].id, "oat");
    EXPECT_EQ(p.notes, (std::vector<note>{{note_kind::collapsed_family, {}, {}}}));
}

// No size is chosen. The two shot picks are not merged, and the discount keeps its sign: 800 − 200
// + 3 × 800 = 3000.
TEST_F(latte, QuantitiesBelowOneCountAsOneAndNegativePricesAreCharged) {
    auto p = priced({.options = {{"shot", 0}, {"discount", -2}, {"shot", 3}}});
    EXPECT_EQ(p.options[0].quantity, 1);
    EXPECT_EQ(p.options[1].quantity, 1);
    EXPECT_EQ(p.options[1].unit_price, money(-200));
    EXPECT_EQ(p.option_total, money(800 - 200 + 3 * 800));
}

// With no size, cookie is counted once per pick (2 × 1000). Big-cup is left out and noted together
// with its size "L", and "nope" is noted as not found. At size L, big-cup is charged its 500.
TEST_F(latte, OptionalsAreNotedWhenMissingOrBoundToAnotherSize) {
    auto p = priced({.optionals = {"cookie", "big-cup", "nope", "cookie"}});
    EXPECT_EQ(p.optionals.size(), 2u);
    EXPECT_EQ(p.optional_total, money(2000));
    EXPECT_EQ(p.notes, (std::vector<note>{{note_kind::optional_size_mismatch, "big-cup", "L"},
                                          {note_kind::optional_not_found, "nope", {}}}));
    EXPECT_EQ(priced({.size_label = "L", .optionals = {"big-cup"}}).optional_total, money(500));
}

// One unknown id refuses price_options and price_line, with the id in the error, while
// option_charge gives no value.
TEST_F(latte, AnUnknownOptionRefusesTheWholeCall) {
    const selection sel{.size_label = "M", .options = {{"shot", 1}, {"ghost", 1}}};
    EXPECT_EQ(std::get<price_error>(price_options(catalog, sel)), (price_error{price_error_code::unknown_option, "ghost"}));
    EXPECT_EQ(std::get<price_error>(price_line(catalog, sel)), (price_error{price_error_code::unknown_option, "ghost"}));
    EXPECT_EQ(option_charge(catalog, "M", "ghost"), std::nullopt);
}

// At L there are no syrup or milk bases, and shot is an extra, so it pays 2 × 800 = 1600 on top of
// the size price of 3600.
TEST_F(latte, PriceLineStartsWithTheUnitPriceAtTheSelectedSize) {
    auto r = price_line(catalog, {.size_label = "L", .options = {{"shot", 2}}});
    const auto& line = std::get<priced_line>(r);
    EXPECT_EQ(line.unit_price, money(3600));
    EXPECT_EQ(line.priced.option_total, money(1600));

    // With the only size inactive, the refusal is no_priced_size, not unknown_option, so the unit
    // price is checked before the options.
    catalog.item.sizes = {size("M", 3000, false)};
    EXPECT_EQ(std::get<price_error>(price_line(catalog, {.options = {{"ghost", 1}}})).code,
              price_error_code::no_priced_size);
}

// At M caramel pays 700 − 500 and whole is the recipe's base. The discount passes through at −200.
TEST_F(latte, OptionChargeIsNetOfTheOverPrice) {
    EXPECT_EQ(option_charge(catalog, "M", "caramel"), money(200));
    EXPECT_EQ(option_charge(catalog, "M", "whole"), money(0));
    EXPECT_EQ(option_charge(catalog, std::nullopt, "caramel"), money(700));  // "one_size" has no syrup base
    EXPECT_EQ(option_charge(catalog, "M", "discount"), money(-200));
}

// With the "swaps" effect and both category fields set, the slug milk maps to family milk_type,
// coffee_bean maps to coffee_type, and any other slug maps to "category:" plus the category id.
// Otherwise only the older kinds count: milk_type gives slug milk whatever slug is given,
// coffee_type needs no effect, and "adds" with an "extra" kind gives no target.
TEST(SwapTarget, FamiliesOfCategoriesAndOlderKinds) {
    const auto target = [](option_view o) { return swap_target_of(o); };
    EXPECT_EQ(target({.kind = "x", .effect = "swaps", .swap_category_id = "c1", .swap_category_slug = "milk"}),
              (swap_target{"milk", "c1", "milk_type"}));
    EXPECT_EQ(target({.kind = "x", .effect = "swaps", .swap_category_id = "c2", .swap_category_slug = "coffee_bean"}),
              (swap_target{"coffee_bean", "c2", "coffee_type"}));
    EXPECT_EQ(target({.kind = "x", .effect = "swaps", .swap_category_id = "c3", .swap_category_slug = "syrup"}),
              (swap_target{"syrup", "c3", "category:c3"}));
    // Without both category fields, only the older kinds are swaps.
    EXPECT_EQ(target({.kind = "milk_type", .effect = "swaps", .swap_category_slug = "syrup"}),
              (swap_target{"milk", std::nullopt, "milk_type"}));
    EXPECT_EQ(target({.kind = "coffee_type"}), (swap_target{"coffee_bean", std::nullopt, "coffee_type"}));
    EXPECT_EQ(target({.kind = "extra", .effect = "adds", .swap_category_id = "c", .swap_category_slug = "s"}),
              std::nullopt);
}

// At L, the sized line x ("Milk large") replaces the option's own x line, and z joins once, as
// "Foam" (the first of the two z lines). M's y line is ignored. The result is sorted by name and
// then by id, with the id-less Cinnamon line placed before id "a".
TEST(IngredientList, SizedLinesReplaceAndJoinTheOptionsOwnLinesThenSortByNameAndId) {
    const option_view o{
        .ingredients = {{"b", "Sugar", "g"}, {std::nullopt, "Cinnamon", "g"}, {"a", "Cinnamon", "g"}, {"x", "Milk", "ml"}},
        .sized = {{"L", "x", "Milk large", "ml"}, {"M", "y", "Other", "g"}, {"L", "z", "Foam", "g"}, {"L", "z", "Foam 2", "g"}}};
    const std::vector<ingredient_line> large{{std::nullopt, "Cinnamon", "g"}, {"a", "Cinnamon", "g"}, {"z", "Foam", "g"},
                                             {"x", "Milk large", "ml"}, {"b", "Sugar", "g"}};
    EXPECT_EQ(ingredient_list(o, "L"), large);
    EXPECT_EQ(ingredient_list(o, std::nullopt), o.ingredients);  // no size: unchanged, unsorted
    EXPECT_EQ(ingredient_list(o, "S"), o.ingredients);           // nothing collected: unchanged
}

// The result holds indices into cats. Position −5 comes first and position 1 last, and the two
// categories without a position fall between them. For "en", c2's "B" sorts before c1's Arabic
// translation. For "ar-EG", c2's empty translation does not put it ahead of c1's name "Alpha".
TEST(CategoryOrder, OrdersByPositionThenTranslatedNameThenId) {
    using translations = std::vector<std::pair<std::string, std::string>>;
    const std::vector<category> cats{
        {"c3", "Drinks", std::nullopt, 1},
        {"c2", "Zeta", translations{{"ar-EG", ""}, {"ar", "باء"}, {"en", "B"}}, std::nullopt},
        {"c1", "Alpha", translations{{"en", "باء"}}, std::nullopt},
        {"c0", "Neg", std::nullopt, -5},
    };
    EXPECT_EQ(category_order(cats, "ar-EG"), (std::vector<std::size_t>{3, 2, 1, 0}));
    EXPECT_EQ(category_order(cats, "en"), (std::vector<std::size_t>{3, 1, 2, 0}));
    EXPECT_EQ(category_order(cats, "ar_SA"), (std::vector<std::size_t>{3, 2, 1, 0}));
    EXPECT_TRUE(category_order({}, "en").empty());
}

// call takes a function name and a JSON array of its arguments, and returns JSON holding either
// "ok" or "refusal". A whole number written as 1e3 is accepted, while a fractional or non-text
// field is refused, naming the record type and the field. A successful price_line lists every
// field, even empty ones.
TEST(PricesBoundary, ReadsRecordsStrictly) {
    using testing::call;
    EXPECT_EQ(call("unit_price", R"([{"id":"x","sizes":[{"label":"S","price":100,"is_active":true}]},"S"])"),
              R"({"ok":100})");
    EXPECT_EQ(call("unit_price", R"([{"id":"x","sizes":[{"label":"S","price":1e3,"is_active":true}]}])"),
              R"({"ok":1000})");
    EXPECT_EQ(call("price_line", R"([{"item":{"id":"x"}},{"options":[{"quantity":1}]}])"),
              R"({"refusal":"invalid Pick: missing field 'id'"})");
    EXPECT_EQ(call("price_line", R"([{"item":{"id":"x","groups":[{"id":"g","min":0.5}]}},{}])"),
              R"({"refusal":"invalid GroupView: field 'min' expects a whole number in range"})");
    EXPECT_EQ(call("price_line", R"([{"item":{"id":"x","groups":[{"id":"g","included":[1]}]}},{}])"),
              R"({"refusal":"invalid GroupView: field 'included' expects a list of texts"})");
    EXPECT_EQ(call("option_charge", R"([{"item":{"id":"x"},"options":[{"id":"o","name":"O","kind":"k","price":5,"replaces":{"id":"i","name":"n"}}]},null,"o"])"),
              R"({"refusal":"invalid IngredientRef: missing field 'unit'"})");
    EXPECT_EQ(call("price_line", R"([{"item":{"id":"x","sizes":[{"label":"S","price":1,"is_active":true}]}},{"size_label":"S"}])"),
              R"({"ok":{"unit_price":1,"options":[],"optionals":[],"option_total":0,"optional_total":0,"notes":[]}})");
}

}  // namespace
}  // namespace tavro::core
