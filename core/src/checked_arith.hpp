#pragma once
// Whole-piastre sums and products that notice when they leave the signed 64-bit range instead of wrapping.
// Catalogue and cart amounts never come near the limit; an operation that does reach it is refused with
// `amount_out_of_range` rather than answering with a figure that is not the real one.

#include <cstdint>
#include <string>

#include "tavro/core/money.hpp"
#include "tavro/core/refusal.hpp"

namespace tavro::core::detail {

inline refusal amount_out_of_range() { return refusal{"amount out of range"}; }

// Accumulates the overflow of every step, so a chain of arithmetic is checked once at its end.
class checked_arith {
public:
    [[nodiscard]] std::int64_t add(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r)) overflow_ = true;
        return r;
    }
    [[nodiscard]] std::int64_t sub(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r)) overflow_ = true;
        return r;
    }
    [[nodiscard]] std::int64_t mul(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r)) overflow_ = true;
        return r;
    }
    [[nodiscard]] money add(money a, money b) { return money(add(a.piastres(), b.piastres())); }
    [[nodiscard]] money sub(money a, money b) { return money(sub(a.piastres(), b.piastres())); }
    [[nodiscard]] money mul(money a, std::int64_t n) { return money(mul(a.piastres(), n)); }

    [[nodiscard]] bool overflowed() const { return overflow_; }

private:
    bool overflow_ = false;
};

}  // namespace tavro::core::detail
