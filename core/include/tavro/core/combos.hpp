#pragma once
// Combos: a set of slots sold at one price, each filled from its allowed choices. Prices a filled combo
// (included sizes, upgrade surcharges, options), shares the combo price out over the parts so each part carries
// its own revenue, and reports the saving against buying the items one by one. Pure functions over whole
// piastres; the only division is the sharing, settled exactly to the piastre.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavro/core/money.hpp"
#include "tavro/core/prices.hpp"
#include "tavro/core/refusal.hpp"

namespace tavro::core {

// ---- the combo as it is configured --------------------------------------------------------------------

struct size_surcharge {
    std::string size_label;
    money surcharge;
};

// One admitted choice of a slot: one item, or (without `menu_item_id`) a whole category.
struct choice_view {
    std::optional<std::string> id;
    std::optional<std::string> menu_item_id;
    std::optional<std::string> category_id;
    money surcharge;  // per unit, for taking this choice
    std::optional<std::string> included_size_label;
    std::vector<size_surcharge> size_surcharges;
    std::int64_t sort = 0;
};

struct slot_view {
    std::string id;
    std::string name;
    std::int64_t sort = 0;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::optional<std::string> default_item_id;
    std::optional<std::string> default_size_label;
    std::vector<choice_view> choices;
};

// When a combo is on sale; carried with it, not read by the pricing.
struct combo_window {
    std::optional<std::string> branch_id;
    std::optional<std::string> starts_at;
    std::optional<std::string> ends_at;
    std::optional<std::string> valid_from;
    std::optional<std::string> valid_to;
    std::int64_t weekdays = 127;
};

struct combo_view {
    std::string id;
    money price;
    bool is_active = true;
    std::vector<slot_view> slots;
    std::vector<combo_window> windows;
};

// One pick of the customer.
struct pick_in {
    std::string slot_id;
    catalog_view view;
    std::optional<std::string> category_id;
    selection sel;
    std::int64_t quantity = 1;
};

// A choice as a menu shows it: its surcharge and the extra of each size.
struct menu_size {
    std::string label;
    money extra;
};

struct menu_choice {
    money surcharge;
    std::vector<menu_size> sizes;
};

// One pick of a combo line on a cart: per-unit surcharge and extras.
struct pick_shape {
    std::int64_t quantity = 0;
    money surcharge_unit;
    money extras_unit;
};

// ---- the quote ------------------------------------------------------------------------------------------

struct part_quote {
    std::size_t pick_index = 0;
    std::string slot_id;
    std::string menu_item_id;
    std::string size_label;           // the size served
    std::string included_size_label;  // the size the combo price includes
    std::int64_t pick_quantity = 0;
    std::int64_t quantity = 0;  // pick_quantity × combo quantity
    money unit_price;           // at the served size
    money share_unit;           // this part's share of one combo's price
    money surcharge_unit;       // choice surcharge + size surcharge
    money combo_share;
    money combo_surcharge;
    money line_total;
    priced_options options;
    money extras_unit;
    money addons_total;
};

struct combo_quote_result {
    money price;
    std::int64_t quantity = 1;
    money unit_total;
    money list_unit;
    money saving_unit;
    std::vector<part_quote> parts;  // in pricing order
};

enum class combo_refusal_code : std::uint8_t { unknown_slot, bad_quantity, not_allowed, too_few, too_many, price };

// A coded refusal: returned as the result, never raised. Only the fields of its code are meaningful.
struct combo_refusal {
    combo_refusal_code code = combo_refusal_code::unknown_slot;
    std::string slot_id;        // unknown_slot, bad_quantity, not_allowed, too_few, too_many
    std::string menu_item_id;   // not_allowed, price
    std::int64_t min = 0;       // too_few
    std::int64_t max = 0;       // too_many
    std::int64_t got = 0;       // too_few, too_many
    price_error error{};        // price

    friend bool operator==(const combo_refusal&, const combo_refusal&) = default;
};

[[nodiscard]] std::string_view to_text(combo_refusal_code code) noexcept;

// The quote for `quantity` combos (raised to 1), or the first failing check as a coded refusal. A plain refusal
// only when an amount leaves the 64-bit range.
[[nodiscard]] outcome<std::variant<combo_quote_result, combo_refusal>> combo_quote(
    const combo_view& combo, std::span<const pick_in> picks, std::int64_t quantity);

// The choice of the slot that admits the item: its own choice first, else the first category choice for the
// category; none when nothing admits it.
[[nodiscard]] const choice_view* combo_choice_for(const slot_view& slot, std::string_view item_id,
                                                  const std::optional<std::string>& category_id) noexcept;

// The choice's surcharge plus the extra of the given size (0 when it lists none).
[[nodiscard]] outcome<money> combo_choice_extra(const menu_choice& choice,
                                                const std::optional<std::string>& size_label);

// What one combo of a cart line adds to the combo price: Σ quantity × (surcharge_unit + extras_unit).
[[nodiscard]] outcome<money> combo_extras(std::span<const pick_shape> picks);

// Shares `amount` (raised to 0) over the weights (each raised to 0; all 0 means equal shares) by cumulative
// rounding half up, so the shares add up to the amount exactly and each is within one piastre of its exact
// proportional value. Refused only when the weights add up beyond the 63-bit range.
[[nodiscard]] outcome<std::vector<money>> share_amount(money amount, std::span<const std::int64_t> weights);

}  // namespace tavro::core
