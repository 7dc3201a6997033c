/*
 * Tests cart arithmetic in whole money units: the per-unit and total price of item and combo
 * lines, cart subtotals, refusal rather than wrap-around when sums pass 64 bits, bill discounts
 * read from decimal text, and average ticket rounding. Fixed tables pin exact cases, including
 * rounding halves and the values of the discount kind text that are honoured. Random loops with
 * fixed seeds, so any failure can be rerun, check that discounts stay between zero and the
 * subtotal, that percentages match an exact rounded product, and that averages are within half a
 * unit.
 */
#include "tavro/core/cart.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace tavro::core {
namespace {

// 2^53 − 1, used as the magnitude bound for the random and extreme amounts.
constexpr std::int64_t max_safe = 9'007'199'254'740'991;
// 128-bit integers let avg × n − total be computed below without overflowing; __extension__ keeps
// pedantic GCC builds quiet.
__extension__ using i128 = __int128;

money ok(const outcome<money>& r) {
    // gtest evaluates the streamed message only on failure, so std::get on the refusal runs only
    // when there is one.
    EXPECT_TRUE(std::holds_alternative<money>(r)) << std::get<refusal>(r).message;
    // A refusal yields −1 so the test can go on with a value the expected amounts don't use.
    return std::holds_alternative<money>(r) ? std::get<money>(r) : money(-1);
}

line_shape item(std::int64_t qty, std::int64_t unit, std::vector<addon> addons, std::vector<std::int64_t> optionals) {
    line_shape l{qty, money(unit), std::move(addons), {}};
    for (auto o : optionals) l.optionals.emplace_back(o);
    return l;
}

TEST(CartLine, ItemLineAddsAddOnsAndOptionalsPerUnit) {
    const cart_line_shape line = item(2, 3000, {{money(500), 2}}, {700});
    // 3000 + 500 × 2 + 700 = 4700 per unit; two units make 9400.
    EXPECT_EQ(ok(cart_line_unit(line)), money(4700));
    EXPECT_EQ(ok(cart_line_total(line)), money(9400));
}

TEST(CartLine, ComboLineAddsEachPicksSurchargeAndExtras) {
    const cart_line_shape line = combo_shape{3, money(10000), {{1, money(700), money(300)}, {2, money(0), money(150)}}};
    // Each pick's count multiplies its surcharge plus extras: 10000 + 1 × (700 + 300) + 2 × (0 +
    // 150) = 11300; three units make 33900.
    EXPECT_EQ(ok(cart_line_unit(line)), money(11300));
    EXPECT_EQ(ok(cart_line_total(line)), money(33900));
}

TEST(CartLine, NegativeAmountsLowerTheLineAndNothingIsCapped) {
    const cart_line_shape discounted = item(1, 1000, {{money(-300), 2}, {money(200), -1}}, {-100});
    // 1000 − 300 × 2 + 200 × (−1) − 100 = 100.
    EXPECT_EQ(ok(cart_line_unit(discounted)), money(100));
    const cart_line_shape returned = item(-2, 1000, {}, {});
    EXPECT_EQ(ok(cart_line_total(returned)), money(-2000));
    const cart_line_shape below_zero = combo_shape{2, money(-500), {}};
    EXPECT_EQ(ok(cart_line_total(below_zero)), money(-1000));
}

TEST(CartSubtotal, SumsEveryLine) {
    // An empty cart sums to zero.
    EXPECT_EQ(ok(cart_subtotal({})), money(0));
    const std::vector<cart_line_shape> lines{
        item(2, 3000, {{money(500), 2}}, {700}),
        combo_shape{3, money(10000), {{1, money(700), money(300)}, {2, money(0), money(150)}}},
        item(1, -400, {}, {}),
    };
    EXPECT_EQ(ok(cart_subtotal(lines)), money(9400 + 33900 - 400));
}

TEST(CartSums, AmountsBeyondSixtyFourBitsAreRefusedNotWrapped) {
    // 2^62; two of these sum to 2^63, one more than the largest 64-bit value.
    constexpr auto big = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    const std::vector<outcome<money>> refused{
        cart_line_unit(item(1, big, {{money(big), 1}}, {})),
        cart_line_unit(item(1, 0, {{money(big), 4}}, {})),
        cart_line_total(item(3, big, {}, {})),
        cart_line_unit(combo_shape{1, money(0), {{2, money(big), money(0)}}}),
        cart_subtotal(std::vector<cart_line_shape>{item(1, big, {}, {}), item(1, big, {}, {})}),
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(std::holds_alternative<refusal>(r));
        EXPECT_EQ(std::get<refusal>(r).message, "amount out of range");
    }
}

struct discount_case {
    std::int64_t subtotal;
    std::optional<std::string> kind;
    const char* value;
    std::int64_t expected;
};

TEST(BillDiscount, FromTypedText) {
    const discount_case cases[] = {
        {10000, "percentage", "0.15", 1500},
        {1001, "percentage", "0.5", 501},  // 500.5 away from zero
        {999, "percentage", "0.5", 500},   // 499.5
        {1000, "percentage", "1e-1", 100},
        {1000, "percentage", "1.5E-1", 150},
        {1000, "percentage", "1.5", 1000},  // capped to the bill
        {1000, "percentage", "-0.1", 0},
        {-1000, "percentage", "0.1", 0},
        {3, "percentage", "0.1666666666666666666666666666", 0},  // 0.4999…98 rounds down
        {3, "percentage", "0.1666666666666666666666666667", 1},  // 0.5000…01 rounds up
        {max_safe, "percentage", "0.3333333333333333333333333333", 3002399751580330},
        {1000, "fixed", "1500", 1000},
        {1000, "fixed", "250.5", 251},
        {1000, "fixed", "250.4999", 250},
        {1000, "fixed", "-50", 0},
        {1000, "fixed", "2.5e2", 250},
        {-500, "fixed", "100", 0},
        {1000, "fixed", "99999999999999999999", 0},  // beyond 64 bits counts as 0
        {1000, std::nullopt, "0.15", 0},
        {1000, "Percentage", "0.15", 0},
        {1000, "percent", "0.15", 0},
        {1000, "", "10", 0},
    };
    for (const auto& c : cases) {
        const auto value = decimal::parse(c.value);
        ASSERT_TRUE(value.has_value()) << c.value;
        EXPECT_EQ(bill_discount(money(c.subtotal), c.kind, *value), money(c.expected))
            << c.subtotal << " " << c.kind.value_or("(none)") << " " << c.value;
    }
}

TEST(BillDiscountProperty, NeverBelowZeroNorAboveTheSubtotal) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<std::int64_t> amount(-max_safe, max_safe);
    std::uniform_int_distribution<std::int64_t> small(-200000, 200000);
    std::uniform_int_distribution<int> pick(0, 3);
    const std::optional<std::string> kinds[] = {"percentage", "fixed", std::nullopt, "other"};
    for (int i = 0; i < 20000; ++i) {
        // One draw in four uses the full range; the rest stay near zero, where capping matters.
        const std::int64_t subtotal = pick(rng) == 0 ? amount(rng) : small(rng);
        const auto& kind = kinds[pick(rng)];
        // rates and amounts with up to four places, some above 1 and some negative
        const std::int64_t raw = pick(rng) == 0 ? amount(rng) : small(rng);
        // Appending e-4 gives values with four decimal places, spanning negatives and values above
        // 1.
        const auto value = decimal::parse(std::to_string(raw) + "e-4").value();
        const money d = bill_discount(money(subtotal), kind, value);
        ASSERT_GE(d, money(0)) << subtotal << " " << raw;
        ASSERT_LE(d.piastres(), std::max<std::int64_t>(subtotal, 0)) << subtotal << " " << raw;
    }
}

