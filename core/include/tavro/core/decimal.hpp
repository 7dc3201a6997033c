#pragma once
// An exact decimal number of the kind the tills compute with: a sign, a 96-bit whole significand and a
// scale of 0 to 28 decimal places (value = ±significand ÷ 10^scale), so 28 to 29 significant digits.
//
// Products, sums and quotients are formed exactly and only then fitted back into 96 bits and 28 places,
// rounding half to even on the exact value; money is rounded to whole piastres once, at the end, by the
// caller (`round_half_away`). No floating point is used once a number has been read.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::core {

class decimal {
public:
    static constexpr int max_scale = 28;

    constexpr decimal() = default;
    explicit decimal(std::int64_t whole) noexcept;

    // Reads a double as the decimal it was typed as: its binary value written out within the 96-bit,
    // 28-place range, then shortened from the right one digit at a time (each dropped digit rounding the
    // rest half up) until the significand is below 2^52, then stripped of trailing zeros. So 0.1 reads as
    // 0.1 and 0.5005 as 0.5005. None for NaN, infinities and magnitudes beyond the 96-bit range.
    [[nodiscard]] static std::optional<decimal> from_double(double value) noexcept;

    // Reads a typed number: an optional sign and digits with an optional decimal point ("10", "0.15",
    // "-3.5", ".5"), or, failing that and when the text has an "e" or "E", scientific notation ("1.5e1",
    // "1e-1"). Digits beyond the 28th decimal place round the 28th half away from zero. None for any other
    // text, and for a number whose whole part does not fit 96 bits.
    [[nodiscard]] static std::optional<decimal> parse(std::string_view text) noexcept;

    // Exact result fitted to the decimal range; none when the whole part does not fit 96 bits.
    [[nodiscard]] friend std::optional<decimal> operator+(const decimal& a, const decimal& b) noexcept {
        return add(a, b);
    }
    [[nodiscard]] friend std::optional<decimal> operator*(const decimal& a, const decimal& b) noexcept {
        return multiply(a, b);
    }
    [[nodiscard]] static std::optional<decimal> add(const decimal& a, const decimal& b) noexcept;
    [[nodiscard]] static std::optional<decimal> multiply(const decimal& a, const decimal& b) noexcept;
    // The quotient to as many places (at most 28) as fit 96 bits, half to even; none when dividing by zero
    // or when the whole part does not fit.
    [[nodiscard]] static std::optional<decimal> divide(const decimal& a, const decimal& b) noexcept;

    // Rounded to `places` decimal places (0 to 28), halves away from zero / halves to even.
    [[nodiscard]] decimal round_half_away(int places) const noexcept;
    [[nodiscard]] decimal round_half_even(int places) const noexcept;

    // The whole number this decimal rounds to (halves away from zero), if it fits a signed 64-bit integer.
    [[nodiscard]] std::optional<std::int64_t> to_int64_half_away() const noexcept;
    // This decimal × 10^places (0 to 28) rounded half away from zero, if it fits a signed 64-bit integer:
    // with 3 places, a quantity in thousandths ("milli" form).
    [[nodiscard]] std::optional<std::int64_t> scaled_int64_half_away(int places) const noexcept;
    // The exact product a × b (however many digits it needs) rounded half away from zero to a whole number, if
    // that fits a signed 64-bit integer.
    [[nodiscard]] static std::optional<std::int64_t> product_int64_half_away(const decimal& a,
                                                                            const decimal& b) noexcept;
    // The double nearest to this decimal.
    [[nodiscard]] double to_double() const noexcept;
    // Plain notation without exponent, trailing zeros kept as the scale says ("-12.50").
    [[nodiscard]] std::string to_string() const;

    [[nodiscard]] bool is_zero() const noexcept { return lo_ == 0 && hi_ == 0; }
    [[nodiscard]] bool is_negative() const noexcept { return negative_ && !is_zero(); }
    [[nodiscard]] int scale() const noexcept { return scale_; }

    // Compares values, not representations: 1.50 == 1.5.
    friend std::strong_ordering operator<=>(const decimal& a, const decimal& b) noexcept;
    friend bool operator==(const decimal& a, const decimal& b) noexcept {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    // The significand is kept as two 64-bit halves so that the header needs no 128-bit type.
    std::uint64_t lo_ = 0;
    std::uint64_t hi_ = 0;  // only the low 32 bits are used
    std::uint8_t scale_ = 0;
    bool negative_ = false;

    friend struct decimal_access;
};

}  // namespace tavro::core
