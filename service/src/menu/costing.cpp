/*
 * Turns recipe lines into stock quantities and piastre costs by looking up each line's ingredient
 * and passing the numbers to the core's conversion and pricing routines. figures_of and cost_of
 * both go through drawn_quantity, so a line that cannot be converted has no quantity in either.
 */
#include "menu/costing.hpp"

#include <tavro/core/costing.hpp>

namespace tavro::service::menu {

std::optional<double> drawn_quantity(double usable_quantity, const std::string& unit,
                                     const ingredient_facts& ingredient) {
  auto q = core::recipe_base_qty(usable_quantity, unit, ingredient.unit, ingredient.density_g_per_ml,
                                 ingredient.yield_pct);
  // Any non-double alternative from the core means the quantity cannot be reached and is reported
  // as no value.
  if (const auto* d = std::get_if<double>(&q)) return *d;
  return std::nullopt;
}

line_figures figures_of(const recipe_line& line, const ingredient_map& ingredients) {
  line_figures out;
  auto it = ingredients.find(line.ingredient_id);
  // An unknown ingredient leaves both figures empty.
  if (it == ingredients.end()) return out;
  out.drawn = drawn_quantity(line.usable_quantity, line.unit, it->second);
  if (out.drawn && it->second.cost_per_unit) out.cost = core::line_cost(*out.drawn, *it->second.cost_per_unit).piastres();
  return out;
}

cost_figure cost_of(std::span<const recipe_line> lines, const ingredient_map& ingredients) {
  std::vector<core::cost_line> priced;
  priced.reserve(lines.size());
  bool refused = false;
  for (const auto& line : lines) {
    auto it = ingredients.find(line.ingredient_id);
    std::optional<double> drawn;
    if (it != ingredients.end()) drawn = drawn_quantity(line.usable_quantity, line.unit, it->second);
    // Unknown or unconvertible lines are left out of the sum but mark the result incomplete; lines
    // without a cost_per_unit still go to the core, whose complete flag reports them.
    if (!drawn) {
      refused = true;
      continue;
    }
    priced.push_back({*drawn, it->second.cost_per_unit});
  }
  auto r = core::recipe_cost(priced);
  return {r.piastres.piastres(), refused || !r.complete};
}

}  // namespace tavro::service::menu
