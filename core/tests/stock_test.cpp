/*
 * These tests cover the stock rules: the replenishment suggestion, the conversion of float
 * quantities to whole thousandths, the check of a received line, the transfer state machine and
 * the stock-count variance flag. All of them compare quantities as 64-bit thousandths. Halves
 * round away from zero, out-of-range values are held at the 64-bit limits, and NaN reads as 0. A
 * suggestion is the smaller of what the branch needs and what the warehouse can spare. The need is
 * the larger of the two par levels minus the stock on hand and already coming, and the warehouse
 * can spare its stock on hand minus what is already drafted.
 */
#include "tavro/core/stock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavro::core {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

// The arguments follow the field order of replenish_input. The warehouse defaults to 1000 on hand
// with nothing drafted, so it limits nothing unless a test says otherwise.
replenish_input branch(double on_hand, double par_min, std::optional<double> par_max, double in_transit = 0,
                       double open_inbound = 0, double wh_on_hand = 1000, double wh_drafted = 0) {
    return {on_hand, par_min, par_max, in_transit, open_inbound, wh_on_hand, wh_drafted};
}

// The target is 30, and the branch holds 8 + 5 in transit + 2 inbound = 15, so it needs 15. The
// warehouse can spare 40 − 30 = 10, and the suggestion is min(15, 10) = 10. With 100 on hand, 70
// can be spared and all 15 are suggested.
TEST(ReplenishSuggest, FillsTheBranchUpToItsLevelFromWhatTheWarehouseCanSpare) {
    const auto s = replenish_suggest(branch(8, 10, 30, 5, 2, 40, 30));
    EXPECT_EQ(s.need(), 15);
    EXPECT_EQ(s.available(), 10);
    EXPECT_EQ(s.suggested(), 10);

    const auto plenty = replenish_suggest(branch(8, 10, 30, 5, 2, 100, 30));
    EXPECT_EQ(plenty.suggested(), 15);
}

// 10.001 is above the level of 10, so nothing is needed. 10.0004 rounds to 10.000 in thousandths,
// so the branch counts as at its level and needs 30 − 10. A par_min of 0 still reports the default
// warehouse's 1000 as 1000000 thousandths available.
TEST(ReplenishSuggest, OnlyABranchAtOrUnderItsLevelNeedsStock) {
    EXPECT_EQ(replenish_suggest(branch(10, 10, 30)).need(), 20);  // exactly at the level
    EXPECT_EQ(replenish_suggest(branch(10.001, 10, 30)).need(), 0);
    EXPECT_EQ(replenish_suggest(branch(10.0004, 10, 30)).need(), 20);  // rounds to the level
    // par_min 0 or below suggests nothing whatever the rest says
    EXPECT_EQ(replenish_suggest(branch(-50, 0, 30)), (replenish_suggestion{0, 1000000, 0}));
    EXPECT_EQ(replenish_suggest(branch(-50, -1, 30)).suggested(), 0);
}

// The target is max(par_min, par_max), with no par_max meaning par_min alone: 12.5 − 2 = 10.5. In
// the last case 2 + 20 + 10 = 32 exceeds 30, and the need stops at 0 instead of going negative.
TEST(ReplenishSuggest, TargetIsTheLargerLevel) {
    EXPECT_EQ(replenish_suggest(branch(2, 10, 5)).need(), 8);  // par_max below par_min
    EXPECT_EQ(replenish_suggest(branch(2, 10, std::nullopt)).need(), 8);
    EXPECT_EQ(replenish_suggest(branch(2, 10, 12.5)).need(), 10.5);
    EXPECT_EQ(replenish_suggest(branch(2, 10, 30, 20, 10)).need(), 0);  // more already coming than needed
}

// Drafted 25 against 20 on hand would be −5, which is held at 0, so nothing can be suggested.
TEST(ReplenishSuggest, WarehouseNeverSparesBelowZero) {
    const auto s = replenish_suggest(branch(0, 10, 30, 0, 0, 20, 25));
    EXPECT_EQ(s.available(), 0);
    EXPECT_EQ(s.suggested(), 0);
}

TEST(ReplenishSuggest, QuantitiesInThousandthsRoundedOnDoubles) {
    // 0.0005 × 1000 is 0.5 and goes away from zero; 0.5005 × 1000 is 500.49999999999994 and goes down.
    const auto s = replenish_suggest(branch(0, 0.5005, std::nullopt, 0, 0, 0.0005));
    EXPECT_EQ(s.need_milli, 500);
    EXPECT_EQ(s.available_milli, 1);
    EXPECT_EQ(s.suggested_milli, 1);
}

