/*
 * These tests cover how the till's closing lines are planned. till_plan_lines takes the system
 * totals per payment method, the counted and expected cash in the drawer, a cash note, the entries
 * typed by staff and a lenient flag. It returns either ordered lines or the first refusal. The
 * drawer gets one cash line first, then the system methods follow in their given order, then the
 * methods that were only typed in. Typed methods and notes are matched after trim_typed, and the
 * first entry for a method decides. A disagreement needs an amount and then a note, unless lenient
 * mode fills them in, and every figure is held to 32 bits.
 */
#include "tavro/core/till.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavro::core {
namespace {

// Arguments are given as method, cash flag, total, orders and id, while the fields are method, id,
// cash flag, total and orders.
till_total total(std::string method, bool is_cash, std::int64_t system_total, std::int64_t orders,
                 std::optional<std::string> id = std::nullopt) {
    return {std::move(method), std::move(id), is_cash, money(system_total), orders};
}

till_input input(std::string method, std::string status, std::optional<std::int64_t> amount = std::nullopt,
                 std::optional<std::string> note = std::nullopt) {
    till_input in{std::move(method), std::move(status), std::nullopt, std::move(note)};
    if (amount) in.declared_amount = money(*amount);
    return in;
}

// On a refusal it records a failure and returns no lines, so a later size assertion stops the test
// instead of indexing an empty vector.
std::vector<till_line> lines_of(const till_plan& plan) {
    if (const auto* refusal = std::get_if<till_refusal>(&plan)) {
        ADD_FAILURE() << "refused for " << refusal->method;
        return {};
    }
    return std::get<std::vector<till_line>>(plan);
}

// On an unexpected success it records a failure and returns a default refusal that matches no
// expected one.
till_refusal refusal_of(const till_plan& plan) {
    if (!std::holds_alternative<till_refusal>(plan)) {
        ADD_FAILURE() << "expected a refusal";
        return {};
    }
    return std::get<till_refusal>(plan);
}

// Even with no totals and no entries there is a cash line. Its system total is the expected 5000,
// it has 0 orders, and since the counted cash matches, it is checked and keeps the counted amount.
TEST(till_plan_lines, WithNothingRecordedGivesOneCashLine) {
    const auto lines = lines_of(till_plan_lines({}, money(5000), money(5000), std::nullopt, {}, false));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (till_line{"cash", std::nullopt, true, money(5000), 0, till_status::checked,
                                   money(5000), std::nullopt}));
}

// The cash line comes first although card is listed first. It takes the cash total's id and 31
// orders, but its system total is the expected cash of 10500, not 80000. " wallet " still matches
// after trimming. Meal_voucher has no entry and stays unreviewed.
TEST(till_plan_lines, ReconcilesCashAndCardsOverAndShort) {
    const std::vector<till_total> totals = {
        total("card", false, 120000, 14, "pm-card"),
        total("cash", true, 80000, 31, "pm-cash"),
        total("wallet", false, 9000, 2, "pm-wallet"),
        total("meal_voucher", false, 3000, 1),
    };
    const std::vector<till_input> inputs = {
        input("card", "disagreed", 118500, "  one slip voided after print "),
        input(" wallet ", "checked", 9999, "  "),
    };
    // Short in the drawer: 10,000 counted against 10,500 expected is recorded, not refused.
    const auto short_cash =
        lines_of(till_plan_lines(totals, money(10000), money(10500), std::string(" float  "), inputs, false));
    ASSERT_EQ(short_cash.size(), 4u);
    EXPECT_EQ(short_cash[0], (till_line{"cash", "pm-cash", true, money(10500), 31, till_status::disagreed,
                                        money(10000), "float"}));
    EXPECT_EQ(short_cash[1], (till_line{"card", "pm-card", false, money(120000), 14, till_status::disagreed,
                                        money(118500), "one slip voided after print"}));
    // A match keeps no amount, whatever was typed, and an empty note is none.
    EXPECT_EQ(short_cash[2], (till_line{"wallet", "pm-wallet", false, money(9000), 2, till_status::checked,
                                        std::nullopt, std::nullopt}));
    EXPECT_EQ(short_cash[3], (till_line{"meal_voucher", std::nullopt, false, money(3000), 1,
                                        till_status::unreviewed, std::nullopt, std::nullopt}));

    // Over in the drawer is just as much a disagreement; an empty cash note is none.
    const auto over_cash =
        lines_of(till_plan_lines(totals, money(11000), money(10500), std::string(""), inputs, false));
    EXPECT_EQ(over_cash[0].status, till_status::disagreed);
    EXPECT_EQ(over_cash[0].declared_amount, money(11000));
    EXPECT_EQ(over_cash[0].note, std::nullopt);
}

