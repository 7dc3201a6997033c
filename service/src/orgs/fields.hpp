#pragma once
// How an organisation appears in answers and what PATCH /orgs/{id} may change: the one description its JSON, checks
// and columns come from. The business's money and tax settings are not written here.

#include "orgs/store.hpp"
#include "record/record.hpp"

namespace tavro::service::record {

template <>
struct fields<orgs::org> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 120},
      {.name = "slug", .writable = false},
      {.name = "logo_url", .writable = false},
      {.name = "currency_code", .writable = false},
      {.name = "timezone", .required = true, .max_chars = 64},
      {.name = "tax_rate", .writable = false},
      {.name = "tax_inclusive", .writable = false},
      {.name = "service_charge_rate", .writable = false},
      {.name = "service_charge_taxable", .writable = false},
      {.name = "require_table_for_orders", .writable = false},
      {.name = "receipt_footer", .writable = false},
      {.name = "source", .writable = false},
      {.name = "is_active", .writable = false},
      {.name = "day_starts_at", .required = true, .pattern = day_start_pattern},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

}  // namespace tavro::service::record
