/*
 * Converts between a signed count of days from 1970-01-01 and a year, month and day, and gives the
 * weekday of a day count. Both conversions count years from March so that a leap day falls at the
 * end of its year. Both split time into 400-year eras of 146097 days. floor_div and floor_mod keep
 * eras and weekdays right for days before 1970, where plain C++ division would truncate toward
 * zero.
 */
#pragma once
// Proleptic Gregorian calendar arithmetic on 64-bit day counts (Howard Hinnant's days_from_civil and
// civil_from_days), valid far beyond the ±32767 years of std::chrono::year.

#include <cstdint>

namespace tavro::core::detail::civil {

inline constexpr std::int64_t seconds_per_day = 86'400;

[[nodiscard]] constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    // b must be nonzero. Rounds toward negative infinity for either sign: −1 ÷ 400 gives q = 0
    // with remainder −1 and mixed signs, so −1.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

[[nodiscard]] constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) noexcept {
    // The result takes the sign of b: floor_mod(−3, 7) is 4, not −3.
    return a - floor_div(a, b) * b;
}

[[nodiscard]] constexpr bool is_leap(std::int64_t y) noexcept {
    // 1900 is not a leap year, 2000 is; the tests only compare remainders with zero, so negative
    // years follow the same rule.
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

[[nodiscard]] constexpr unsigned last_day_of_month(std::int64_t y, unsigned m) noexcept {
    constexpr unsigned char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; any other value indexes outside the table.
    return m == 2 && is_leap(y) ? 29u : days[m - 1];
}

// Days since 1970-01-01 of year y, month m (1-12), day d (1-31).
[[nodiscard]] constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    // January and February count as the last two months of the previous year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                        // [0, 399]
    // (153 × mp + 2) ÷ 5 gives the days before month mp counted from March: March 1 is 0, and
    // January 1 (mp = 10) is 306.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;      // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                // [0, 146096]
    // Trace for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080; 4 × 146097 + 135080 −
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct ymd {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

[[nodiscard]] constexpr ymd civil_from_days(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;                                      // [0, 146096]
    // The subtractions remove the leap days within the era, so one division by 365 gives the year
    // of the era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 return to the following calendar year, undoing the shift in days_from_civil.
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// 0 = Sunday … 6 = Saturday.
[[nodiscard]] constexpr unsigned weekday_from_days(std::int64_t z) noexcept {
    // Day 0 is a Thursday, hence the + 4; floor_mod keeps days before 1970 in range: z = −1 gives
    // 3, a Wednesday.
    return static_cast<unsigned>(floor_mod(z + 4, 7));
}

}  // namespace tavro::core::detail::civil
