#pragma once
// Changing an ingredient's unit. Every stored figure of the ingredient in the old unit moves to the new one in the
// caller's transaction: its pack size, each branch's levels, balances and ledger, and its unit costs (inversely: a
// cost per kg becomes a cost per g a thousandth of it). Recipe lines that name the ingredient in its own unit are
// converted here too, so that nothing is ever left counted in a unit the ingredient no longer has.

#include <string>

#include "inventory/store.hpp"

namespace tavro::service {
struct stores;
}

namespace tavro::service::inventory {

// The unit cost per `from` expressed per `to` (same family): cost × size(to) ÷ size(from), exact in decimal and
// rounded to 8 places, half away from zero.
[[nodiscard]] double unit_cost_in(double cost, const std::string& from, const std::string& to);

// Refuses (422 naming `unit`) a change outside the unit's family. `after` arrives with the new unit and whatever the
// request set; a pack size or cost the request left as it was is converted, one it changed is kept as typed (it was
// typed in the new unit). Then rewrites every stored quantity of the ingredient.
void change_unit(stores& data, const ingredient& before, ingredient& after);

}  // namespace tavro::service::inventory