TEST(BillDiscountProperty, PercentagesAreExactProductsRoundedHalfAway) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int64_t> subtotal(0, 1'000'000'000);
    std::uniform_int_distribution<std::int64_t> basis_points(0, 10000);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t s = subtotal(rng);
        const std::int64_t bp = basis_points(rng);
        const auto rate = decimal::parse(std::to_string(bp) + "e-4").value();  // 0.0000 to 1.0000
        // Half-up rounding by doubling: s = 1001 at 5000 basis points gives (1001 × 5000 × 2 /
        // 10000 + 1) / 2 = 501. With s ≤ 10^9 the product stays well inside 64 bits.
        const std::int64_t expected = (s * bp * 2 / 10000 + 1) / 2;
        ASSERT_EQ(bill_discount(money(s), "percentage", rate), money(expected))
            << s << " at " << bp << " basis points";
    }
}

struct ticket_case {
    std::int64_t total;
    std::int64_t count;
    std::int64_t expected;
};

TEST(AverageTicket, RoundsHalfUpTowardTheLargerNumber) {
    const ticket_case cases[] = {
        {1000, 3, 333}, {1001, 2, 501}, {-1001, 2, -500}, {-1000, 3, -333}, {-1, 2, 0},
        {-3, 2, -1},    {2, 3, 1},      {-2, 3, -1},      {0, 5, 0},        {123, 0, 0},
        {123, -4, 0},   {max_safe, 1, max_safe},          {-max_safe, 2, -4503599627370495},
        {max_safe, max_safe, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(average_ticket(money(c.total), c.count), money(c.expected)) << c.total << " / " << c.count;
    }
}

TEST(AverageTicketProperty, TimesCountIsWithinHalfTheCountOfTheTotal) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int64_t> total(-max_safe, max_safe);
    std::uniform_int_distribution<std::int64_t> count(1, 100000);
    for (int i = 0; i < 20000; ++i) {
        // Odd iterations use totals below a million in magnitude, so small quotients get checked
        // too.
        const std::int64_t t = i % 2 == 0 ? total(rng) : total(rng) % 1000000;
        const std::int64_t n = count(rng);
        const auto avg = average_ticket(money(t), n).piastres();
        const i128 gap = static_cast<i128>(avg) * n - t;
        // |avg × n − total| ≤ n ÷ 2, halves resolved upward
        ASSERT_LE(2 * gap, static_cast<i128>(n)) << t << " / " << n;
        ASSERT_GT(2 * gap, -static_cast<i128>(n)) << t << " / " << n;
    }
}

}  // namespace
}  // namespace tavro::core
