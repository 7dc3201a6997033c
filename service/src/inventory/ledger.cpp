/*
 * Posts stock movements and keeps the small rules around them: the sign each movement type allows,
 * the reorder-point test, thousandths conversion and the weighted branch cost. `post` checks a
 * posting against its type and the ingredient's organisation, reads the branch balance from the
 * store, works out the new balance and branch cost, and hands both to the store's
 * `append_movement` in one call.
 */
#include "inventory/ledger.hpp"

#include <tavro/core/costing.hpp>
#include <tavro/core/units.hpp>

#include <algorithm>
#include <stdexcept>

#include "util/ids.hpp"

namespace tavro::service::inventory {

namespace {

// The sign each movement type may carry: -1 only out, +1 only in, 0 either (a count sets stock either way).
int direction(const std::string& type) {
  if (type == "sale" || type == "waste" || type == "transfer_out" || type == "adjustment_remove") return -1;
  if (type == "void_restock" || type == "transfer_in" || type == "purchase_in" || type == "adjustment_add") return 1;
  if (type == "stock_count") return 0;
  throw std::logic_error("unknown movement type " + type);
}

}  // namespace

std::int64_t to_milli(double quantity) { return core::quantity_milli(quantity); }

// A missing reorder point, or one at or under zero, never flags low stock. For example, a par of
// 2.5 becomes 2500, and a balance of exactly 2500 already counts as low.
bool below_par(std::int64_t on_hand_milli, std::optional<double> par_min) {
  if (!par_min) return false;
  auto par = to_milli(*par_min);
  return par > 0 && on_hand_milli <= par;
}

std::optional<double> weighted_cost(std::int64_t on_hand_milli, std::optional<double> cost, std::int64_t in_milli,
                                    std::optional<double> in_cost) {
  // Nothing costed arriving leaves the branch cost as it was. Nothing held, or no known cost,
  // takes the incoming cost. For example, 2.000 held at 10 plus 3.000 arriving at 20 gives 20 + 60
  // = 80 over 5.000, so 16.
  if (!in_cost || in_milli <= 0) return cost;
  if (on_hand_milli <= 0 || !cost) return in_cost;
  // The value held and the value arriving, each to the piastre, over what is held afterwards.
  auto total = core::line_cost(from_milli(on_hand_milli), *cost) + core::line_cost(from_milli(in_milli), *in_cost);
  auto averaged = core::unit_cost_from_total(total, from_milli(on_hand_milli + in_milli));
  return averaged ? averaged : in_cost;
}

movement post(store& s, const posting& p) {
  int dir = direction(p.movement_type);
  // Stock counts accept either sign, and a zero quantity passes for every type.
  if ((dir < 0 && p.quantity_milli > 0) || (dir > 0 && p.quantity_milli < 0))
    throw std::logic_error("a " + p.movement_type + " movement cannot carry that sign");
  auto ing = s.find_ingredient(p.org_ingredient_id);
  if (!ing || ing->org_id != p.org_id) throw std::logic_error("posting an ingredient of another organisation");

  // A branch with no stock row yet starts from a default-constructed balance, so the first posting
  // creates the row.
  auto held = s.balance_of(p.branch_id, p.org_ingredient_id).value_or(balance{});
  std::int64_t after = 0;
  // The builtin reports a signed 64-bit overflow of held plus posted instead of wrapping, so no
  // wrapped balance is ever written.
  if (__builtin_add_overflow(held.on_hand_milli, p.quantity_milli, &after))
    throw std::logic_error("stock balance out of range");

  auto branch_cost = held.cost_per_unit;
  movement m;
  m.id = util::new_id();
  m.org_id = p.org_id;
  m.branch_id = p.branch_id;
  m.org_ingredient_id = p.org_ingredient_id;
  m.movement_type = p.movement_type;
  m.quantity_milli = p.quantity_milli;
  m.unit = ing->unit;
  m.balance_after_milli = after;
  m.note = p.note;
  m.reason = p.reason;
  m.source_type = p.source_type;
  m.source_id = p.source_id;
  m.created_by = p.created_by;
  m.created_at = p.created_at;
  m.occurred_at = p.occurred_at;
  m.create_key = p.create_key;
  // Only incoming stock with a known cost moves the branch cost. Outgoing or uncosted movements
  // keep it unchanged and are valued at the branch cost, else at the catalogue cost.
  if (p.unit_cost && p.quantity_milli > 0) {
    m.unit_cost = p.unit_cost;
    branch_cost = weighted_cost(held.on_hand_milli, held.cost_per_unit, p.quantity_milli, p.unit_cost);
  } else {
    m.unit_cost = held.cost_per_unit ? held.cost_per_unit : ing->cost_per_unit;
  }
  s.append_movement(m, branch_cost);
  return m;
}

}  // namespace tavro::service::inventory
