#pragma once
// Money is a whole number of piastres (100 piastres = 1 Egyptian pound), never a floating-point number.

#include <compare>
#include <cstdint>

namespace tavro::core {

// The largest magnitude a JavaScript number carries exactly; integers crossing the boundary stay within it.
inline constexpr std::int64_t max_safe_integer = 9'007'199'254'740'991;

class money {
public:
    constexpr money() = default;
    constexpr explicit money(std::int64_t piastres) : piastres_(piastres) {}

    [[nodiscard]] constexpr std::int64_t piastres() const { return piastres_; }

    constexpr money& operator+=(money other) {
        piastres_ += other.piastres_;
        return *this;
    }
    constexpr money& operator-=(money other) {
        piastres_ -= other.piastres_;
        return *this;
    }

    friend constexpr money operator+(money a, money b) { return money(a.piastres_ + b.piastres_); }
    friend constexpr money operator-(money a, money b) { return money(a.piastres_ - b.piastres_); }
    friend constexpr money operator-(money a) { return money(-a.piastres_); }
    friend constexpr money operator*(money a, std::int64_t n) { return money(a.piastres_ * n); }
    friend constexpr money operator*(std::int64_t n, money a) { return money(a.piastres_ * n); }

    friend constexpr auto operator<=>(money, money) = default;
    friend constexpr bool operator==(money, money) = default;

private:
    std::int64_t piastres_ = 0;
};

}  // namespace tavro::core