// A blank note includes the no-break space. A status other than checked or disagreed is refused as
// unknown, and that code has no wire text.
TEST(till_plan_lines, RefusesAnUnexplainedDisagreement) {
    const std::vector<till_total> totals = {total("card", false, 5000, 1), total("wallet", false, 700, 1)};
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt,
                                         {input("card", "disagreed", std::nullopt, "lost slip")}, false)),
              (till_refusal{till_refusal_code::amount_required, "card"}));
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt,
                                         {input("card", "disagreed", 4000, " \t\u00a0 ")}, false)),
              (till_refusal{till_refusal_code::note_required, "card"}));
    // The amount is asked for before the note.
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt,
                                         {input("card", "disagreed")}, false)),
              (till_refusal{till_refusal_code::amount_required, "card"}));
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt, {input("wallet", "maybe")},
                                         false)),
              (till_refusal{till_refusal_code::unknown_status, "wallet"}));
    EXPECT_EQ(wire_code(till_refusal_code::amount_required), std::string("RECONCILIATION_AMOUNT_REQUIRED"));
    EXPECT_EQ(wire_code(till_refusal_code::note_required), std::string("RECONCILIATION_NOTE_REQUIRED"));
    EXPECT_EQ(wire_code(till_refusal_code::unknown_status), nullptr);
}

// The card's missing note is reported before the wallet's missing amount, because the card's line
// comes first.
TEST(till_plan_lines, ReportsTheFirstRefusalInLineOrder) {
    const std::vector<till_total> totals = {total("card", false, 5000, 1), total("wallet", false, 700, 1)};
    // Inputs are listed wallet first, but the card's line comes first.
    const std::vector<till_input> inputs = {input("wallet", "disagreed"), input("card", "disagreed", 1)};
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt, inputs, false)),
              (till_refusal{till_refusal_code::note_required, "card"}));
    // A method without a system total comes after every system method.
    const std::vector<till_input> extra_first = {input("voucher", "odd"), input("wallet", "disagreed", 1)};
    // "odd" would be refused as an unknown status, but the voucher's line comes after the
    // wallet's.
    EXPECT_EQ(refusal_of(till_plan_lines(totals, money(0), money(0), std::nullopt, extra_first, false)),
              (till_refusal{till_refusal_code::note_required, "wallet"}));
}

// In lenient mode, a missing amount becomes the system total (5000, or 0 for voucher, which has
// none) and a blank note becomes "(no note)". An unknown status leaves the line unreviewed, and
// lines[0] is the cash line.
TEST(till_plan_lines, LenientFillsInMissingExplanations) {
    const std::vector<till_total> totals = {total("card", false, 5000, 1), total("wallet", false, 700, 1)};
    const std::vector<till_input> inputs = {input("card", "disagreed", std::nullopt, "   "),
                                            input("wallet", "maybe"), input("voucher", "disagreed")};
    const auto lines = lines_of(till_plan_lines(totals, money(0), money(0), std::nullopt, inputs, true));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], (till_line{"card", std::nullopt, false, money(5000), 1, till_status::disagreed,
                                   money(5000), "(no note)"}));
    EXPECT_EQ(lines[2], (till_line{"wallet", std::nullopt, false, money(700), 1, till_status::unreviewed,
                                   std::nullopt, std::nullopt}));
    EXPECT_EQ(lines[3], (till_line{"voucher", std::nullopt, false, money(0), 0, till_status::disagreed,
                                   money(0), "(no note)"}));
}

