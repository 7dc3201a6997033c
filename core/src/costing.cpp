#include "tavro/core/costing.hpp"

#include <cmath>
#include <limits>

#include "checked_arith.hpp"
#include "tavro/core/decimal.hpp"

namespace tavro::core {

namespace {

__extension__ using i128 = __int128;

// A quantity rounded to thousandths by decimal rounding. What is not finite counts as 0; a finite quantity beyond
// the decimal range has no decimal form (none), and the callers give no figure for it rather than treat it as 0.
std::optional<decimal> quantity_thousandths(double q) {
    if (!std::isfinite(q)) return decimal{};
    const auto d = decimal::from_double(q);
    if (!d) return std::nullopt;
    return d->round_half_away(3);
}

}  // namespace

std::string_view to_text(band b) noexcept {
    switch (b) {
        case band::good: return "good";
        case band::fair: return "fair";
        case band::poor: return "poor";
    }
    return "fair";
}

std::string_view to_text(delivery_refusal r) noexcept {
    return r == delivery_refusal::negative_line_cost ? "line_cost cannot be negative"
                                                     : "unit_cost cannot be negative";
}

std::variant<double, unit_refusal> recipe_base_qty(double quantity, std::string_view recipe_unit,
                                                   std::string_view ingredient_unit, std::optional<double> density,
                                                   std::optional<double> yield_pct) {
    auto converted = convert_with_density(quantity, recipe_unit, ingredient_unit, density);
    if (const auto* refused = std::get_if<unit_refusal>(&converted)) return *refused;
    // The recipe names the usable quantity; with a yield below 100 % more stock is used up than lands on the
    // plate, so the yield divides here (usable_qty multiplies in the other direction).
    double y = 1;
    if (yield_pct && *yield_pct / 100 > 0) y = *yield_pct / 100;
    return round_thousandths(std::get<double>(converted) / y);
}

money line_cost(double quantity, double unit_cost) noexcept {
    const auto q = decimal::from_double(quantity);
    const auto c = decimal::from_double(unit_cost);
    if (!q || !c) return money(0);
    const auto product = *q * *c;
    if (!product) return money(0);
    return money(product->to_int64_half_away().value_or(0));
}

recipe_cost_result recipe_cost(std::span<const cost_line> lines) noexcept {
    recipe_cost_result out;
    decimal sum;
    bool in_range = true;
    for (const auto& line : lines) {
        if (!line.cost_per_unit) {
            out.complete = false;
            continue;
        }
        const auto q = decimal::from_double(line.qty);
        const auto c = decimal::from_double(*line.cost_per_unit);
        const auto product = q && c ? *q * *c : std::nullopt;
        if (!product) {
            // A line whose cost cannot be formed is left out of the sum, so the sum is not the recipe's cost.
            out.complete = false;
            continue;
        }
        // The products are added unrounded: two lines of 2.5 piastres cost 5, not 3 + 3.
        const auto next = sum + *product;
        if (!next) {
            in_range = false;
            break;
        }
        sum = *next;
    }
    const auto rounded = in_range ? sum.to_int64_half_away() : std::nullopt;
    if (!rounded) {
        // A cost beyond every range is no cost at all: report 0 and say it is not the whole cost.
        out.complete = false;
        out.piastres = money(0);
        return out;
    }
    out.piastres = money(*rounded);
    return out;
}

std::optional<double> margin(money price, money cost) noexcept {
    if (price.piastres() <= 0) return std::nullopt;
    const i128 exact = i128{price.piastres()} - cost.piastres();
    const std::int64_t left = exact > std::numeric_limits<std::int64_t>::max()   ? std::numeric_limits<std::int64_t>::max()
                              : exact < std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::min()
                                                                                 : static_cast<std::int64_t>(exact);
    return static_cast<double>(left) / static_cast<double>(price.piastres());
}

std::optional<band> food_cost_band(money cost, money price) noexcept {
    if (price.piastres() <= 0) return std::nullopt;
    const i128 c = i128{cost.piastres()} * 100;
    if (c < i128{price.piastres()} * 30) return band::good;
    if (c > i128{price.piastres()} * 40) return band::poor;
    return band::fair;
}

std::optional<double> unit_cost_from_total(money total, double quantity) noexcept {
    const auto q = quantity_thousandths(quantity);
    if (!q || total.piastres() < 0 || *q <= decimal{}) return std::nullopt;
    const auto quotient = decimal::divide(decimal(total.piastres()), *q);
    if (!quotient) return std::nullopt;
    return quotient->round_half_even(8).to_double();
}

std::optional<money> estimate_line_total(std::optional<double> unit_cost, double quantity,
                                         std::string_view purchase_unit, std::string_view ingredient_unit) {
    if (!std::isfinite(quantity) || quantity <= 0) return std::nullopt;
    const auto from = read_unit(purchase_unit);
    const auto to = read_unit(ingredient_unit);
    if (!from || !to || from->family != to->family) return std::nullopt;
    if (!unit_cost) return std::nullopt;

    const auto c = decimal::from_double(*unit_cost);
    const auto q = decimal::from_double(quantity);
    if (!c || !q) return std::nullopt;
    const auto cost = *c * *q;
    if (!cost) return std::nullopt;
    const auto scaled = *cost * decimal(static_cast<std::int64_t>(from->factor));
    if (!scaled) return std::nullopt;
    const auto in_unit = decimal::divide(*scaled, decimal(static_cast<std::int64_t>(to->factor)));
    if (!in_unit) return std::nullopt;
    const auto piastres = in_unit->to_int64_half_away();
    if (!piastres) return std::nullopt;
    return money(*piastres);
}

outcome<std::variant<double, delivery_refusal>> delivery_cost(double quantity_received,
                                                              std::optional<money> received_cost,
                                                              std::optional<money> unit_cost, money ordered_cost,
                                                              double quantity_ordered) {
    using result = std::variant<double, delivery_refusal>;
    const auto ordered_qty = quantity_thousandths(quantity_ordered);
    const auto received_qty = quantity_thousandths(quantity_received);

    if (received_cost) {
        if (received_cost->piastres() < 0) return result(delivery_refusal::negative_line_cost);
        return result(static_cast<double>(received_cost->piastres()));
    }
    if (unit_cost) {
        if (unit_cost->piastres() < 0) return result(delivery_refusal::negative_unit_cost);
        if (!received_qty) return detail::amount_out_of_range();
        const auto cost = decimal(unit_cost->piastres()) * *received_qty;
        if (!cost) return detail::amount_out_of_range();
        return result(cost->to_double());
    }
    if (!ordered_qty) return detail::amount_out_of_range();
    const decimal& ordered = *ordered_qty;
    if (ordered <= decimal{}) return result(0.0);
    if (!received_qty) return detail::amount_out_of_range();
    const decimal& received = *received_qty;
    // The ordered line's cost shared pro rata; left unrounded for the caller to show.
    const auto part = decimal(ordered_cost.piastres()) * received;
    if (!part) return detail::amount_out_of_range();
    const auto share = decimal::divide(*part, ordered);
    if (!share) return detail::amount_out_of_range();
    return result(share->to_double());
}

}  // namespace tavro::core
