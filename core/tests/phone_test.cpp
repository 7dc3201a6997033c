#include "tavro/core/phone.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavro::core {
namespace {

struct phone_case {
    std::string typed;
    std::optional<std::string> canonical;
};

// Names the case by what was typed (ctest lists parameterised cases by their printed value).
void PrintTo(const phone_case& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class phone_canonical_cases : public ::testing::TestWithParam<phone_case> {};

TEST_P(phone_canonical_cases, GivesTheCanonicalNumberOrNone) {
    EXPECT_EQ(phone_canonical(GetParam().typed), GetParam().canonical) << "typed: " << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(EgyptianMobiles, phone_canonical_cases,
                         ::testing::Values(phone_case{"01001234567", "201001234567"},        // national
                                           phone_case{"+20 100 123 4567", "201001234567"},   // international
                                           phone_case{"0020-100-123-4567", "201001234567"},  // 00 prefix
                                           phone_case{"1001234567", "201001234567"},         // without its 0
                                           phone_case{"٠١٠٠١٢٣٤٥٦٧", "201001234567"},        // Arabic-Indic
                                           phone_case{"۰۱۰۰۱۲۳۴۵۶۷", "201001234567"},        // Extended
                                           phone_case{"+٢٠ ١٠٠ ١٢٣ ٤٥٦٧", "201001234567"},   // mixed form
                                           phone_case{"(011) 1234-5678", "201112345678"},
                                           phone_case{"tel: 012 1234 5678", "201212345678"},
                                           phone_case{"0151 234 5678", "201512345678"}));

INSTANTIATE_TEST_SUITE_P(
    OtherNumbers, phone_canonical_cases,
    ::testing::Values(phone_case{"02 2345 6789", "20223456789"},           // Cairo landline
                      phone_case{"0044 7911 123456", "447911123456"},      // foreign, 00 prefix
                      phone_case{"+44 7911 123456", "447911123456"},       // foreign, + prefix
                      phone_case{"0201001234567", "20201001234567"},       // 0 before a full number
                      phone_case{"123456789012345", "123456789012345"}));  // 15 digits, kept

INSTANTIATE_TEST_SUITE_P(
    NotPhoneNumbers, phone_canonical_cases,
    ::testing::Values(phone_case{"", std::nullopt}, phone_case{"call me", std::nullopt},
                      phone_case{"2010012345", std::nullopt},        // 10 digits beginning 2010
                      phone_case{"20100123456789", std::nullopt},    // 14 digits beginning 2010
                      phone_case{"123456789", std::nullopt},         // 9 digits
                      phone_case{"1234567890123456", std::nullopt},  // 16 digits
                      phone_case{"0100123456", std::nullopt},        // a mobile one digit short
                      phone_case{"010012345678", std::nullopt},      // a mobile one digit long
                      phone_case{"00", std::nullopt},
                      // Fullwidth digits are not among the digits people type here.
                      phone_case{"０１００１２３４５６７", std::nullopt}));

// After the 00 prefix, a number must read back as itself; otherwise the stored number, typed again, would
// find someone else (here: +1 001 234 567 would come back as the Egyptian mobile 201001234567).
INSTANTIATE_TEST_SUITE_P(
    AfterTheInternationalPrefix, phone_canonical_cases,
    ::testing::Values(phone_case{"001001234567", std::nullopt},      // ten digits beginning 1
                      phone_case{"00 0123 456 789", std::nullopt},   // no country code begins with 0
                      phone_case{"0000201001234567", std::nullopt},  // the prefix typed twice
                      phone_case{"0019876543210", "19876543210"}));  // eleven digits beginning 1 are fine

TEST(phone_canonical, CountsCharactersNotBytesAgainstTheLimit) {
    // 11 Arabic-Indic digits take 22 bytes; with 21 spaces that is 32 characters (allowed) in 43 bytes.
    const std::string digits = "٠١٠٠١٢٣٤٥٦٧";
    EXPECT_EQ(phone_canonical(digits + std::string(21, ' ')), "201001234567");
    EXPECT_EQ(phone_canonical(digits + std::string(22, ' ')), std::nullopt);
    // 33 characters are refused even though the digits would form a valid number.
    const std::string typed = "01001234567";
    EXPECT_EQ(phone_canonical(typed + std::string(21, '-')), "201001234567");
    EXPECT_EQ(phone_canonical(typed + std::string(22, '-')), std::nullopt);
}

TEST(phone_canonical, DropsBrokenUtf8LikeAnyOtherNonDigit) {
    EXPECT_EQ(phone_canonical("010\xff"
                              "0123\xd9"
                              "4567"),
              "201001234567");
    EXPECT_EQ(phone_canonical("\xe2\x82"), std::nullopt);  // a truncated sequence
    // Each stray byte still counts towards the limit.
    EXPECT_EQ(phone_canonical("01001234567" + std::string(22, '\x80')), std::nullopt);
}

// Whatever the text, the canonical number reads back as itself, so stored numbers stay findable.
TEST(phone_canonical, IsIdempotent) {
    std::mt19937_64 random(20260315);
    const std::vector<std::string> pieces = {"0", "1", "2", "5", "00", "20", "010",
                                             "٠", "١", "۲", "+", " ",  "-",  "x"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 18);
    int canonical_seen = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string typed;
        for (int n = length(random); n > 0; --n) typed += pieces[pick(random)];
        const auto once = phone_canonical(typed);
        if (!once) continue;
        ++canonical_seen;
        ASSERT_EQ(phone_canonical(*once), once) << "typed: " << typed;
    }
    EXPECT_GT(canonical_seen, 1000);  // the generator does reach valid numbers
}

}  // namespace
}  // namespace tavro::core
