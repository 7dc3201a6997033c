#pragma once
// How a branch appears in bodies and what a stored one must satisfy: the one description its JSON, checks and
// columns come from. Checks the table cannot say (a known time zone, a dotted-quad printer address) follow it.

#include "branches/store.hpp"
#include "record/record.hpp"

namespace tavro::service::record {

template <>
struct fields<branches::branch> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "kind", .one_of = branches::branch_kinds},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 120},
      {.name = "address", .max_chars = 300},
      {.name = "phone", .max_chars = 40},
      {.name = "timezone", .required = true, .max_chars = 64},
      {.name = "printer_brand", .one_of = branches::printer_brands},
      {.name = "printer_port", .ranged = true, .min = 1, .max = 65535},
      {.name = "latitude", .ranged = true, .min = -90, .max = 90},
      {.name = "longitude", .ranged = true, .min = -180, .max = 180},
      {.name = "geo_radius_meters", .ranged = true, .min = 0, .max = 100000},
      {.name = "tax_rate", .ranged = true, .min = 0, .max = 1},
      {.name = "service_charge_rate", .ranged = true, .min = 0, .max = 1},
      {.name = "old_bill_hours", .ranged = true, .min = 1, .max = 168},
      {.name = "standard_float", .ranged = true, .min = 0, .max = 9007199254740991.0},
      {.name = "day_starts_at", .required = true, .pattern = record::day_start_pattern},
      {.name = "day_starts_from", .writable = false},
      {.name = "previous_day_starts_at", .writable = false},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

}  // namespace tavro::service::record

namespace tavro::service::branches {

// The table's checks, then a zone the calendar knows and a printer IP that is a dotted quad. Throws http::api_error
// 422 naming the first field at fault.
void check_fields(const branch& b);

// "192.168.1.100": four decimal numbers 0–255 without leading zeros.
[[nodiscard]] bool is_dotted_quad(const std::string& text);

}  // namespace tavro::service::branches
