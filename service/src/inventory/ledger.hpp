#pragma once
// The one way stock changes: a movement posted on the ledger. Every caller (waste, counts, transfers, receiving,
// sales) posts through `post` inside its own unit of work, so the movement, the balance and the branch cost are
// written together or not at all.

#include <cstdint>
#include <optional>
#include <string>

#include "inventory/store.hpp"

namespace tavro::service::inventory {

struct posting {
  std::string org_id;
  std::string branch_id;
  std::string org_ingredient_id;
  std::string movement_type;
  std::int64_t quantity_milli = 0;  // signed, thousandths of the ingredient's unit
  // Stock coming in at a known unit cost (piastres per unit): it is the movement's value and enters the branch
  // cost as a weighted average. Otherwise the movement is valued at the branch cost, or the catalogue's.
  std::optional<double> unit_cost;
  std::optional<std::string> note;
  std::optional<std::string> reason;
  std::optional<std::string> source_type;
  std::optional<std::string> source_id;
  std::optional<std::string> created_by;
  std::optional<std::string> created_at;  // none: now
  std::optional<std::string> occurred_at;
  std::optional<std::string> create_key;
};

// Posts one movement and returns it as written (id, balance after, cost snapshot). A quantity whose sign does not
// fit the movement type, or a balance that would leave 64 bits, is a fault of the caller (std::logic_error).
movement post(store& s, const posting& p);

// The branch cost after `in_milli` arrives at `in_cost` on top of `on_hand_milli` at `cost`: the weighted average of
// what is held and what came, when both are known and something was held; else the incoming cost.
[[nodiscard]] std::optional<double> weighted_cost(std::int64_t on_hand_milli, std::optional<double> cost,
                                                  std::int64_t in_milli, std::optional<double> in_cost);

// Low stock, the one rule for stock rows, low-stock lists, reordering and replenishment: a reorder point above 0
// and the balance at or under it, compared in whole thousandths.
[[nodiscard]] bool below_par(std::int64_t on_hand_milli, std::optional<double> par_min);

// Thousandths of a quantity as sent (decimal rounding, as the core reads quantities).
[[nodiscard]] std::int64_t to_milli(double quantity);
[[nodiscard]] inline double from_milli(std::int64_t milli) { return static_cast<double>(milli) / 1000.0; }

}  // namespace tavro::service::inventory
