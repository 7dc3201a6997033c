#pragma once
// What a size or an add-on costs to make: the one routine behind the catalogue, the item studio, the add-on costs
// and the recipe previews. The arithmetic is the core's (recipe_base_qty, line_cost, recipe_cost); this file only
// gathers each line's ingredient.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "menu/store.hpp"

namespace tavro::service::menu {


// One line worked out: the quantity drawn from stock in the ingredient's unit and its cost in piastres, or none
// when the ingredient is unknown, its unit cannot be reached from the line's, or it has no cost.
struct line_figures {
  std::optional<double> drawn;
  std::optional<std::int64_t> cost;
};

struct cost_figure {
  std::int64_t cost = 0;     // piastres, of the lines whose cost is known
  bool cost_missing = false;  // some line has no cost or could not be converted
  friend bool operator==(const cost_figure&, const cost_figure&) = default;
};

// The quantity a line draws in the ingredient's own unit (conversion through the density, divided by the yield).
[[nodiscard]] std::optional<double> drawn_quantity(double usable_quantity, const std::string& unit,
                                                   const ingredient_facts& ingredient);

[[nodiscard]] line_figures figures_of(const recipe_line& line, const ingredient_map& ingredients);

// The lines' costs added before rounding, once; an empty recipe costs 0 and is complete.
[[nodiscard]] cost_figure cost_of(std::span<const recipe_line> lines, const ingredient_map& ingredients);

}  // namespace tavro::service::menu
