/*
 * Checks the decimal type through its public calls: reading doubles and text, exact sums and
 * products, quotients, rounding, conversion back to double and comparison. The read and text
 * helpers turn each result into a string, so a table of inputs and expected texts can drive most
 * tests. The expectations fix rules a change must keep: at most 28 places after the point, a
 * largest magnitude of 79228162514264337593543950335, an empty optional for anything beyond it,
 * and equality by value rather than by written scale.
 */
#include "tavro/core/decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavro::core {
namespace {

// Turns an empty optional into the text "none", so a refusal and a value are checked by the same
// EXPECT_EQ against a string.
std::string read(double v) {
    const auto d = decimal::from_double(v);
    return d ? d->to_string() : "none";
}

std::string text(std::string_view s) {
    const auto d = decimal::parse(s);
    return d ? d->to_string() : "none";
}

// Only for texts known to be valid: value() throws std::bad_optional_access if parsing fails,
// which ends the test with an error.
decimal dec(std::string_view s) { return decimal::parse(s).value(); }

// Most expected texts are the decimal the literal was written as, not the binary value's full
// expansion (0.1 + 0.2 gives 0.3); a value below the 28th place reads as 0, printed without a
// sign.
TEST(DecimalFromDouble, ReadsDoublesAsTheDecimalsTheyWereTypedAs) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {0.5005, "0.5005"},
        {-0.5005, "-0.5005"},
        {1.2345, "1.2345"},
        {2.675, "2.675"},
        {12.5, "12.5"},
        {2.0004, "2.0004"},
        {4999.5, "4999.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},  // 6666666666666666 is not below 2^52: one digit more goes
        {0.1 + 0.2, "0.3"},
        {123456789.123, "123456789.123"},
        {1e20, "100000000000000000000"},
        {9007199254740993.0, "9007199254740992"},
        {1e-28, "0.0000000000000000000000000001"},
        {1e-30, "0"},
        {-1e-29, "0"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(read(value), expected) << value;
}

TEST(DecimalFromDouble, RefusesWhatNoDecimalHolds) {
    EXPECT_EQ(read(std::numeric_limits<double>::quiet_NaN()), "none");
    EXPECT_EQ(read(std::numeric_limits<double>::infinity()), "none");
    EXPECT_EQ(read(-std::numeric_limits<double>::infinity()), "none");
    EXPECT_EQ(read(1e29), "none");
    // 7.9e28 still fits under the largest decimal, and at that size the text shows every digit of
    // the double itself rather than the 7.9 it was typed as, while 1e29 above is past the range.
    EXPECT_EQ(read(7.9e28), "78999999999999996926548246528");
}

TEST(DecimalParse, ReadsPlainAndScientificNotation) {
    // Leading zeros go but trailing zeros after the point stay (007.250 gives 7.250), and an
    // exponent only moves the point, so 1e-40 keeps all 28 places as zeros.
    const std::pair<const char*, const char*> cases[] = {
        {"10", "10"},
        {"0.15", "0.15"},
        {"-3.5", "-3.5"},
        {"+2", "2"},
        {".5", "0.5"},
        {"5.", "5"},
        {"007.250", "7.250"},
        {"1.5e1", "15"},
        {"1e-1", "0.1"},
        {"1E2", "100"},
        {"-2.5e+0", "-2.5"},
        {"1e-40", "0.0000000000000000000000000000"},
        // beyond 28 places the 28th rounds half away from zero
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000014", "0.0000000000000000000000000001"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(text(input), expected) << input;
}

TEST(DecimalParse, RefusesOtherTexts) {
    // Refused forms include surrounding spaces, separators, hexadecimal, incomplete exponents and
    // a value one above the largest accepted in the previous test.
    for (const char* bad : {"", "abc", "-", "+", ".", "1.2.3", " 1", "1 ", "1,5", "1e", "e5", "1e+", "0x10",
                            "1_000", "--1", "79228162514264337593543950336", "1e29", "\xe2\x88\x92" "1"}) {
        EXPECT_EQ(text(bad), "none") << bad;
    }
}

TEST(DecimalArithmetic, ProductsAndSumsAreExact) {
    EXPECT_EQ((dec("0.125") * dec("20")).value(), dec("2.5"));
    EXPECT_EQ((dec("0.5005") * dec("1000")).value(), dec("500.5"));
    EXPECT_EQ((dec("-2.5") * dec("1")).value(), dec("-2.5"));
    EXPECT_EQ((dec("2.5") + dec("2.5")).value(), dec("5"));
    EXPECT_EQ((dec("1.05") + dec("-2.1")).value(), dec("-1.05"));
    EXPECT_EQ((decimal::from_double(0.1).value() + decimal::from_double(0.2).value()).value(), dec("0.3"));
    // a sum too long for 96 bits keeps its leading digits
    EXPECT_EQ((dec("18446744073709551615") + dec("0.000000000000000001")).value().to_string(),
              "18446744073709551615.000000000");
    // Only nine places fit after the integer part, so the tenth rounds them: 0.0000000015 becomes
    // .000000002.
    EXPECT_EQ((dec("18446744073709551615") + dec("0.0000000015")).value().to_string(),
              "18446744073709551615.000000002");
    EXPECT_EQ((dec("79228162514264337593543950335") + dec("-0.4")).value().to_string(),
              "79228162514264337593543950335");  // …334.6 has no room for its place
}

TEST(DecimalArithmetic, ResultsBeyondTwentyEightPlacesRoundHalfToEven) {
    // 10^-15 × 10^-15 is 10^-30: below the last place.
    EXPECT_TRUE((dec("0.000000000000001") * dec("0.000000000000001")).value().is_zero());
    // 0.00000000000005 × 0.000000000000015 = 7.5e-28 → 8e-28 (odd 7 rounds up); 2.5e-28 → 2e-28
    EXPECT_EQ((dec("0.00000000000005") * dec("0.000000000000015")).value().to_string(),
              "0.0000000000000000000000000008");
    EXPECT_EQ((dec("0.00000000000005") * dec("0.000000000000005")).value().to_string(),
              "0.0000000000000000000000000002");
    // A product too long for 96 bits keeps its most significant 28-29 digits.
    const auto big = (dec("1234567890.123456789") * dec("9876543210.987654321")).value();
    EXPECT_EQ(big.to_string(), "12193263113702179522.374638011");
}

// Overflow and division by zero (decimal{} is zero) both give an empty optional rather than a
// clamped value, while halving the largest value fits.
TEST(DecimalArithmetic, OverflowIsNone) {
    const decimal max = dec("79228162514264337593543950335");
    EXPECT_FALSE((max + dec("1")).has_value());
    EXPECT_FALSE((max * dec("2")).has_value());
    EXPECT_TRUE((max * dec("0.5")).has_value());
    EXPECT_FALSE(decimal::divide(dec("1"), decimal{}).has_value());
    EXPECT_FALSE(decimal::divide(max, dec("0.1")).has_value());
}

TEST(DecimalArithmetic, QuotientsCarryAsManyPlacesAsFit) {
    // A quotient fills every place the digits allow: 1000 ÷ 3 has 29 significant digits, and 2 ÷ 3
    // rounds its last place up to 7.
    EXPECT_EQ(decimal::divide(dec("1000"), dec("3")).value().to_string(), "333.33333333333333333333333333");
    EXPECT_EQ(decimal::divide(dec("2"), dec("3")).value().to_string(), "0.6666666666666666666666666667");
    EXPECT_EQ(decimal::divide(dec("1"), dec("0.008")).value(), dec("125"));
    EXPECT_EQ(decimal::divide(dec("-1"), dec("4")).value(), dec("-0.25"));
}

TEST(DecimalRounding, WholeNumbersAndPlaces) {
    // to_int64_half_away returns an optional: a half that would round past INT64_MAX or INT64_MIN
    // gives none, while the .4 cases just inside round back to the limits.
    EXPECT_EQ(dec("2.5").to_int64_half_away(), 3);
    EXPECT_EQ(dec("-2.5").to_int64_half_away(), -3);
    EXPECT_EQ(dec("2.4999999999").to_int64_half_away(), 2);
    EXPECT_EQ(dec("9223372036854775807.4").to_int64_half_away(), INT64_MAX);
    EXPECT_FALSE(dec("9223372036854775807.5").to_int64_half_away().has_value());
    EXPECT_EQ(dec("-9223372036854775808.4").to_int64_half_away(), INT64_MIN);
    EXPECT_FALSE(dec("-9223372036854775808.5").to_int64_half_away().has_value());
    EXPECT_EQ(dec("0.5005").round_half_away(3).to_string(), "0.501");
    EXPECT_EQ(dec("-0.5005").round_half_away(3).to_string(), "-0.501");
    // Half to even looks at the kept digit: the even 8 stays on ...785, the odd 9 on ...795
    // carries to ...80; rounding to more places than a value has leaves its text as it was (1.5).
    EXPECT_EQ(dec("0.123456785").round_half_even(8).to_string(), "0.12345678");
    EXPECT_EQ(dec("0.123456795").round_half_even(8).to_string(), "0.12345680");
    EXPECT_EQ(dec("1.5").round_half_even(3).to_string(), "1.5");
}

TEST(DecimalConversion, ToDoubleIsTheNearestDouble) {
    EXPECT_EQ(dec("333.33333333").to_double(), 333.33333333);
    EXPECT_EQ(dec("0.1").to_double(), 0.1);
    EXPECT_EQ(dec("-2.5").to_double(), -2.5);
    EXPECT_EQ(decimal::divide(dec("1000"), dec("3")).value().to_double(), 1000.0 / 3.0);
    EXPECT_EQ(decimal{}.to_double(), 0.0);
}

TEST(DecimalComparison, ComparesValues) {
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("-2"), dec("1"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_GT(dec("0.0001"), decimal{});
    // Negative zero parsed from "-0" equals the default-constructed decimal, which is zero.
    EXPECT_EQ(dec("-0"), decimal{});
}

}  // namespace
}  // namespace tavro::core
