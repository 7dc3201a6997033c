#include "tavro/core/decimal.hpp"

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tavro::core {

namespace {

__extension__ using u128 = unsigned __int128;
// Wide enough for a 96-bit significand times 10^(28 + 28 + 28) plus a carry: every intermediate of a
// product, a sum with aligned scales or a scaled dividend.
using wide = boost::multiprecision::uint512_t;

constexpr u128 limit96 = u128{1} << 96;
constexpr std::uint64_t limit52 = std::uint64_t{1} << 52;

const wide& pow10(int n) {
    static const std::array<wide, 100> table = [] {
        std::array<wide, 100> t{};
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return table.at(static_cast<std::size_t>(n));
}

wide to_wide(u128 v) {
    wide w = static_cast<std::uint64_t>(v >> 64);
    w <<= 64;
    w |= static_cast<std::uint64_t>(v);
    return w;
}

u128 to_u128(const wide& w) {
    const auto lo = static_cast<std::uint64_t>(w & wide(~std::uint64_t{0}));
    const auto hi = static_cast<std::uint64_t>((w >> 64) & wide(~std::uint64_t{0}));
    return (u128{hi} << 64) | lo;
}

enum class rounding : std::uint8_t { half_even, half_away };

// 10^n for n ≤ 38, the powers that fit 128 bits.
u128 pow10_128(int n) {
    u128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The 128-bit twin of divide_pow10, for the common case of a significand that fits (k ≤ 38).
u128 divide_pow10_128(u128 mag, int k, rounding mode) {
    if (k == 0) return mag;
    const u128 p = pow10_128(k);
    u128 q = mag / p;
    const u128 r = mag - q * p;
    // r < p ≤ 10^38 < 2^127, so 2r does not overflow
    const u128 twice = r * 2;
    const bool up = mode == rounding::half_away ? twice >= p : (twice > p || (twice == p && (q & 1) != 0));
    if (up) ++q;
    return q;
}

// q = mag ÷ 10^k rounded by `mode` (k ≥ 0).
wide divide_pow10(const wide& mag, int k, rounding mode) {
    if (k == 0) return mag;
    if (k >= 99) return 0;  // far below half of one unit in the last place
    const wide& p = pow10(k);
    wide q = mag / p;
    const wide r = mag - q * p;
    const wide twice = r * 2;
    const bool up = mode == rounding::half_away ? twice >= p : (twice > p || (twice == p && (q & 1) != 0));
    if (up) ++q;
    return q;
}

}  // namespace

// Gives the implementation access to the representation without exposing it in the header.
struct decimal_access {
    static u128 mag(const decimal& d) { return (u128{d.hi_} << 64) | d.lo_; }

    static decimal make(bool negative, u128 mag, int scale) {
        decimal d;
        d.lo_ = static_cast<std::uint64_t>(mag);
        d.hi_ = static_cast<std::uint64_t>(mag >> 64);
        d.scale_ = static_cast<std::uint8_t>(scale);
        d.negative_ = negative && mag != 0;
        return d;
    }

    // Fits an exact value ±mag ÷ 10^scale into 96 bits and 28 places, dropping as few digits as possible
    // and rounding the exact value half to even. None when even the whole part does not fit.
    static std::optional<decimal> fit(bool negative, const wide& mag, int scale) {
        int k = scale > decimal::max_scale ? scale - decimal::max_scale : 0;
        const wide lim = to_wide(limit96);
        if (mag >= lim) {
            // Lower bound of the digits to drop: (bits above 96) × log10(2), never more than needed.
            const auto msb = static_cast<int>(boost::multiprecision::msb(mag));
            k = std::max(k, ((msb - 96) * 77 >> 8) + 1);
        }
        for (; k <= scale; ++k) {
            const wide q = divide_pow10(mag, k, rounding::half_even);
            if (q < lim) return make(negative, to_u128(q), scale - k);
        }
        return std::nullopt;
    }

    static decimal round(const decimal& d, int places, rounding mode) {
        if (places < 0) places = 0;
        if (d.scale_ <= places) return d;
        // scale ≤ 28, so the power always fits 128 bits
        return make(d.negative_, divide_pow10_128(mag(d), d.scale_ - places, mode), places);
    }

    static wide aligned(const decimal& d, int scale) { return to_wide(mag(d)) * pow10(scale - d.scale_); }
};

decimal::decimal(std::int64_t whole) noexcept {
    const std::uint64_t m = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    lo_ = m;
    negative_ = whole < 0;
}

std::optional<decimal> decimal::from_double(double value) noexcept {
    if (!std::isfinite(value)) return std::nullopt;
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    const bool negative = (raw >> 63) != 0;
    const int biased = static_cast<int>((raw >> 52) & 0x7FF);
    const std::uint64_t fraction = raw & (limit52 - 1);
    if (biased == 0 && fraction == 0) return decimal{};

    // value = bits × 2^exp2, then carried over to bits × 5^exp5 × 10^exp10 with exp10 ending in 0…−28.
    int exp2 = biased - 1023;
    u128 bits = fraction;
    if (biased == 0) {
        exp2 += 1;
    } else {
        bits |= limit52;
    }
    exp2 -= 52;
    int exp5 = -exp2;
    int exp10 = exp2;

    while (exp5 > 0) {
        --exp5;
        if ((bits & 1) == 0) {
            ++exp10;
            bits >>= 1;  // ÷2 and ×10/5: exact
        } else if (bits * 5 < limit96) {
            bits *= 5;
        } else {
            ++exp10;
            bits >>= 1;  // no room for ×5: halve instead and lose the lowest bit
        }
    }
    while (exp5 < 0) {
        ++exp5;
        if ((bits & (u128{1} << 95)) == 0) {
            --exp10;
            bits <<= 1;  // ×2 and ÷10 instead of ÷5: exact
        } else {
            bits /= 5;  // no room to double: divide and lose what does not divide
        }
    }
    while (exp10 > 0) {
        if (bits * 10 >= limit96) return std::nullopt;
        bits *= 10;
        --exp10;
    }
    while (exp10 < -max_scale) {
        const auto dropped = static_cast<unsigned>(bits % 10);
        bits /= 10;
        ++exp10;
        if (bits == 0) {
            exp10 = 0;
        } else if (dropped >= 5) {
            ++bits;
        }
    }
    // A double carries about 16 significant digits; the digits past them are binary noise. Each dropped digit
    // rounds the rest half up (once below 2^64 the same steps run on 64-bit words, which divide much faster).
    while (exp10 < 0 && bits >= limit52 && (bits >> 64) != 0) {
        const u128 q = bits / 10;
        const auto dropped = static_cast<unsigned>(bits - q * 10);
        bits = q + (dropped >= 5 ? 1 : 0);
        ++exp10;
    }
    auto small = static_cast<std::uint64_t>(bits);
    if ((bits >> 64) == 0) {
        while (exp10 < 0 && small >= limit52) {
            const std::uint64_t q = small / 10;
            const auto dropped = small - q * 10;
            small = q + (dropped >= 5 ? 1 : 0);
            ++exp10;
        }
        while (exp10 < 0 && small % 10 == 0) {
            small /= 10;
            ++exp10;
        }
        return decimal_access::make(negative, small, -exp10);
    }
    return decimal_access::make(negative, bits, -exp10);
}

std::optional<decimal> decimal::parse(std::string_view text) noexcept {
    // digits: the significant digits without leading zeros; value = ±digits × 10^exponent.
    std::string digits;
    std::int64_t exponent = 0;
    bool negative = false;

    const auto read_plain = [&](std::string_view s) -> bool {
        digits.clear();
        exponent = 0;
        negative = false;
        std::size_t i = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        bool any = false;
        bool point = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '.' && !point) {
                point = true;
            } else if (c >= '0' && c <= '9') {
                any = true;
                if (!(digits.empty() && c == '0')) digits.push_back(c);
                if (point) --exponent;
                if (digits.size() > 200) return false;
            } else {
                return false;
            }
        }
        return any;
    };

    if (!read_plain(text)) {
        const auto e = text.find_first_of("eE");
        if (e == std::string_view::npos) return std::nullopt;
        const std::string_view exp_text = text.substr(e + 1);
        if (!read_plain(text.substr(0, e))) return std::nullopt;
        std::size_t i = 0;
        bool exp_negative = false;
        if (i < exp_text.size() && (exp_text[i] == '+' || exp_text[i] == '-')) exp_negative = exp_text[i++] == '-';
        if (i == exp_text.size()) return std::nullopt;
        std::int64_t power = 0;
        for (; i < exp_text.size(); ++i) {
            const char c = exp_text[i];
            if (c < '0' || c > '9') return std::nullopt;
            if (power < 100000) power = power * 10 + (c - '0');
        }
        exponent += exp_negative ? -power : power;
    }

    if (digits.empty()) return decimal_access::make(negative, 0, 0);
    const auto count = static_cast<std::int64_t>(digits.size());
    // Whole part of more than 29 digits can never fit 96 bits.
    if (count + exponent > 29) return std::nullopt;

    // Keep at most 28 places: the first dropped digit rounds half away from zero.
    std::int64_t scale = -exponent;
    bool round_up = false;
    if (scale > max_scale) {
        const std::int64_t drop = scale - max_scale;
        if (drop > count) {
            digits.clear();
        } else {
            round_up = digits[static_cast<std::size_t>(count - drop)] >= '5';
            digits.resize(static_cast<std::size_t>(count - drop));
        }
        scale = max_scale;
    }
    wide mag = 0;
    for (const char c : digits) mag = mag * 10 + static_cast<unsigned>(c - '0');
    if (round_up) ++mag;
    if (scale < 0) {
        mag *= pow10(static_cast<int>(-scale));
        scale = 0;
    }
    // Too many significant digits for 96 bits: shorten the places, rounding half away from zero like the
    // places beyond the 28th.
    const wide lim = to_wide(limit96);
    while (mag >= lim) {
        if (scale == 0) return std::nullopt;
        mag = divide_pow10(mag, 1, rounding::half_away);
        --scale;
    }
    return decimal_access::make(negative, to_u128(mag), static_cast<int>(scale));
}

std::optional<decimal> decimal::add(const decimal& a, const decimal& b) noexcept {
    const int scale = std::max(a.scale_, b.scale_);
    // Fast path: 64-bit significands aligned by at most 18 places stay below 2^124, so their sum fits 128 bits.
    if (a.hi_ == 0 && b.hi_ == 0 && scale - a.scale_ <= 18 && scale - b.scale_ <= 18) {
        const u128 x = u128{a.lo_} * pow10_128(scale - a.scale_);
        const u128 y = u128{b.lo_} * pow10_128(scale - b.scale_);
        const bool an = a.is_negative();
        const bool bn = b.is_negative();
        bool negative = an;
        u128 sum = 0;
        if (an == bn) {
            sum = x + y;
        } else if (x >= y) {
            sum = x - y;
        } else {
            sum = y - x;
            negative = bn;
        }
        if (sum < limit96) return decimal_access::make(negative, sum, scale);
    }
    const wide x = decimal_access::aligned(a, scale);
    const wide y = decimal_access::aligned(b, scale);
    const bool an = a.is_negative();
    const bool bn = b.is_negative();
    if (an == bn) return decimal_access::fit(an, x + y, scale);
    if (x >= y) return decimal_access::fit(an, x - y, scale);
    return decimal_access::fit(bn, y - x, scale);
}

std::optional<decimal> decimal::multiply(const decimal& a, const decimal& b) noexcept {
    const bool negative = a.is_negative() != b.is_negative();
    const int scale = a.scale_ + b.scale_;
    const u128 x = decimal_access::mag(a);
    const u128 y = decimal_access::mag(b);
    // Fast path: two significands of at most 64 bits (every number read from a double) multiply in 128 bits.
    if (a.hi_ == 0 && b.hi_ == 0) {
        const u128 p = x * y;
        if (p < limit96 && scale <= max_scale) return decimal_access::make(negative, p, scale);
    }
    return decimal_access::fit(negative, to_wide(x) * to_wide(y), scale);
}

std::optional<decimal> decimal::divide(const decimal& a, const decimal& b) noexcept {
    if (b.is_zero()) return std::nullopt;
    if (a.is_zero()) return decimal{};
    const bool negative = a.is_negative() != b.is_negative();
    const wide x = to_wide(decimal_access::mag(a));
    const wide y = to_wide(decimal_access::mag(b));
    const wide lim = to_wide(limit96);
    // The most places (28 at most) whose rounded quotient still fits 96 bits.
    for (int scale = max_scale; scale >= 0; --scale) {
        const int e = scale - a.scale_ + b.scale_;
        const wide num = e >= 0 ? x * pow10(e) : x;
        const wide den = e >= 0 ? y : y * pow10(-e);
        wide q = num / den;
        const wide r2 = (num - q * den) * 2;
        if (r2 > den || (r2 == den && (q & 1) != 0)) ++q;
        if (q < lim) return decimal_access::make(negative, to_u128(q), scale);
    }
    return std::nullopt;
}

decimal decimal::round_half_away(int places) const noexcept {
    return decimal_access::round(*this, places, rounding::half_away);
}

decimal decimal::round_half_even(int places) const noexcept {
    return decimal_access::round(*this, places, rounding::half_even);
}

std::optional<std::int64_t> decimal::to_int64_half_away() const noexcept { return scaled_int64_half_away(0); }

std::optional<std::int64_t> decimal::scaled_int64_half_away(int places) const noexcept {
    const decimal whole = round_half_away(places);
    const int shift = places - whole.scale_;
    u128 m = 0;
    if (shift <= 9) {
        m = decimal_access::mag(whole) * pow10_128(shift);  // < 2^96 × 10^9 < 2^126
    } else {
        const wide scaled = to_wide(decimal_access::mag(whole)) * pow10(shift);
        if (scaled > to_wide(u128{1} << 63)) return std::nullopt;
        m = to_u128(scaled);
    }
    if (whole.is_negative()) {
        if (m > (u128{1} << 63)) return std::nullopt;
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(m));
    }
    if (m > static_cast<u128>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(m);
}

std::optional<std::int64_t> decimal::product_int64_half_away(const decimal& a, const decimal& b) noexcept {
    const wide whole = divide_pow10(to_wide(decimal_access::mag(a)) * to_wide(decimal_access::mag(b)),
                                    a.scale_ + b.scale_, rounding::half_away);
    const bool negative = a.is_negative() != b.is_negative();
    if (whole > to_wide(negative ? u128{1} << 63 : static_cast<u128>(INT64_MAX))) return std::nullopt;
    const auto m = static_cast<std::uint64_t>(to_u128(whole));
    return negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
}

double decimal::to_double() const noexcept {
    // "digits e-scale" has no decimal point, so the conversion does not depend on the locale.
    u128 m = decimal_access::mag(*this);
    char buf[48];
    char* p = buf + sizeof buf;
    *--p = '\0';
    const int s = scale_;
    do {
        *--p = '0' + static_cast<char>(m % 10);
        m /= 10;
    } while (m != 0);
    std::string text = is_negative() ? "-" : "";
    text += p;
    text += "e-";
    text += std::to_string(s);
    return std::strtod(text.c_str(), nullptr);
}

std::string decimal::to_string() const {
    u128 m = decimal_access::mag(*this);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (digits.size() <= scale_) digits.insert(0, scale_ + 1 - digits.size(), '0');
    if (scale_ > 0) digits.insert(digits.size() - scale_, 1, '.');
    return is_negative() ? "-" + digits : digits;
}

std::strong_ordering operator<=>(const decimal& a, const decimal& b) noexcept {
    const bool an = a.is_negative();
    const bool bn = b.is_negative();
    if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
    const int scale = std::max(a.scale_, b.scale_);
    const wide x = decimal_access::aligned(a, scale);
    const wide y = decimal_access::aligned(b, scale);
    if (x == y) return std::strong_ordering::equal;
    return (x < y) != an ? std::strong_ordering::less : std::strong_ordering::greater;
}

}  // namespace tavro::core
