#pragma once
// Quantities and units: the five unit codes, conversions within a family and between weight and volume through
// a density, rounding to thousandths, and the usable share of a quantity after trimming (yield).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavro::core {

enum class unit_family : std::uint8_t { mass, volume, count };

struct unit {
    std::string_view code;  // canonical: "g", "kg", "ml", "l", "pcs"
    unit_family family;
    double factor;  // size in the family's base unit
};

// Reads a unit code: surrounding Unicode white space removed, ASCII letters folded to lower case. None when the
// result is not one of the five codes.
[[nodiscard]] std::optional<unit> read_unit(std::string_view text);
[[nodiscard]] std::string_view family_name(unit_family family);

// Why a conversion is refused. Units are kept as the caller gave them; the message quotes them so.
struct unit_refusal {
    enum class kind : std::uint8_t { unknown_unit, incompatible_families, needs_density, not_bridged };
    kind why;
    std::string from;  // unknown_unit: the unit that could not be read
    std::string to;
    unit_family from_family = unit_family::mass;  // incompatible_families
    unit_family to_family = unit_family::mass;

    [[nodiscard]] std::string message() const;
};

// The quantity rounded to thousandths by decimal rounding, in thousandths; 0 for a non-finite quantity or one
// whose milli form does not fit 64 bits.
[[nodiscard]] std::int64_t quantity_milli(double quantity);
// The quantity rounded to thousandths by decimal rounding; 0 for a non-finite quantity.
[[nodiscard]] double quantity_dec(double quantity);

struct unit_spec_result {
    std::string_view family;
    double factor;
};
[[nodiscard]] std::optional<unit_spec_result> unit_spec(std::string_view code);
// The codes a quantity in this unit may be expressed in; an unknown code yields itself, exactly as given.
[[nodiscard]] std::vector<std::string> units_of(std::string_view code);

[[nodiscard]] std::variant<double, unit_refusal> convert(double quantity, std::string_view from, std::string_view to);
[[nodiscard]] std::variant<double, unit_refusal> convert_with_density(double quantity, std::string_view from,
                                                                      std::string_view to,
                                                                      std::optional<double> density);
[[nodiscard]] double scale_qty(double quantity, double factor);
[[nodiscard]] double usable_qty(double quantity, std::optional<double> yield_pct);

// round(v × 1000) / 1000 on doubles, halves away from zero: the rounding of conversions and scaling.
[[nodiscard]] double round_thousandths(double v);

}  // namespace tavro::core
