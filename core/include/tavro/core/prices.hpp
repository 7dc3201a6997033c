#pragma once
// Menu prices: the unit price of an item at a size, the pricing of the options and optionals picked on a line,
// the charge of one option, and the display order of menu categories. Pure functions; amounts are whole piastres
// and nothing here divides, so nothing is rounded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tavro/core/money.hpp"

namespace tavro::core {

// ---- the catalogue as the pricing sees it -------------------------------------------------------------

struct size_view {
    std::string label;
    std::optional<money> price;  // none: unpriced
    bool is_active = false;
    std::optional<money> branch_price;
};

struct recipe_line {
    std::string size_label;
    std::optional<std::string> category;  // swap-category slug of the line's ingredient
    std::optional<std::string> ingredient_id;
};

struct base_candidate {
    std::string option_id;
    std::string name;
    std::string kind;
    money price;
    std::optional<std::string> group_id;
    std::optional<std::string> swap_category_id;
};

struct base_candidates {
    std::string ingredient_id;
    std::vector<base_candidate> candidates;
};

struct optional_view {
    std::string id;
    money price;
    std::optional<std::string> size_label;  // when set, sold only with this size
};

struct group_option {
    std::string id;
    money price;
    std::optional<money> branch_price;
    bool is_default = false;
    bool is_active = false;
};

// Carried with the item for other clients; the pricing does not read it.
struct group_view {
    std::string id;
    std::int64_t min = 0;
    bool is_required = false;
    std::string effect;
    std::optional<std::string> legacy_type;
    std::optional<std::vector<std::string>> included;
    std::vector<group_option> options;
};

struct item_view {
    std::string id;
    std::optional<money> branch_price;  // replaces the from-price
    std::vector<size_view> sizes;
    std::optional<std::string> default_recipe_size;
    std::vector<recipe_line> recipe;
    std::vector<base_candidates> bases;
    std::vector<optional_view> optionals;
    std::vector<group_view> groups;
};

struct ingredient_ref {
    std::string id;
    std::string name;
    std::string unit;
};

struct ingredient_line {
    std::optional<std::string> id;
    std::string name;
    std::string unit;
    friend bool operator==(const ingredient_line&, const ingredient_line&) = default;
};

struct sized_line {
    std::string size_label;
    std::string id;
    std::string name;
    std::string unit;
};

struct option_view {
    std::string id;
    std::string name;
    std::string kind;  // "milk_type" and "coffee_type" make the option a swap without a swap category
    money price;       // may be negative
    std::optional<std::string> group_id;
    std::optional<std::string> effect;  // "swaps": swaps the base ingredient of a swap category
    std::optional<std::string> swap_category_id;
    std::optional<std::string> swap_category_slug;
    std::optional<ingredient_ref> replaces;
    std::vector<ingredient_line> ingredients;
    std::vector<sized_line> sized;
};

struct catalog_view {
    item_view item;
    std::vector<option_view> options;
};

struct pick {
    std::string id;
    std::int64_t quantity = 1;
};

struct selection {
    std::optional<std::string> size_label;
    std::vector<pick> options;           // in the order chosen
    std::vector<std::string> optionals;  // ids, in order
};

struct category {
    std::string id;
    std::string name;
    std::optional<std::vector<std::pair<std::string, std::string>>> name_translations;  // language tag -> name
    std::optional<std::int32_t> display_order;
};

// ---- results ------------------------------------------------------------------------------------------

struct swap_target {
    std::string slug;
    std::optional<std::string> category_id;
    std::string family;
    friend bool operator==(const swap_target&, const swap_target&) = default;
};

struct replacement {
    std::optional<std::string> id;
    std::string name;
    std::string unit;
    friend bool operator==(const replacement&, const replacement&) = default;
};

// The option whose price a swap is charged over.
struct over_price {
    std::string id;
    std::string name;
    money price;
    friend bool operator==(const over_price&, const over_price&) = default;
};

struct priced_option {
    std::string id;
    std::int64_t quantity = 1;
    money unit_price;
    bool is_swap = false;
    bool is_base = false;
    bool has_ingredients = false;
    std::optional<swap_target> target;
    std::optional<std::string> base_ingredient;
    std::optional<core::replacement> replacement;
    std::optional<over_price> over;
};

struct priced_optional {
    std::string id;
    money price;
};

enum class note_kind : std::uint8_t { collapsed_family, optional_not_found, optional_size_mismatch };

struct note {
    note_kind kind;
    std::string id;          // optional_not_found, optional_size_mismatch
    std::string size_label;  // optional_size_mismatch: the optional's own size
    friend bool operator==(const note&, const note&) = default;
};

struct priced_options {
    std::vector<priced_option> options;
    std::vector<priced_optional> optionals;
    money option_total;
    money optional_total;
    std::vector<note> notes;
};

struct priced_line {
    money unit_price;
    priced_options priced;
};

enum class price_error_code : std::uint8_t { no_priced_size, unknown_option };

// A coded refusal: returned, not raised.
struct price_error {
    price_error_code code;
    std::string id;  // unknown_option: the picked id
    friend bool operator==(const price_error&, const price_error&) = default;
};

// ---- operations ---------------------------------------------------------------------------------------

[[nodiscard]] std::variant<money, price_error> unit_price(const item_view& item,
                                                          const std::optional<std::string>& size_label);
[[nodiscard]] std::variant<priced_line, price_error> price_line(const catalog_view& catalog, const selection& sel);
[[nodiscard]] std::variant<priced_options, price_error> price_options(const catalog_view& catalog,
                                                                      const selection& sel);
// The charge of one unit of the option at the size; none when the option is not in the catalogue.
[[nodiscard]] std::optional<money> option_charge(const catalog_view& catalog,
                                                 const std::optional<std::string>& size_label,
                                                 std::string_view option_id);
// The 0-based positions of the categories in display order.
[[nodiscard]] std::vector<std::size_t> category_order(const std::vector<category>& categories,
                                                      std::string_view language);

// The swap target of an option, none when it swaps nothing.
[[nodiscard]] std::optional<swap_target> swap_target_of(const option_view& option);
// The ingredients an option brings at the selection's size, sorted by name then id.
[[nodiscard]] std::vector<ingredient_line> ingredient_list(const option_view& option,
                                                           const std::optional<std::string>& size_label);

}  // namespace tavro::core
