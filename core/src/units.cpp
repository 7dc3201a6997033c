/*
 * Reads unit codes and converts quantities between them. A fixed table gives each code a family
 * and a factor in that family's base unit (g, ml or pcs). read_unit trims Unicode white space with
 * a small UTF-8 decoder, folds ASCII case and looks the code up. convert divides the from factor
 * by the to factor within one family, and convert_with_density also crosses between mass and
 * volume through a density in g/ml, with results rounded to thousandths. Failures come back as
 * unit_refusal values, whose message() builds the text.
 */
#include "tavro/core/units.hpp"

#include <array>
#include <cmath>

#include "tavro/core/decimal.hpp"

namespace tavro::core {

namespace {

// Each factor is how many base units one unit holds, so kg is 1000 g. Codes stay lowercase ASCII
// of at most three bytes, because read_unit folds case and refuses longer text before comparing.
constexpr std::array<unit, 5> units = {{
    {"g", unit_family::mass, 1},
    {"kg", unit_family::mass, 1000},
    {"ml", unit_family::volume, 1},
    {"l", unit_family::volume, 1000},
    {"pcs", unit_family::count, 1},
}};

// Decodes the code point starting at s[i]; returns its length in bytes (1 for a stray byte).
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 110xxxxx means 2, 1110xxxx means 3 and 11110xxx means 4.
    // ASCII, continuation bytes and any other lead count as 1.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text falls back to its lead byte alone.
    if (i + n > s.size()) n = 1;
    if (n == 1) {
        cp = b;
        return 1;
    }
    // Keeps the lead byte's payload bits (mask 0x1F, 0x0F or 0x07). For C2 A0 that is 0x02, and
    // the loop then gives (0x02 << 6) | 0x20 = 0xA0.
    cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        // A byte that is not 10xxxxxx ends the sequence early: the lead comes back as one byte and
        // decoding resumes at the next byte.
        if ((c & 0xC0) != 0x80) {
            cp = b;
            return 1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

// The Unicode White_Space property.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Strips white-space code points from both ends and leaves the inside untouched.
std::string_view trim(std::string_view s) {
    while (!s.empty()) {
        char32_t cp;
        const auto n = decode(s, 0, cp);
        if (!is_space(cp)) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        // To find the last code point, step back over up to three continuation bytes to its lead.
        std::size_t start = s.size() - 1;
        while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        char32_t cp;
        const auto n = decode(s, start, cp);
        // Stop when the decoded code point does not end exactly at the end of the text. For
        // "a\xA0" the step back reaches 'a', which decodes as one byte and ends short, so nothing
        // is removed.
        if (start + n != s.size() || !is_space(cp)) break;
        s.remove_suffix(n);
    }
    return s;
}

// The failing code goes into `from` whichever side it came from; message() reads only that field
// for this kind.
unit_refusal unknown(std::string_view code) { return {unit_refusal::kind::unknown_unit, std::string(code), {}}; }

// Reads both units, the from unit first.
std::variant<std::pair<unit, unit>, unit_refusal> read_pair(std::string_view from, std::string_view to) {
    // When both codes are unknown, the refusal names the from code.
    const auto f = read_unit(from);
    if (!f) return unknown(from);
    const auto t = read_unit(to);
    if (!t) return unknown(to);
    return std::pair{*f, *t};
}

}  // namespace

// The length test counts bytes after trimming, so " KG " matches kg, but any text over three bytes
// is refused without a table search.
std::optional<unit> read_unit(std::string_view text) {
    const auto trimmed = trim(text);
    if (trimmed.size() > 3) return std::nullopt;
    std::string folded(trimmed);
    for (auto& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& u : units)
        if (u.code == folded) return u;
    return std::nullopt;
}

std::string_view family_name(unit_family family) {
    switch (family) {
        case unit_family::mass:
            return "mass";
        case unit_family::volume:
            return "volume";
        case unit_family::count:
            return "count";
    }
    // Reached only for a value outside the three enumerators.
    return "count";
}

std::string unit_refusal::message() const {
    // Built for every kind, though the unknown-unit message leaves it out.
    const auto pair = "Cannot convert '" + from + "' to '" + to + "': ";
    switch (why) {
        case kind::unknown_unit:
            return "Unknown unit '" + from + "'";
        case kind::incompatible_families:
            return pair + "incompatible unit families (" + std::string(family_name(from_family)) + " vs " +
                   std::string(family_name(to_family)) + ")";
        case kind::needs_density:
            return pair + "set a density (g/ml) on the ingredient to convert between weight and volume.";
        case kind::not_bridged:
            return pair + "only weight\u2194volume is bridged by density.";
    }
    return {};
}

// Rounds to the nearest thousandth with halves away from zero: 1.23456 becomes 1234.56, then 1235,
// then 1.235.
double round_thousandths(double v) { return std::round(v * 1000) / 1000; }

// Gives the quantity in whole thousandths through the decimal type. The result is 0 when the
// double has no decimal form or the scaled value does not fit.
std::int64_t quantity_milli(double quantity) {
    const auto d = decimal::from_double(quantity);
    if (!d) return 0;
    return d->scaled_int64_half_away(3).value_or(0);
}

double quantity_dec(double quantity) {
    // NaN and the infinities map to 0 before the decimal conversion.
    if (!std::isfinite(quantity)) return 0;
    const auto d = decimal::from_double(quantity);
    // Beyond the decimal range a double is a whole number already: rounding to thousandths leaves it as it is.
    if (!d) return quantity;
    return d->round_half_away(3).to_double();
}

std::optional<unit_spec_result> unit_spec(std::string_view code) {
    const auto u = read_unit(code);
    if (!u) return std::nullopt;
    return unit_spec_result{family_name(u->family), u->factor};
}

// An unknown code comes back alone and untrimmed. A known one lists its whole family in table
// order, so "KG" gives g and kg.
std::vector<std::string> units_of(std::string_view code) {
    const auto u = read_unit(code);
    if (!u) return {std::string(code)};
    std::vector<std::string> out;
    for (const auto& other : units)
        if (other.family == u->family) out.emplace_back(other.code);
    return out;
}

std::variant<double, unit_refusal> convert(double quantity, std::string_view from, std::string_view to) {
    auto pair = read_pair(from, to);
    if (auto* r = std::get_if<unit_refusal>(&pair)) return std::move(*r);
    const auto [f, t] = std::get<std::pair<unit, unit>>(pair);
    // Only codes of one family convert here. The refusal keeps both codes as given and both
    // families for the message.
    if (f.family != t.family)
        return unit_refusal{unit_refusal::kind::incompatible_families, std::string(from), std::string(to), f.family,
                            t.family};
    // For example, 1.5 kg to g gives 1.5 * 1000 / 1 = 1500.
    return round_thousandths(quantity * f.factor / t.factor);
}

std::variant<double, unit_refusal> convert_with_density(double quantity, std::string_view from, std::string_view to,
                                                        std::optional<double> density) {
    auto pair = read_pair(from, to);
    if (auto* r = std::get_if<unit_refusal>(&pair)) return std::move(*r);
    const auto [f, t] = std::get<std::pair<unit, unit>>(pair);
    // Codes of the same family skip the density entirely, as in convert.
    if (f.family == t.family) return round_thousandths(quantity * f.factor / t.factor);
    // The density test comes before the test of which families meet, so pcs→g without a density asks for one.
    if (!density || !(*density > 0))
        return unit_refusal{unit_refusal::kind::needs_density, std::string(from), std::string(to)};
    // The !(x > 0) test above also refuses a NaN density. The base value is in g or ml: mass to
    // volume divides by the density and volume to mass multiplies, so 200 g to l at 0.8 g/ml gives
    // 250 ml, then 0.25 l. Any pair involving count reaches not_bridged.
    double base = quantity * f.factor;
    if (f.family == unit_family::mass && t.family == unit_family::volume) base = base / *density;
    else if (f.family == unit_family::volume && t.family == unit_family::mass) base = *density * base;
    else return unit_refusal{unit_refusal::kind::not_bridged, std::string(from), std::string(to)};
    return round_thousandths(base / t.factor);
}

double scale_qty(double quantity, double factor) { return round_thousandths(quantity * factor); }

double usable_qty(double quantity, std::optional<double> yield_pct) {
    double f = 1;
    // Only a positive yield fraction applies; an absent, zero, negative or NaN yield leaves the
    // quantity whole. For example, 250 at 80 % gives 200.
    if (yield_pct && *yield_pct / 100 > 0) f = *yield_pct / 100;
    return round_thousandths(quantity * f);
}

}  // namespace tavro::core
