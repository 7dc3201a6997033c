#pragma once
// What a cart line, a cart and a bill discount come to, and the average ticket of the reports: the few sums the
// tills and the back office must agree on to the piastre. Line sums are exact integer arithmetic (no rounding, no
// capping, negative amounts allowed); the bill discount is an exact decimal product rounded once.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "tavro/core/combos.hpp"
#include "tavro/core/decimal.hpp"
#include "tavro/core/money.hpp"
#include "tavro/core/refusal.hpp"

namespace tavro::core {

// An add-on and how many of it go with one unit of the line.
struct addon {
    money price_modifier;
    std::int64_t quantity = 0;
};

// An item line.
struct line_shape {
    std::int64_t quantity = 0;
    money unit_price;
    std::vector<addon> addons;   // per unit
    std::vector<money> optionals;  // prices of the optionals chosen, per unit
};

// A combo line.
struct combo_shape {
    std::int64_t quantity = 0;
    money price;  // of one combo
    std::vector<pick_shape> picks;
};

using cart_line_shape = std::variant<line_shape, combo_shape>;

// The sums below are refused only when they leave the signed 64-bit range, which cart amounts never approach.
[[nodiscard]] outcome<money> cart_line_unit(const cart_line_shape& line);
[[nodiscard]] outcome<money> cart_line_total(const cart_line_shape& line);
[[nodiscard]] outcome<money> cart_subtotal(std::span<const cart_line_shape> lines);

// The money off a bill: "percentage" takes `value` as a rate (0.15 is 15 %) of the subtotal, "fixed" as an
// amount of piastres; any other kind gives 0. Rounded half away from zero, never below 0 and never above the
// subtotal (itself raised to 0). Read `value` from typed text with `decimal::parse`.
[[nodiscard]] money bill_discount(money subtotal, const std::optional<std::string>& kind, const decimal& value);

// Revenue per order: total ÷ count rounded half up (exact halves go toward the larger number, also for negative
// totals); 0 when count is 0 or less.
[[nodiscard]] money average_ticket(money total, std::int64_t count);

}  // namespace tavro::core
