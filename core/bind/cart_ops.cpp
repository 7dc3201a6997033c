// Cart sums, bill discounts and the average ticket at the boundary.

#include "bind/combos_io.hpp"
#include "tavro/core/cart.hpp"

namespace tavro::core {
// Each record declaration names the type's fields in order; line_shape and combo_shape
// additionally mark their lists as required.
TAVRO_RECORD(addon, "Addon", (price_modifier, quantity))
TAVRO_RECORD(line_shape, "LineShape", (quantity, unit_price, addons, optionals))
TAVRO_REQUIRED_LISTS(line_shape, "addons", "optionals")
TAVRO_RECORD(combo_shape, "ComboShape", (quantity, price, picks))
TAVRO_REQUIRED_LISTS(combo_shape, "picks")
}  // namespace tavro::core

namespace tavro::core::bind {

// An item line's optionals are prices: a list of whole numbers, refused as one field.
template <>
struct custom_codec<line_shape> {
    // Fields are read in the order quantity, unit_price, addons, optionals, and the first one that
    // fails decides which refusal is reported.
    static line_shape read(value_ref v) {
        record_reader r(v, "LineShape");
        line_shape l;
        l.quantity = r.integer("quantity");
        l.unit_price = r.money("unit_price");
        // A missing list is refused here, naming the record type and the field, before any attempt
        // is made to read it.
        if (!r.has("addons")) throw refusal_error(messages::missing_field(r.type(), "addons"));
        l.addons = r.list("addons", &read_value<addon>);
        if (!r.has("optionals")) throw refusal_error(messages::missing_field(r.type(), "optionals"));
        // Every element must be a whole number in the safe 64-bit range; a single bad element
        // refuses the whole field with one message and does not name its position.
        l.optionals = r.list("optionals", [](value_ref item) {
            if (auto i = whole_number(item, int_range::safe64, true)) return money(*i);
            throw refusal_error(messages::field_expects("LineShape", "optionals", "whole numbers in range"));
        });
        return l;
    }
};

// {"item": LineShape} or {"combo": ComboShape}
template <>
struct custom_codec<cart_line_shape> {
    // This name is the same one the schema reference in describe uses.
    static constexpr std::string_view name = "CartLineShape";
    static cart_line_shape read(value_ref v) {
        // The body is read according to its key: "item" yields a LineShape and "combo" yields a
        // ComboShape; any other key is refused by name.
        const auto tagged = read_tagged(v, "CartLineShape");
        if (tagged.variant == "item") return read_value<line_shape>(tagged.body);
        if (tagged.variant == "combo") return read_value<combo_shape>(tagged.body);
        refuse_variant("CartLineShape", tagged.variant);
    }
    // Both branches' shapes are described through the same schema and direction flag, so the keyed
    // description follows whatever line_shape and combo_shape declare.
    static std::string describe(schema& s, bool input) {
        return s.ref("CartLineShape", input, [&] {
            return R"({"kind":"keyed","of":[{"key":"item","type":)" + describe_type<line_shape>(s, input) +
                   R"(},{"key":"combo","type":)" + describe_type<combo_shape>(s, input) + "}]}";
        });
    }
};

namespace {

// The value text is checked before the subtotal: a discount typed wrong is the likelier fault.
void bill_discount_op(const args& in, writer& out) {
    // The value at index 2 must be text that decimal::parse accepts; a number such as 10, as
    // opposed to "10", gets the same refusal as unparseable text.
    const auto value_arg = in[2];
    const auto value = value_arg.type() == kind::text ? decimal::parse(value_arg.text()) : std::nullopt;
    if (!value) throw refusal_error("expected a decimal string");
    // The subtotal is read only after the value passes, and the kind afterwards; an absent or null
    // kind is passed on as no value.
    const auto subtotal = read_whole(in[0], int_range::safe64);
    const auto kind_text = read_optional_text(in[1]);
    // The discount is written as an amount in piastres, taken from the money that bill_discount
    // returns.
    out.amount(bill_discount(money(subtotal), kind_text, *value).piastres());
}

// Each op is listed with its argument names; bill_discount goes through the hand-written reader,
// and its signature is given separately.
const op_registrar registered{{
    op<&cart_line_unit>("cart_line_unit", {"line"}),
    op<&cart_line_total>("cart_line_total", {"line"}),
    op<&cart_subtotal>("cart_subtotal", {"lines"}),
    manual_op<money(money, const std::optional<std::string>&, const std::string&)>(
        "bill_discount", &bill_discount_op, {"subtotal", "kind", "value"}),
    op<&average_ticket>("average_ticket", {"total", "count"}),
}};

}  // namespace

}  // namespace tavro::core::bind
