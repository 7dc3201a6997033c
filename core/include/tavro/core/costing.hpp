#pragma once
// Recipe costing and margins: what a menu item costs to make, what share of its price is left, whether that food
// cost is healthy, the value of stock differences, and the costs of purchase lines while stock is received.
//
// The arithmetic is decimal: quantities and unit costs are read as the decimals they were typed as, their products
// are exact, and money is rounded to whole piastres (halves away from zero) once, at the end.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "tavro/core/money.hpp"
#include "tavro/core/refusal.hpp"
#include "tavro/core/units.hpp"

namespace tavro::core {

// One recipe line: the quantity of the ingredient in its own unit and the ingredient's unit cost (piastres per
// unit, may carry decimals), none when unknown.
struct cost_line {
    double qty = 0;
    std::optional<double> cost_per_unit;
};

struct recipe_cost_result {
    money piastres;
    // True when every line's cost is in `piastres`: each line has a unit cost and its cost could be formed.
    bool complete = true;

    friend bool operator==(const recipe_cost_result&, const recipe_cost_result&) = default;
};

enum class band : std::uint8_t { good, fair, poor };

[[nodiscard]] std::string_view to_text(band b) noexcept;

// The quantity of the ingredient, in its own unit, that a recipe line uses up: converted (through the density
// across weight and volume) and divided by the yield, rounded to thousandths on doubles; or why it cannot be.
[[nodiscard]] std::variant<double, unit_refusal> recipe_base_qty(double quantity, std::string_view recipe_unit,
                                                                 std::string_view ingredient_unit,
                                                                 std::optional<double> density,
                                                                 std::optional<double> yield_pct);

// quantity × unit cost rounded to piastres; 0 when either is not finite or the result leaves 64 bits.
[[nodiscard]] money line_cost(double quantity, double unit_cost) noexcept;

// The lines' products added exactly and rounded once.
[[nodiscard]] recipe_cost_result recipe_cost(std::span<const cost_line> lines) noexcept;

// (price − cost) ÷ price, none when the price is 0 or less.
[[nodiscard]] std::optional<double> margin(money price, money cost) noexcept;

// Under 30 % of the price is good, 30 % to 40 % (both included) fair, above 40 % poor; none when the price is 0
// or less. Note the order: cost first.
[[nodiscard]] std::optional<band> food_cost_band(money cost, money price) noexcept;

// total ÷ quantity (rounded to thousandths), to 8 places with halves to even; none when the total is negative or
// the quantity rounds to 0 or less.
[[nodiscard]] std::optional<double> unit_cost_from_total(money total, double quantity) noexcept;

// The expected cost of a purchase line from the catalogue's unit cost, converted within the unit family; none
// when the quantity is not above 0, a unit is unknown, the families differ, there is no unit cost, or a step
// cannot be represented.
[[nodiscard]] std::optional<money> estimate_line_total(std::optional<double> unit_cost, double quantity,
                                                      std::string_view purchase_unit,
                                                      std::string_view ingredient_unit);

enum class delivery_refusal : std::uint8_t { negative_line_cost, negative_unit_cost };

// The message that a delivery refusal carries ("line_cost cannot be negative", "unit_cost cannot be negative").
[[nodiscard]] std::string_view to_text(delivery_refusal r) noexcept;

// The cost to book for what arrived on a purchase-order line, unrounded: the received cost when given, else the
// unit cost × quantity received, else the ordered line's cost pro rata. Refused (plainly) only when the figure
// leaves the decimal range.
[[nodiscard]] outcome<std::variant<double, delivery_refusal>> delivery_cost(double quantity_received,
                                                                            std::optional<money> received_cost,
                                                                            std::optional<money> unit_cost,
                                                                            money ordered_cost,
                                                                            double quantity_ordered);

}  // namespace tavro::core
