// Cart sums, bill discounts and the average ticket at the boundary.

#include "bind/combos_io.hpp"
#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/cart.hpp"

namespace tavro::core::bind {

namespace {

template <class F>
auto required_list(const record_reader& r, std::string_view name, F read_item) {
    if (!r.has(name)) throw refusal_error(messages::missing_field(r.type(), name));
    return r.list(name, read_item);
}

addon read_addon(value_ref v) {
    record_reader r(v, "Addon");
    addon a;
    a.price_modifier = r.money("price_modifier");
    a.quantity = r.integer("quantity");
    return a;
}

line_shape read_line(value_ref v) {
    record_reader r(v, "LineShape");
    line_shape l;
    l.quantity = r.integer("quantity");
    l.unit_price = r.money("unit_price");
    l.addons = required_list(r, "addons", read_addon);
    l.optionals = required_list(r, "optionals", [](value_ref item) {
        if (auto i = whole_number(item, int_range::safe64, true)) return money(*i);
        throw refusal_error(messages::field_expects("LineShape", "optionals", "whole numbers in range"));
    });
    return l;
}

combo_shape read_combo_line(value_ref v) {
    record_reader r(v, "ComboShape");
    combo_shape c;
    c.quantity = r.integer("quantity");
    c.price = r.money("price");
    c.picks = required_list(r, "picks", read_pick_shape);
    return c;
}

cart_line_shape read_cart_line(value_ref v) {
    const auto tagged = read_tagged(v, "CartLineShape");
    if (tagged.variant == "item") return read_line(tagged.body);
    if (tagged.variant == "combo") return read_combo_line(tagged.body);
    refuse_variant("CartLineShape", tagged.variant);
}

void write_amount(writer& out, const outcome<money>& r) {
    if (const auto* refused = std::get_if<refusal>(&r)) throw refusal_error(refused->message);
    out.amount(std::get<money>(r).piastres());
}

void cart_line_unit_op(const args& in, writer& out) {
    auto a = in.walk();
    write_amount(out, cart_line_unit(read_cart_line(a.next())));
}

void cart_line_total_op(const args& in, writer& out) {
    auto a = in.walk();
    write_amount(out, cart_line_total(read_cart_line(a.next())));
}

void cart_subtotal_op(const args& in, writer& out) {
    auto a = in.walk();
    write_amount(out, cart_subtotal(read_list(a.next(), "CartLineShape", read_cart_line)));
}

void bill_discount_op(const args& in, writer& out) {
    // The value text is checked before the subtotal: a discount typed wrong is the likelier fault.
    const auto value_arg = in[2];
    const auto value = value_arg.type() == kind::text ? decimal::parse(value_arg.text()) : std::nullopt;
    if (!value) throw refusal_error("expected a decimal string");
    const auto subtotal = read_whole(in[0], int_range::safe64);
    const auto kind_text = read_optional_text(in[1]);
    out.amount(bill_discount(money(subtotal), kind_text, *value).piastres());
}

void average_ticket_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto total = read_whole(a.next(), int_range::safe64);
    const auto count = read_whole(a.next(), int_range::safe64);
    out.amount(average_ticket(money(total), count).piastres());
}

const op_registrar registered{{
    {"cart_line_unit", &cart_line_unit_op},
    {"cart_line_total", &cart_line_total_op},
    {"cart_subtotal", &cart_subtotal_op},
    {"bill_discount", &bill_discount_op},
    {"average_ticket", &average_ticket_op},
}};

}  // namespace

}  // namespace tavro::core::bind
