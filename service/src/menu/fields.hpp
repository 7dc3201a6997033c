#pragma once
// How a menu category and a menu item appear in bodies and what a stored one must satisfy.

#include "menu/store.hpp"
#include "record/record.hpp"

namespace tavro::service::record {

template <>
struct fields<menu::category> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 120},
      {.name = "name_folded", .writable = false, .shown = false},
      {.name = "sort", .writable = false},
      {.name = "image_url", .max_chars = 500},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

template <>
struct fields<menu::item> {
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "kind", .writable = false, .one_of = menu::item_kinds},
      {.name = "name", .required = true, .max_chars = 160},
      {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 160},
      {.name = "name_folded", .writable = false, .shown = false},
      {.name = "description", .max_chars = 2000},
      {.name = "description_ar", .json = "description_translations", .translation = true, .max_chars = 2000},
      {.name = "base_price", .ranged = true, .min = 0, .max = 9007199254740991.0},
      {.name = "image_url", .max_chars = 500},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

}  // namespace tavro::service::record

namespace tavro::service::menu {

// Unicode compatibility decomposition, combining marks (accents, Arabic vowel marks) and the tatweel removed, lower
// case, trimmed: "قَهْوَة" and "قهوة" fold alike, as do "Café" and "cafe".
[[nodiscard]] std::string fold(std::string_view text);

// The search column of a record with a name and an optional Arabic name.
[[nodiscard]] std::string folded_names(const std::string& name, const std::optional<std::string>& name_ar);

}  // namespace tavro::service::menu
