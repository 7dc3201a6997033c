#include "inventory/unit_change.hpp"
#include "menu/store.hpp"

#include <tavro/core/decimal.hpp>
#include <tavro/core/units.hpp>

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "app.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace tavro::service::inventory {

namespace {

// A conversion between two units of one family cannot be refused; one that is would be a fault of ours, and
// throwing undoes the whole change.
double converted(double quantity, const std::string& from, const std::string& to) {
  auto r = core::convert(quantity, from, to);
  if (auto* refusal = std::get_if<core::unit_refusal>(&r)) throw std::logic_error(refusal->message());
  return std::get<double>(r);
}

}  // namespace

double unit_cost_in(double cost, const std::string& from, const std::string& to) {
  // One `to` is this many `from`: 0.001 for kg → g, 1000 for g → kg. The factors are powers of ten, so the
  // conversion's rounding to thousandths leaves the ratio exact.
  auto ratio = core::decimal::from_double(converted(1, to, from));
  auto c = core::decimal::from_double(cost);
  if (!ratio || !c) throw std::logic_error("unit cost out of the decimal range");
  auto product = core::decimal::multiply(*c, *ratio);
  if (!product) throw std::logic_error("unit cost out of the decimal range");
  return product->round_half_away(8).to_double();
}

void change_unit(stores& data, const ingredient& before, ingredient& after) {
  const auto& from = before.unit;
  const auto& to = after.unit;
  auto allowed = core::units_of(from);
  if (std::find(allowed.begin(), allowed.end(), to) == allowed.end()) {
    std::string list;
    for (const auto& u : allowed) list += (list.empty() ? "" : ", ") + u;
    throw http::api_error(422, "VALIDATION_FAILED", "the unit can only change to " + list,
                          {{"field", "unit"}, {"allowed", allowed}});
  }
  if (from == to) return;

  if (after.pack_size && after.pack_size == before.pack_size) after.pack_size = converted(*before.pack_size, from, to);
  if (after.cost_per_unit && after.cost_per_unit == before.cost_per_unit)
    after.cost_per_unit = unit_cost_in(*before.cost_per_unit, from, to);

  unit_rescale how{to, [&](double q) { return converted(q, from, to); },
                   [&](double c) { return unit_cost_in(c, from, to); }};
  data.inventory->rescale_stock(before.id, how);
  data.menu->rescale_lines(before.id, from, to, how.quantity);
}

}  // namespace tavro::service::inventory
