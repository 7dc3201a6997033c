#pragma once
// The menu-price records at the boundary, declared once; shared with the modules whose records carry them (a
// combo pick holds a catalogue and a selection; its quote holds the priced options).

#include "bind/typed.hpp"
#include "tavro/core/prices.hpp"

namespace tavro::core {

TAVRO_RECORD(size_view, "SizeView", (label, price, is_active, branch_price))
TAVRO_RECORD(recipe_line, "RecipeLine", (size_label, category, ingredient_id))
TAVRO_RECORD(base_candidate, "BaseCandidate", (option_id, name, kind, price, group_id, swap_category_id))
TAVRO_RECORD(base_candidates, "BaseCandidates", (ingredient_id, candidates))
TAVRO_RECORD(optional_view, "OptionalView", (id, price, size_label))
TAVRO_RECORD(group_option, "GroupOption", (id, price, branch_price, is_default, is_active))
TAVRO_RECORD(group_view, "GroupView", (id, min, is_required, effect, legacy_type, included, options))
TAVRO_DEFAULTED(group_view, "min", "effect")
TAVRO_RECORD(item_view, "ItemView",
             (id, branch_price, sizes, default_recipe_size, recipe, bases, optionals, groups))
TAVRO_RECORD(ingredient_ref, "IngredientRef", (id, name, unit))
TAVRO_RECORD(ingredient_line, "IngredientLine", (id, name, unit))
TAVRO_RECORD(sized_line, "SizedLine", (size_label, id, name, unit))
TAVRO_RECORD(option_view, "OptionView",
             (id, name, kind, price, group_id, effect, swap_category_id, swap_category_slug, replaces, ingredients,
              sized))
TAVRO_RECORD(catalog_view, "CatalogView", (item, options))
TAVRO_RECORD(pick, "Pick", (id, quantity))
TAVRO_DEFAULTED(pick, "quantity")
TAVRO_RECORD(selection, "Selection", (size_label, options, optionals))
TAVRO_RECORD(category, "Category", (id, name, name_translations, display_order))

TAVRO_RECORD(swap_target, "SwapTarget", (slug, category_id, family))
TAVRO_RECORD(replacement, "Replacement", (id, name, unit))
TAVRO_RECORD(over_price, "Over", (id, name, price))
TAVRO_RECORD(priced_option, "PricedOption",
             (id, quantity, unit_price, is_swap, is_base, has_ingredients, target, base_ingredient, replacement,
              over))
TAVRO_RECORD(priced_optional, "PricedOptional", (id, price))
TAVRO_RECORD(priced_options, "PricedOptions", (options, optionals, option_total, optional_total, notes))

}  // namespace tavro::core

namespace tavro::core::bind {

// {"error": "no_priced_size"} or {"error": "unknown_option", "id": ...}
template <>
struct custom_codec<price_error> {
    static void write(writer& w, const price_error& e);
    static std::string describe(schema& s, bool input);
};

// {"note": "collapsed_family"}, {"note": "optional_not_found", "id"} or
// {"note": "optional_size_mismatch", "id", "size_label"}
template <>
struct custom_codec<note> {
    static void write(writer& w, const note& n);
    static std::string describe(schema& s, bool input);
};

// The unit price followed by the fields of PricedOptions, in one record.
template <>
struct custom_codec<priced_line> {
    static void write(writer& w, const priced_line& l);
    static std::string describe(schema& s, bool input);
};

[[nodiscard]] inline catalog_view read_catalog_view(value_ref v) { return read_value<catalog_view>(v); }
[[nodiscard]] inline selection read_selection_value(value_ref v) { return read_value<selection>(v); }
inline void write_price_error(writer& w, const price_error& e) { custom_codec<price_error>::write(w, e); }
// The five fields of PricedOptions, in order, into an open record.
inline void write_priced_options_fields(writer& w, const priced_options& p) { write_fields(w, p); }

}  // namespace tavro::core::bind
