/*
 * Checks how a stamp balance becomes a loyalty card view and how many stamps a card draws,
 * including zero, negative and 32-bit limit inputs.
 */
#include "tavro/core/loyalty.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavro::core {
namespace {

constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();
constexpr auto int32_min = std::numeric_limits<std::int32_t>::min();

// Each view holds rewards earned (balance ÷ threshold), progress toward the next (the remainder),
// stamps still to go (threshold − progress) and whether any reward was earned: 250 of 100 gives
// {2, 50, 50, true}.
struct card_case {
    std::int32_t balance;
    std::int32_t threshold;
    loyalty_card_view card;
};

TEST(loyalty_card, SplitsTheBalanceIntoRewardsAndProgress) {
    const card_case cases[] = {
        {250, 100, {2, 50, 50, true}},
        {99, 100, {0, 99, 1, false}},
        {100, 100, {1, 0, 100, true}},
        {0, 100, {0, 0, 100, false}},
        {30, 0, {0, 30, 0, false}},      // no threshold: nothing is ever earned, nothing to go
        {-40, 100, {0, 0, 100, false}},  // a negative balance shows no progress
        {30, -10, {0, 30, 0, false}},    // a negative threshold pays nothing
        {int32_max, 1, {int32_max, 0, 1, true}},
        {int32_max, int32_max, {1, 0, int32_max, true}},
        {int32_max, int32_min, {0, int32_max, 0, false}},  // threshold − progress would overflow 32 bits
        {int32_min, int32_max, {0, 0, int32_max, false}},
    };
    for (const card_case& c : cases) {
        EXPECT_EQ(loyalty_card(c.balance, c.threshold), c.card) << c.balance << " of " << c.threshold;
    }
}

// The stamps drawn are the earned count clamped to 0 through the card size; a card size outside 1
// to 12 gives std::nullopt instead.
TEST(loyalty_stamps, ClampsTheEarnedStampsToTheCard) {
    EXPECT_EQ(loyalty_stamps(3, 10), 3);
    EXPECT_EQ(loyalty_stamps(15, 10), 10);
    EXPECT_EQ(loyalty_stamps(-2, 10), 0);
    EXPECT_EQ(loyalty_stamps(0, 1), 0);
    EXPECT_EQ(loyalty_stamps(int32_max, 12), 12);
}

TEST(loyalty_stamps, DrawsOnlyCardsOfOneToTwelveStamps) {
    EXPECT_EQ(loyalty_stamps(3, 13), std::nullopt);
    EXPECT_EQ(loyalty_stamps(3, 0), std::nullopt);
    EXPECT_EQ(loyalty_stamps(3, -5), std::nullopt);
    EXPECT_EQ(loyalty_stamps(0, 1), 0);
    EXPECT_EQ(loyalty_stamps(0, 12), 0);
}

}  // namespace
}  // namespace tavro::core
