/*
 * Tests the costing functions. recipe_base_qty turns a recipe quantity into the ingredient's base
 * unit, through density and then yield. line_cost and recipe_cost price quantities as exact
 * decimal products rounded once to piastres. margin and food_cost_band judge a cost against a
 * price. unit_cost_from_total, estimate_line_total and delivery_cost derive unit and line figures,
 * returning no figure or a refusal when a step cannot be taken. base_qty and delivered unwrap
 * results to NaN on failure, so a refusal also fails the comparison.
 */
#include "tavro/core/costing.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace tavro::core {
namespace {

// Non-finite inputs and the 64-bit limits drive the no-figure and clamping cases.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();

// On a unit refusal this returns NaN, so the caller's EXPECT_EQ also fails.
double base_qty(double q, std::string_view from, std::string_view to, std::optional<double> density,
                std::optional<double> yield) {
    const auto r = recipe_base_qty(q, from, to, density, yield);
    EXPECT_TRUE(std::holds_alternative<double>(r)) << from << " -> " << to;
    return std::holds_alternative<double>(r) ? std::get<double>(r) : nan;
}

// 250 ml at density 0.5 is 125 g, and at 80 % yield 156.25. For the kg case, 1000 g / 0.5 is 2000
// ml, and 2000 / 0.9 = 2222.2222 is held to thousandths. A yield above 100, such as 120, shrinks
// the quantity: 12 / 1.2 = 10.
TEST(RecipeBaseQty, ConvertsThroughDensityThenDividesByYield) {
    EXPECT_EQ(base_qty(100, "g", "g", std::nullopt, 80), 125);  // 100 g usable at 80 % yield uses 125 g
    EXPECT_EQ(base_qty(100, "g", "kg", std::nullopt, std::nullopt), 0.1);
    EXPECT_EQ(base_qty(250, "ml", "g", 0.5, std::nullopt), 125);
    EXPECT_EQ(base_qty(250, "ml", "g", 0.5, 80), 156.25);
    EXPECT_EQ(base_qty(1, "l", "kg", 1.03, std::nullopt), 1.03);
    EXPECT_EQ(base_qty(1, "kg", "ml", 0.5, 90), 2222.222);  // 2000 ml ÷ 0.9, to thousandths
    EXPECT_EQ(base_qty(3, "pcs", "pcs", std::nullopt, 0), 3);  // a yield of 0 or below is ignored
    EXPECT_EQ(base_qty(3, "pcs", "pcs", std::nullopt, -5), 3);
    EXPECT_EQ(base_qty(12, "g", "g", std::nullopt, 120), 10);
}

TEST(RecipeBaseQty, UnitRefusalsPassThrough) {
    // The cases are: no density, zero density, count to mass, and an unknown unit. Each message
    // must match convert_with_density's own, so the yield of 80 plays no part.
    for (const auto& [from, to, density] : {std::tuple{"kg", "ml", std::optional<double>()},
                                            std::tuple{"kg", "ml", std::optional<double>(0)},
                                            std::tuple{"pcs", "g", std::optional<double>(1)},
                                            std::tuple{"lb", "g", std::optional<double>()}}) {
        const auto r = recipe_base_qty(1, from, to, density, 80);
        ASSERT_TRUE(std::holds_alternative<unit_refusal>(r)) << from << " -> " << to;
        EXPECT_EQ(std::get<unit_refusal>(r).message(),
                  std::get<unit_refusal>(convert_with_density(1, from, to, density)).message());
    }
}

TEST(LineCost, ExactDecimalProductRoundedOnce) {
    // 2.5 and −2.5 round away from zero. 1.005 × 100 is taken as the decimal 100.5 and rounds to
    // 101. 12.5 × 0.333 = 4.1625 gives 4, and 0.1 × 0.3 = 0.03 gives 0. Non-finite or out-of-range
    // products give 0.
    const std::tuple<double, double, std::int64_t> cases[] = {
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {0.5005, 1000, 501},  // 500.5 exactly, away from zero
        {1.005, 100, 101},    // in doubles this would be 100.49999…
        {2, 150, 300},
        {-2, 150, -300},      // a shortfall values negative
        {0.125, 20, 3},
        {12.5, 0.333, 4},
        {0.1, 0.3, 0},
        {nan, 5, 0},
        {5, inf, 0},
        {-inf, 5, 0},
        {1e10, 1e10, 0},  // 10^20 piastres leave 64 bits
        {1e20, 1e20, 0},  // beyond the decimal range
        {1e-20, 1e-20, 0},
    };
    for (const auto& [q, c, expected] : cases) EXPECT_EQ(line_cost(q, c), money(expected)) << q << " × " << c;
}

// ⌊x ÷ d⌉ with halves away from zero, in integers (d > 0).
std::int64_t round_div(std::int64_t x, std::int64_t d) {
    const std::int64_t q = (x < 0 ? -x : x) * 2 / d;
    const std::int64_t r = (q + 1) / 2;
    return x < 0 ? -r : r;
}

TEST(CostingProperty, TypedQuantitiesAndCostsMultiplyExactly) {
    // Quantities typed to thousandths and unit costs to hundredths come back as exactly those decimals, so each
    // cost equals the integer computation ⌊q·c⌉ — never the double product's rounding.
    std::mt19937_64 rng(1215);
    std::uniform_int_distribution<std::int64_t> thousandths(-500'000, 500'000);
    std::uniform_int_distribution<std::int64_t> hundredths(0, 2'000'000);
    std::uniform_int_distribution<int> count(0, 20);
    for (int i = 0; i < 5000; ++i) {
        // The count may be 0, which tests the empty recipe too.
        std::vector<cost_line> lines(static_cast<std::size_t>(count(rng)));
        std::int64_t exact = 0;  // in 10^-5 piastres
        for (auto& line : lines) {
            const std::int64_t q = thousandths(rng);
            const std::int64_t c = hundredths(rng);
            line = {static_cast<double>(q) / 1000, static_cast<double>(c) / 100};
            // Thousandths times hundredths is in units of 10^−5 piastres. At most 5·10^5 × 2·10^6
            // per line over 20 lines stays well inside 64 bits.
            exact += q * c;
            ASSERT_EQ(line_cost(line.qty, *line.cost_per_unit), money(round_div(q * c, 100'000)))
                << line.qty << " × " << *line.cost_per_unit;
        }
        // The recipe total must equal rounding the exact sum once, not adding each line's rounded
        // cost.
        ASSERT_EQ(recipe_cost(lines), (recipe_cost_result{money(round_div(exact, 100'000)), true}));
    }
}

TEST(RecipeCost, AddsUnroundedProductsAndRoundsOnce) {
    EXPECT_EQ(recipe_cost({}), (recipe_cost_result{money(0), true}));
    // Each line alone is 2.5, which rounds to 3. Together they are exactly 5, not 6.
    const std::vector<cost_line> halves{{0.125, 20}, {0.125, 20}};
    EXPECT_EQ(line_cost(0.125, 20), money(3));
    EXPECT_EQ(recipe_cost(halves), (recipe_cost_result{money(5), true}));
    const std::vector<cost_line> mixed{{0.333, 12.5}, {2, 150}, {-0.5, 7}};
    EXPECT_EQ(recipe_cost(mixed), (recipe_cost_result{money(301), true}));  // 4.1625 + 300 − 3.5
}

TEST(RecipeCost, ALineWithoutUnitCostMakesItIncomplete) {
    // A line without a unit cost adds nothing and makes the result incomplete, even at zero
    // quantity, while the other lines still count.
    const std::vector<cost_line> lines{{2, 150}, {5, std::nullopt}};
    EXPECT_EQ(recipe_cost(lines), (recipe_cost_result{money(300), false}));
    const std::vector<cost_line> unread{{0, std::nullopt}};
    EXPECT_EQ(recipe_cost(unread), (recipe_cost_result{money(0), false}));
}

TEST(RecipeCost, ALineWhoseCostCannotBeFormedIsSkippedAndReportedIncomplete) {
    // Skipping such a line silently would show a cost (and a margin) that leaves part of the recipe out.
    for (const cost_line bad : {cost_line{nan, 10}, cost_line{2, inf}, cost_line{1e30, 1}, cost_line{1e20, 1e20}}) {
        const std::vector<cost_line> lines{{2, 150}, bad};
        EXPECT_EQ(recipe_cost(lines), (recipe_cost_result{money(300), false})) << bad.qty;
    }
}

TEST(RecipeCost, ASumBeyondRangeIsZeroAndIncomplete) {
    // 10^29 exceeds the decimal range, and 10^19 piastres exceeds int64. Either way the whole cost
    // drops to 0 rather than a partial sum.
    const std::vector<cost_line> beyond_decimal{{5e28, 1}, {5e28, 1}};
    EXPECT_EQ(recipe_cost(beyond_decimal), (recipe_cost_result{money(0), false}));
    const std::vector<cost_line> beyond_64_bits{{1e19, 1}};
    EXPECT_EQ(recipe_cost(beyond_64_bits), (recipe_cost_result{money(0), false}));
}

TEST(RecipeCost, CostsARecipeConvertedThroughDensityAndYield) {
    // 200 ml of milk for an ingredient kept in litres at 3,000 piastres per litre; 30 g of chocolate sauce kept
    // in litres (density 1.25 g/ml) at 12,000 per litre with a 90 % yield; 2 cups at 35.5 each.
    const double milk = base_qty(200, "ml", "l", std::nullopt, std::nullopt);
    const double sauce = base_qty(30, "g", "l", 1.25, 90);
    const double cups = base_qty(2, "pcs", "pcs", std::nullopt, std::nullopt);
    EXPECT_EQ(milk, 0.2);
    EXPECT_EQ(sauce, 0.027);  // 0.024 l ÷ 0.9 = 0.02666… → 0.027
    const std::vector<cost_line> lines{{milk, 3000}, {sauce, 12000}, {cups, 35.5}};
    const auto cost = recipe_cost(lines);
    EXPECT_EQ(cost, (recipe_cost_result{money(600 + 324 + 71), true}));
    EXPECT_DOUBLE_EQ(margin(money(4500), cost.piastres).value(), (4500.0 - 995.0) / 4500.0);
    EXPECT_EQ(food_cost_band(cost.piastres, money(4500)), band::good);
}

TEST(Margin, ShareOfThePriceLeftAfterTheCost) {
    // The margin is (price − cost) / price, with no figure for a price of zero or below. i64_max −
    // i64_min clamps to i64_max, giving 1.0.
    EXPECT_EQ(margin(money(1000), money(350)), 0.65);
    EXPECT_EQ(margin(money(1000), money(1500)), -0.5);
    EXPECT_EQ(margin(money(1000), money(-500)), 1.5);
    EXPECT_EQ(margin(money(0), money(10)), std::nullopt);
    EXPECT_EQ(margin(money(-5), money(10)), std::nullopt);
    // the difference is held at the 64-bit limits rather than wrapping
    EXPECT_EQ(margin(money(i64_max), money(i64_min)), 1.0);
    EXPECT_EQ(margin(money(1), money(i64_max)).value(), static_cast<double>(i64_min + 2));
}

TEST(FoodCostBand, ThirtyAndFortyPercentBothFair) {
    // Under 30 % of the price is good, 30 % through 40 % inclusive is fair, and above is poor. A
    // negative cost is good, and a price of zero or below gives no band.
    const std::tuple<std::int64_t, std::int64_t, std::optional<band>> cases[] = {
        {300, 1000, band::fair},  {299, 1000, band::good}, {400, 1000, band::fair},
        {401, 1000, band::poor},  {-50, 1000, band::good}, {0, 1000, band::good},
        {3, 10, band::fair},      {5, 10, band::poor},     {300, 0, std::nullopt},
        {300, -1, std::nullopt},  {i64_max, i64_max, band::poor},
        {i64_max / 4, i64_max, band::good},  // 25 %, compared in 128 bits
    };
    for (const auto& [cost, price, expected] : cases) {
        EXPECT_EQ(food_cost_band(money(cost), money(price)), expected) << cost << " of " << price;
    }
    EXPECT_EQ(to_text(band::good), "good");
    EXPECT_EQ(to_text(band::fair), "fair");
    EXPECT_EQ(to_text(band::poor), "poor");
}

// The quantity is first rounded to thousandths, so 0.0005 becomes 0.001 and 2.0004 becomes 2. The
// quotient is then rounded to eight places, with halves to even.
TEST(UnitCostFromTotal, DividesByTheRoundedQuantityToEightPlaces) {
    EXPECT_EQ(unit_cost_from_total(money(1000), 3), 333.33333333);
    EXPECT_EQ(unit_cost_from_total(money(1), 0.008), 125);
    EXPECT_EQ(unit_cost_from_total(money(0), 5), 0);
    EXPECT_EQ(unit_cost_from_total(money(2), 3), 0.66666667);
    EXPECT_EQ(unit_cost_from_total(money(1000), 0.0005), 1000000);  // 0.0005 rounds up to 0.001
    EXPECT_EQ(unit_cost_from_total(money(1000), 2.0004), 500);
    // halves to even at the eighth place
    EXPECT_EQ(unit_cost_from_total(money(1), 4.096), 0.24414062);  // 0.244140625
    EXPECT_EQ(unit_cost_from_total(money(3), 4.096), 0.73242188);  // 0.732421875
}

TEST(UnitCostFromTotal, NoFigureWithoutAPositiveQuantityOrWithANegativeTotal) {
    // 0.0004 rounds to a quantity of 0, so there is no figure. A negative total gives none either.
    EXPECT_EQ(unit_cost_from_total(money(1000), 0.0004), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(money(1000), 0), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(money(1000), -2), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(money(1000), nan), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(money(1000), inf), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(money(1000), 1e30), std::nullopt);  // no decimal form: no figure
    EXPECT_EQ(unit_cost_from_total(money(-5), 2), std::nullopt);
}

TEST(EstimateLineTotal, CatalogueCostConvertedWithinTheFamily) {
    // The quantity is converted from the third unit to the fourth, multiplied by the cost, and
    // rounded half away from zero. For example, 2 kg is 2000 g, and 2000 × 50 = 100000. 0.5 kg is
    // 0.0005 units of cost at 3000 each, which is 1.5 and rounds to 2.
    EXPECT_EQ(estimate_line_total(50, 2, "kg", "g"), money(100000));
    EXPECT_EQ(estimate_line_total(0.35, 1.5, "l", "ml"), money(525));
    EXPECT_EQ(estimate_line_total(3000, 0.5, "g", "kg"), money(2));  // 1.5 away from zero
    EXPECT_EQ(estimate_line_total(12.5, 3, "pcs", "pcs"), money(38));
    EXPECT_EQ(estimate_line_total(0, 3, "pcs", "pcs"), money(0));
}

TEST(EstimateLineTotal, NoFigureWhenAStepCannotBeTaken) {
    // Crossing mass and volume needs a density, which this function does not take.
    EXPECT_EQ(estimate_line_total(50, 2, "kg", "ml"), std::nullopt);  // no density is used
    EXPECT_EQ(estimate_line_total(50, 2, "box", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(50, 2, "kg", ""), std::nullopt);
    EXPECT_EQ(estimate_line_total(50, 0, "kg", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(50, -1, "kg", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(50, nan, "kg", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(50, inf, "kg", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(std::nullopt, 2, "kg", "g"), std::nullopt);
    EXPECT_EQ(estimate_line_total(nan, 2, "kg", "g"), std::nullopt);
    // 10^6 kg is 10^9 g, times 10^16 is 10^25 piastres.
    EXPECT_EQ(estimate_line_total(1e16, 1e6, "kg", "g"), std::nullopt);  // beyond 64 bits
}

double delivered(const outcome<std::variant<double, delivery_refusal>>& r) {
    const auto& v = std::get<std::variant<double, delivery_refusal>>(r);
    EXPECT_TRUE(std::holds_alternative<double>(v));
    return std::holds_alternative<double>(v) ? std::get<double>(v) : nan;
}

// Returns nullopt when a value came back, so comparing it with a refusal code fails.
std::optional<delivery_refusal> delivery_refused(const outcome<std::variant<double, delivery_refusal>>& r) {
    const auto& v = std::get<std::variant<double, delivery_refusal>>(r);
    if (const auto* refused = std::get_if<delivery_refusal>(&v)) return *refused;
    return std::nullopt;
}

TEST(DeliveryCost, ReceivedCostThenUnitCostThenProRata) {
    // A given line cost wins. Failing that, the unit cost times the quantity rounded to
    // thousandths: 0.3335 gives 0.334, and 0.334 × 3 = 1.002. Failing that, the total × quantity /
    // total quantity, which is not capped (4 of 2 gives 2000). A total quantity that is zero,
    // rounds to zero or is negative gives 0, and so does a NaN quantity.
    EXPECT_EQ(delivered(delivery_cost(1, money(700), money(100), money(1000), 3)), 700);
    EXPECT_EQ(delivered(delivery_cost(2.0004, std::nullopt, money(150), money(1000), 3)), 300);
    EXPECT_EQ(delivered(delivery_cost(0.3335, std::nullopt, money(3), money(1000), 3)), 1.002);  // 0.334 × 3
    EXPECT_EQ(delivered(delivery_cost(1, std::nullopt, std::nullopt, money(1000), 3)), 1000.0 / 3.0);
    EXPECT_EQ(delivered(delivery_cost(2.0004, std::nullopt, std::nullopt, money(1000), 2)), 1000);
    EXPECT_EQ(delivered(delivery_cost(4, std::nullopt, std::nullopt, money(1000), 2)), 2000);
    EXPECT_EQ(delivered(delivery_cost(4, std::nullopt, std::nullopt, money(1000), 0)), 0);
    EXPECT_EQ(delivered(delivery_cost(4, std::nullopt, std::nullopt, money(1000), 0.0004)), 0);
    EXPECT_EQ(delivered(delivery_cost(4, std::nullopt, std::nullopt, money(1000), -1)), 0);
    EXPECT_EQ(delivered(delivery_cost(nan, std::nullopt, std::nullopt, money(1000), 2)), 0);
}

TEST(DeliveryCost, NegativeOverridesAreRefusedAsValues) {
    // Negative overrides come back as delivery_refusal values inside the result, not as plain
    // refusals.
    EXPECT_EQ(delivery_refused(delivery_cost(1, money(-1), money(100), money(1000), 3)),
              delivery_refusal::negative_line_cost);
    EXPECT_EQ(delivery_refused(delivery_cost(1, std::nullopt, money(-1), money(1000), 3)),
              delivery_refusal::negative_unit_cost);
    EXPECT_EQ(to_text(delivery_refusal::negative_line_cost), "line_cost cannot be negative");
    EXPECT_EQ(to_text(delivery_refusal::negative_unit_cost), "unit_cost cannot be negative");
}

TEST(DeliveryCost, FiguresBeyondTheDecimalRangeAreRefusedPlainly) {
    // These products or quantities leave the decimal range, so each yields the plain "amount out
    // of range" refusal.
    const std::vector<outcome<std::variant<double, delivery_refusal>>> refused{
        delivery_cost(1e20, std::nullopt, money(9007199254740991), money(0), 1),
        delivery_cost(1e30, std::nullopt, money(5), money(0), 1),  // a received quantity with no decimal form
        delivery_cost(1, std::nullopt, std::nullopt, money(1000), 1e30),
        delivery_cost(1e30, std::nullopt, std::nullopt, money(1000), 3),
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(std::holds_alternative<refusal>(r));
        EXPECT_EQ(std::get<refusal>(r).message, "amount out of range");
    }
    // the steps that do not need the quantity still answer
    EXPECT_EQ(delivered(delivery_cost(1e30, money(700), std::nullopt, money(1000), 3)), 700);
    EXPECT_EQ(delivered(delivery_cost(1e30, std::nullopt, std::nullopt, money(1000), 0)), 0);
    EXPECT_EQ(delivery_refused(delivery_cost(1e30, std::nullopt, money(-1), money(1000), 3)),
              delivery_refusal::negative_unit_cost);
}

}  // namespace
}  // namespace tavro::core
