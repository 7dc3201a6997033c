/*
 * Prices cart lines and whole carts in piastres. A plain line's unit is its unit price, plus each
 * addon's price modifier times that addon's quantity, plus every optional price. A combo line's
 * unit is the combo price plus, for each pick, surcharge and extras times the pick quantity. A
 * line total multiplies the unit by the line quantity. Each public function owns one
 * checked_arith, lets every step record overflow, and refuses with amount out of range once, after
 * the whole chain.
 */
#include "tavro/core/cart.hpp"

#include <algorithm>

#include "checked_arith.hpp"

namespace tavro::core {

namespace {

__extension__ using i128 = __int128;

// ⌊x ÷ y⌋ for y > 0 (C++ division truncates toward zero).
i128 floor_div(i128 x, i128 y) {
    const i128 q = x / y;
    // Truncation rounds a negative quotient up, so one is taken off when a remainder is left: −7 ÷
    // 2 gives q = −3 with remainder −1, so the result is −4. With y > 0 only the sign of x
    // decides.
    return (x % y != 0 && x < 0) ? q - 1 : q;
}

money unit_of(const line_shape& line, detail::checked_arith& a) {
    money unit = line.unit_price;
    for (const auto& add : line.addons) unit = a.add(unit, a.mul(add.price_modifier, add.quantity));
    for (const auto& price : line.optionals) unit = a.add(unit, price);
    return unit;
}

money unit_of(const combo_shape& line, detail::checked_arith& a) {
    money unit = line.price;
    for (const auto& p : line.picks) unit = a.add(unit, a.mul(a.add(p.surcharge_unit, p.extras_unit), p.quantity));
    return unit;
}

money total_of(const cart_line_shape& line, detail::checked_arith& a) {
    // The visit picks the unit_of overload for the line's shape; both shapes carry their own
    // quantity.
    return std::visit([&](const auto& l) { return a.mul(unit_of(l, a), l.quantity); }, line);
}

}  // namespace

outcome<money> cart_line_unit(const cart_line_shape& line) {
    detail::checked_arith a;
    const money unit = std::visit([&](const auto& l) { return unit_of(l, a); }, line);
    // The arithmetic runs to the end even after an overflow; the possibly wrapped figure is
    // discarded here.
    if (a.overflowed()) return detail::amount_out_of_range();
    return unit;
}

outcome<money> cart_line_total(const cart_line_shape& line) {
    detail::checked_arith a;
    const money total = total_of(line, a);
    if (a.overflowed()) return detail::amount_out_of_range();
    return total;
}

outcome<money> cart_subtotal(std::span<const cart_line_shape> lines) {
    detail::checked_arith a;
    money sum;
    // Each line total shares the same checker as the running sum, so an overflow inside any line
    // also refuses the subtotal.
    for (const auto& line : lines) sum = a.add(sum, total_of(line, a));
    if (a.overflowed()) return detail::amount_out_of_range();
    return sum;
}

money bill_discount(money subtotal, const std::optional<std::string>& kind, const decimal& value) {
    std::optional<std::int64_t> raw;
    // Any kind other than these two, or none, leaves raw empty and so gives no discount.
    if (kind == "percentage") {
        // Exact however many digits the rate carries: the product is rounded once, here.
        raw = decimal::product_int64_half_away(decimal(subtotal.piastres()), value);
    } else if (kind == "fixed") {
        raw = value.to_int64_half_away();
    }
    const std::int64_t r = raw.value_or(0);  // also a result beyond 64 bits
    if (r < 0) return money(0);
    // A negative result gives no discount, and no discount exceeds the subtotal, or 0 when the
    // subtotal is negative: subtotal 1000 with a fixed 1500 gives 1000.
    return money(std::min(r, std::max<std::int64_t>(subtotal.piastres(), 0)));
}

money average_ticket(money total, std::int64_t count) {
    if (count <= 0) return money(0);
    const i128 twice_count = i128{count} * 2;
    // Rounds total ÷ count half up as ⌊(2T + n) ÷ 2n⌋: 5 over 2 gives ⌊12 ÷ 4⌋ = 3, and −5 over 2
    // gives ⌊−8 ÷ 4⌋ = −2. The 128-bit operands keep 2T + n from overflowing.
    return money(static_cast<std::int64_t>(floor_div(i128{total.piastres()} * 2 + count, twice_count)));
}

}  // namespace tavro::core