// The trimmed gift_card entry adds a line with a system total of 0 and 0 orders. Later entries for
// gift_card and card are ignored, a cash entry changes nothing because the drawer's 0 against 0
// decides, and a blank method adds nothing.
TEST(till_plan_lines, AddsMethodsEnteredWithoutASystemTotalOnceEach) {
    const std::vector<till_total> totals = {total("cash", true, 0, 3), total("card", false, 5000, 1)};
    const std::vector<till_input> inputs = {
        input("  gift_card ", "disagreed", 2500, "paid on the old till"),
        input("card", "checked"),
        input("gift_card", "checked"),  // the first input for a method decides
        input("card", "disagreed"),     // likewise for a system method
        input("cash", "checked"),       // the drawer has its own line
        input("   ", "checked"),        // no method: nothing to add
    };
    const auto lines = lines_of(till_plan_lines(totals, money(0), money(0), std::nullopt, inputs, false));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].method, "cash");
    EXPECT_EQ(lines[1], (till_line{"card", std::nullopt, false, money(5000), 1, till_status::checked,
                                   std::nullopt, std::nullopt}));
    EXPECT_EQ(lines[2], (till_line{"gift_card", std::nullopt, false, money(0), 0, till_status::disagreed,
                                   money(2500), "paid on the old till"}));
}

// The drawer is counted once against the expected cash, which covers every cash payment: a second cash total
// adds no line, and the cash line carries the first one's method, id and order count.
TEST(till_plan_lines, CountsTheDrawerOnceWhateverTheNumberOfCashTotals) {
    // The cash line uses pm-1's id and its 12 orders, with the expected 49000 as its system total.
    // The pm-2 total adds no line.
    const std::vector<till_total> totals = {total("card", false, 5000, 1),
                                            total("cash", true, 40000, 12, "pm-1"),
                                            total("cash_usd", true, 9000, 2, "pm-2")};
    const auto lines = lines_of(till_plan_lines(totals, money(49000), money(49000), std::nullopt, {}, false));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (till_line{"cash", "pm-1", true, money(49000), 12, till_status::checked, money(49000),
                                   std::nullopt}));
    EXPECT_EQ(lines[1].method, "card");
}

// 2^40 goes beyond int32, so order counts, system totals and declared amounts are each held at
// INT32_MAX or INT32_MIN, by sign.
TEST(till_plan_lines, ClampsLineFiguresTo32Bits) {
    constexpr std::int64_t huge = std::int64_t{1} << 40;
    const std::vector<till_total> totals = {total("cash", true, 0, huge), total("card", false, huge, -huge)};
    const auto lines = lines_of(till_plan_lines(totals, money(0), money(0), std::nullopt,
                                                {input("card", "disagreed", -huge, "x")}, false));
    EXPECT_EQ(lines[0].order_count, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(lines[1].system_total, money(std::numeric_limits<std::int32_t>::max()));
    EXPECT_EQ(lines[1].order_count, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(lines[1].declared_amount, money(std::numeric_limits<std::int32_t>::min()));
}

// Both ends are trimmed of ASCII white space and of Unicode spaces such as the no-break, em,
// ideographic, narrow no-break and line separator characters, and of the byte order mark. Inner
// spaces stay, and so does the zero-width space. Non-Latin text is handled as UTF-8.
TEST(trim_typed, RemovesTheWhiteSpaceAPersonCanType) {
    EXPECT_EQ(trim_typed("  card \t\r\n"), "card");
    EXPECT_EQ(trim_typed("\u00a0\u2003\u3000\ufeffbank transfer\u202f\u2028"), "bank transfer");
    EXPECT_EQ(trim_typed("\u200b"), "\u200b");  // a zero-width space is not white space
    EXPECT_EQ(trim_typed("a b"), "a b");
    EXPECT_EQ(trim_typed(" \u00a0 "), "");
    EXPECT_EQ(trim_typed("ملاحظة "), "ملاحظة");
}

}  // namespace
}  // namespace tavro::core