TEST(ReplenishSuggest, QuantitiesAtTheLimitsAreHeldNotWrapped) {
    // Huge and infinite quantities are held at the 64-bit limits; the sums of such values must neither
    // wrap nor trap.
    const auto huge = replenish_suggest({-inf, inf, inf, -inf, -inf, inf, -inf});
    EXPECT_EQ(huge.need_milli, i64_max);
    EXPECT_EQ(huge.available_milli, i64_max);
    EXPECT_EQ(huge.suggested_milli, i64_max);

    // The expected 1 holds only if the stock sum MAX + MAX + MIN is exact, which is MAX − 1.
    // Clamping MAX + MAX first would give −1 and a need held at MAX.
    const auto mixed = replenish_suggest({1e300, 1e300, std::nullopt, 1e300, -1e300, 0, 0});
    EXPECT_EQ(mixed.need_milli, 1);  // MAX − (MAX + MAX + MIN), exactly

    // NaN reads as 0 everywhere: the target is par_min 5, the stock 0 and the warehouse 0.
    const auto not_numbers = replenish_suggest({nan, 5, nan, nan, nan, nan, nan});
    EXPECT_EQ(not_numbers.need(), 5);
    EXPECT_EQ(not_numbers.available(), 0);
}

// Each value is multiplied by 1000 on doubles and then rounded. 9.3e15 × 1000 is beyond the int64
// maximum of about 9.22e18 and is held there, and −0.4 thousandths rounds to 0.
TEST(FloatMilli, RoundsHalvesAwayAndHoldsTheLimits) {
    EXPECT_EQ(float_milli(2.5), 2500);
    EXPECT_EQ(float_milli(0.0005), 1);
    EXPECT_EQ(float_milli(-0.0005), -1);
    EXPECT_EQ(float_milli(4.9995), 5000);  // 4999.5 in double
    EXPECT_EQ(float_milli(-0.0004), 0);
    EXPECT_EQ(float_milli(9.3e15), i64_max);
    EXPECT_EQ(float_milli(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(float_milli(nan), 0);
}

// The difference is received minus expected, in whole units. It is only compared when the result
// is a line_check.
struct receive_case {
    double expected;
    double received;
    std::optional<std::string> note;
    std::string outcome;  // arrival or refusal code
    double difference;
};

// A shortfall needs no note and ignores one. An excess needs a note that is not blank, and Unicode
// spaces also count as blank. A received quantity below 0 after rounding is refused, whatever the
// note. Quantities compare after rounding to thousandths, so 4.9995 is exact and 4.9994 is short
// by 0.001.
TEST(CheckReceiveLine, ComparesInThousandthsWithoutTolerance) {
    const receive_case cases[] = {
        {5, 5, std::nullopt, "exact", 0},
        {5, 5.0004, std::nullopt, "exact", 0},
        {5, 4.9995, std::nullopt, "exact", 0},  // 4999.5 thousandths round to 5000
        {5, 4.9994, std::nullopt, "short", -0.001},
        {5, 3, "ignored", "short", -2},
        {5, 5.2, std::nullopt, "over_needs_note", 0},
        {5, 5.2, "", "over_needs_note", 0},
        {5, 5.2, " \t\n", "over_needs_note", 0},
        {5, 5.2, "\xc2\xa0\xe3\x80\x80", "over_needs_note", 0},  // no-break and ideographic spaces
        {5, 5.2, "supplier sent extra", "over", 0.2},
        {5, 5.001, " x ", "over", 0.001},
        {5, -0.001, "note", "negative", 0},
        {5, -0.0004, std::nullopt, "short", -5},  // rounds to 0, which is not below 0
        {-2, 0, std::nullopt, "over_needs_note", 0},  // only the received quantity is checked
        {-2, 0, "returned", "over", 2},
        {0, 0, std::nullopt, "exact", 0},
    };
    for (const auto& c : cases) {
        const auto got = check_receive_line(c.expected, c.received,
                                            c.note ? std::optional<std::string_view>(*c.note) : std::nullopt);
        SCOPED_TRACE(testing::Message() << c.expected << " vs " << c.received);
        // A line_check carries the arrival and the difference. Any other result is a
        // receive_refusal, which has only a code text.
        if (const auto* check = std::get_if<line_check>(&got)) {
            EXPECT_EQ(to_text(check->arrival), c.outcome);
            EXPECT_DOUBLE_EQ(check->difference(), c.difference);
        } else {
            EXPECT_EQ(to_text(std::get<receive_refusal>(got)), c.outcome);
        }
    }
}

// −inf and inf become MIN and MAX, and their difference would overflow, so it is held at MAX.
TEST(CheckReceiveLine, DifferenceAtTheLimitsIsHeld) {
    const auto got = check_receive_line(-inf, inf, std::string_view("n"));
    ASSERT_TRUE(std::holds_alternative<line_check>(got));
    EXPECT_EQ(std::get<line_check>(got).difference_milli, i64_max);
}

// Cap is the permission text the step requires, and next is the status the step moves to.
struct step_case {
    const char* status;
    const char* action;
    const char* side;  // nullptr: not allowed
    const char* cap;
    const char* next;
};

// All 18 pairs of the three open statuses and six actions. A request is edited or cancelled by the
// destination and accepted into draft or declined by the source. A draft is edited, dispatched or
// cancelled by the source. A dispatched transfer is received by the destination with the edit
// permission, or cancelled by the source with the delete permission.
TEST(TransferStep, EveryStateAndActionForEachSide) {
    const step_case table[] = {
        {"requested", "edit", "destination", "inventory.transfers.create", "requested"},
        {"requested", "accept", "source", "inventory.transfers.create", "draft"},
        {"requested", "decline", "source", "inventory.transfers.create", "cancelled"},
        {"requested", "dispatch", nullptr, nullptr, nullptr},
        {"requested", "receive", nullptr, nullptr, nullptr},
        {"requested", "cancel", "destination", "inventory.transfers.create", "cancelled"},
        {"draft", "edit", "source", "inventory.transfers.create", "draft"},
        {"draft", "accept", nullptr, nullptr, nullptr},
        {"draft", "decline", nullptr, nullptr, nullptr},
        {"draft", "dispatch", "source", "inventory.transfers.create", "dispatched"},
        {"draft", "receive", nullptr, nullptr, nullptr},
        {"draft", "cancel", "source", "inventory.transfers.create", "cancelled"},
        {"dispatched", "edit", nullptr, nullptr, nullptr},
        {"dispatched", "accept", nullptr, nullptr, nullptr},
        {"dispatched", "decline", nullptr, nullptr, nullptr},
        {"dispatched", "dispatch", nullptr, nullptr, nullptr},
        {"dispatched", "receive", "destination", "inventory.transfers.edit", "received"},
        {"dispatched", "cancel", "source", "inventory.transfers.delete", "cancelled"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.status << " + " << c.action);
        // value() throws if a text does not parse, so each text in the table must be an exact
        // status or action name.
        const auto step = transfer_step(parse_transfer_status(c.status).value(),
                                        parse_transfer_action(c.action).value());
        if (c.side == nullptr) {
            EXPECT_FALSE(step.has_value());
            continue;
        }
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(to_text(step->side), c.side);
        EXPECT_EQ(step->cap, c.cap);
        EXPECT_EQ(to_text(step->next), c.next);
    }
}

// Each of the six actions on either final status gives no step.
TEST(TransferStep, FinalStatesAllowNothing) {
    for (const char* status : {"received", "cancelled"}) {
        for (const char* action : {"edit", "accept", "decline", "dispatch", "receive", "cancel"}) {
            EXPECT_FALSE(transfer_step(parse_transfer_status(status).value(), parse_transfer_action(action).value()))
                << status << " + " << action;
        }
    }
}

// Parsing takes no case folding and no trimming, and to_text gives back exactly the text each of
// the five statuses was parsed from.
TEST(TransferStep, TextsAreReadExactly) {
    EXPECT_FALSE(parse_transfer_status("Draft"));
    EXPECT_FALSE(parse_transfer_status(" draft"));
    EXPECT_FALSE(parse_transfer_status("sent"));
    EXPECT_FALSE(parse_transfer_action("approve"));
    EXPECT_FALSE(parse_transfer_action(""));
    for (const char* s : {"requested", "draft", "dispatched", "received", "cancelled"}) {
        EXPECT_EQ(to_text(parse_transfer_status(s).value()), s);
    }
}

struct variance_case {
    double book;
    double counted;
    double threshold;
    bool flagged;
};

// A line is flagged when |counted − book| reaches threshold per cent of |book|, compared in
// thousandths of units and of a per cent, with equality counting. With a book of 0, a line is
// flagged only when the count is not 0. For example, 100 against 87.5 at 12.5 % differs by 12.5,
// which is exactly the limit. A NaN threshold reads as 0, so it flags a book of 10.
TEST(IsVarianceFlagged, FlagsAtTheThresholdInclusive) {
    const variance_case cases[] = {
        {10, 9, 10, true},  // exactly 10 %
        {10, 11, 10, true},
        {10, 9.01, 10, false},
        {10, 10.999, 10, false},
        {0, 0, 10, false},
        {0, 0.001, 10, true},
        {0, 0.0004, 10, false},  // rounds to 0
        {10, 10, 0, true},       // threshold 0 flags every line with stock on the books
        {-10, -9, 10, true},     // a negative book compares by its size
        {-10, -9.5, 10, false},
        {0.1, 0.09, 10, true},       // decimal reading: 0.1 − 0.09 is 10 % exactly
        {2.0004, 1.8, 10, true},     // book reads 2.000
        {100, 87.5, 12.5, true},
        {100, 87.6, 12.5, false},
        {100, 87.5, 12.5004, true},  // threshold read to thousandths of a per cent
        {nan, 0, 10, false},         // not finite counts as 0
        {inf, 1, 10, true},
        {10, nan, 10, true},
        {10, 9, nan, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_variance_flagged(c.book, c.counted, c.threshold), c.flagged)
            << c.book << " " << c.counted << " " << c.threshold;
    }
}

TEST(IsVarianceFlagged, ExtremeQuantitiesCompareExactly) {
    // Milli values near the 64-bit limits: the products need 128 bits.
    EXPECT_TRUE(is_variance_flagged(9e15, -9e15, 100));
    EXPECT_FALSE(is_variance_flagged(9e15, 9e15, 1e-3));
    EXPECT_TRUE(is_variance_flagged(9e15, 9e15 - 1, 0));
    EXPECT_TRUE(is_variance_flagged(1, 1, -5));  // a negative threshold flags everything
}

}  // namespace
}  // namespace tavro::core
