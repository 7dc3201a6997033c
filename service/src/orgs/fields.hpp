#pragma once
// How an organisation appears in answers: the one description its JSON and columns come from.

#include "orgs/store.hpp"
#include "record/record.hpp"

namespace tavro::service::record {

template <>
struct fields<orgs::org> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 120},
      {.name = "source", .writable = false},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
  };
};

}  // namespace tavro::service::record
