#include "tavro/core/phone.hpp"

#include <cstddef>
#include <cstdint>

namespace tavro::core {
namespace {

constexpr std::size_t max_typed_characters = 32;
constexpr std::size_t min_digits = 10;
constexpr std::size_t max_digits = 15;
constexpr std::size_t egyptian_mobile_digits = 12;

// Decodes one UTF-8 sequence starting at `at`; a malformed or truncated sequence yields one byte and no
// code point, so stray bytes are counted as characters and dropped like any other non-digit.
struct decoded {
    char32_t code_point;
    std::size_t length;
    bool well_formed;
};

decoded decode_one(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return {0, 1, false};
    }
    if (at + length > text.size()) return {0, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0, 1, false};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 1, false};
    return {cp, length, true};
}

// The ASCII digit of a decimal digit in the scripts people type phone numbers in here, or 0 for anything
// else.
char ascii_digit(char32_t cp) {
    if (cp >= U'0' && cp <= U'9') return static_cast<char>(cp);
    if (cp >= 0x0660 && cp <= 0x0669) return static_cast<char>('0' + (cp - 0x0660));  // Arabic-Indic
    if (cp >= 0x06F0 && cp <= 0x06F9) return static_cast<char>('0' + (cp - 0x06F0));  // Extended Arabic-Indic
    return 0;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool is_egyptian_mobile_prefix(std::string_view digits) {
    return starts_with(digits, "2010") || starts_with(digits, "2011") || starts_with(digits, "2012") ||
           starts_with(digits, "2015");
}

}  // namespace

std::optional<std::string> phone_canonical(std::string_view typed) {
    std::string digits;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < typed.size();) {
        const decoded one = decode_one(typed, at);
        at += one.length;
        if (++characters > max_typed_characters) return std::nullopt;
        if (!one.well_formed) continue;
        if (const char d = ascii_digit(one.code_point)) digits.push_back(d);
    }

    std::string canonical;
    if (starts_with(digits, "00")) {
        canonical = digits.substr(2);
        // What follows the international prefix must be a number that reads back as itself: a country code
        // never begins with 0, and ten digits beginning with 1 would read back as an Egyptian mobile typed
        // without its 0. Either would store a number that, typed again, finds someone else.
        if (starts_with(canonical, "0")) return std::nullopt;
        if (canonical.size() == 10 && starts_with(canonical, "1")) return std::nullopt;
    } else if (starts_with(digits, "20")) {
        canonical = std::move(digits);
    } else if (starts_with(digits, "0")) {
        canonical = "20" + digits.substr(1);
    } else if (digits.size() == 10 && starts_with(digits, "1")) {
        canonical = "20" + digits;
    } else {
        canonical = std::move(digits);
    }

    if (canonical.size() < min_digits || canonical.size() > max_digits) return std::nullopt;
    if (is_egyptian_mobile_prefix(canonical) && canonical.size() != egyptian_mobile_digits)
        return std::nullopt;
    return canonical;
}

}  // namespace tavro::core
