#pragma once
// How the catalogue's records appear in bodies and what a stored one must satisfy. Checks the tables cannot say (a
// category and supplier of the same organisation, at most 8 decimals in a unit cost, a unit change within the
// unit's family) are the handlers'.

#include "inventory/store.hpp"
#include "record/record.hpp"

namespace tavro::service::record {

template <>
struct fields<inventory::ingredient> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "category_id", .required = true, .max_chars = 64},
      {.name = "category_name", .writable = false, .stored = false},
      {.name = "unit", .one_of = inventory::unit_codes},
      {.name = "cost_per_unit", .ranged = true, .min = 0, .max = 1e12},
      {.name = "supplier_id", .max_chars = 64},
      {.name = "supplier_name", .writable = false, .stored = false},
      {.name = "description", .max_chars = 500},
      {.name = "pack_unit", .max_chars = 40},
      {.name = "pack_size", .ranged = true, .min = 0, .max = 1e9},
      {.name = "yield_pct", .ranged = true, .min = 0, .max = 1000},
      {.name = "density_g_per_ml", .ranged = true, .min = 0, .max = 100},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

template <>
struct fields<inventory::category> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 80},
      {.name = "slug", .writable = false},
      {.name = "sort_order", .writable = false},
      {.name = "ingredient_count", .writable = false, .stored = false},
      {.name = "created_at", .writable = false, .shown = false},
      {.name = "updated_at", .writable = false, .shown = false},
  };
};

template <>
struct fields<inventory::supplier> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "phone", .max_chars = 40},
      {.name = "email", .max_chars = 200},
  };
};

}  // namespace tavro::service::record
