// Recipe costing and margins at the boundary.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/costing.hpp"

namespace tavro::core::bind {

namespace {

// A coded refusal whose one field holds the message text.
void write_error(writer& out, std::string_view message) {
    out.begin_record();
    out.field("error");
    out.text(message);
    out.end_record();
}

std::optional<money> read_optional_money(value_ref v) {
    if (v.is_absent_or_null()) return std::nullopt;
    return money(read_whole(v, int_range::safe64));
}

cost_line read_cost_line(value_ref v) {
    record_reader r(v, "CostLine");
    return {r.number("qty"), r.optional_number("cost_per_unit")};
}

void recipe_base_qty_op(const args& in, writer& out) {
    auto a = in.walk();
    const double quantity = read_number(a.next());
    const auto recipe_unit = read_text(a.next());
    const auto ingredient_unit = read_text(a.next());
    const auto density = read_optional_number(a.next());
    const auto yield = read_optional_number(a.next());
    const auto r = recipe_base_qty(quantity, recipe_unit, ingredient_unit, density, yield);
    if (const auto* refused = std::get_if<unit_refusal>(&r)) return write_error(out, refused->message());
    out.number(std::get<double>(r));
}

void line_cost_op(const args& in, writer& out) {
    auto a = in.walk();
    const double quantity = read_number(a.next());
    const double unit_cost = read_number(a.next());
    out.amount(line_cost(quantity, unit_cost).piastres());
}

void recipe_cost_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto r = recipe_cost(read_list(a.next(), "CostLine", read_cost_line));
    out.begin_record();
    out.field("piastres");
    out.money(r.piastres);
    out.field("complete");
    out.boolean(r.complete);
    out.end_record();
}

void margin_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto price = read_whole(a.next(), int_range::safe64);
    const auto cost = read_whole(a.next(), int_range::safe64);
    if (const auto m = margin(money(price), money(cost))) return out.number(*m);
    out.null();
}

void food_cost_band_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto cost = read_whole(a.next(), int_range::safe64);
    const auto price = read_whole(a.next(), int_range::safe64);
    if (const auto b = food_cost_band(money(cost), money(price))) return out.text(to_text(*b));
    out.null();
}

void unit_cost_from_total_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto total = read_whole(a.next(), int_range::safe64);
    const double quantity = read_number(a.next());
    if (const auto c = unit_cost_from_total(money(total), quantity)) return out.number(*c);
    out.null();
}

void estimate_line_total_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto unit_cost = read_optional_number(a.next());
    const double quantity = read_number(a.next());
    const auto purchase_unit = read_text(a.next());
    const auto ingredient_unit = read_text(a.next());
    if (const auto t = estimate_line_total(unit_cost, quantity, purchase_unit, ingredient_unit)) {
        return out.amount(t->piastres());
    }
    out.null();
}

void delivery_cost_op(const args& in, writer& out) {
    auto a = in.walk();
    const double received = read_number(a.next());
    const auto received_cost = read_optional_money(a.next());
    const auto unit_cost = read_optional_money(a.next());
    const auto ordered_cost = money(read_whole(a.next(), int_range::safe64));
    const double ordered = read_number(a.next());
    const auto r = delivery_cost(received, received_cost, unit_cost, ordered_cost, ordered);
    if (const auto* plain = std::get_if<refusal>(&r)) throw refusal_error(plain->message);
    const auto& v = std::get<std::variant<double, delivery_refusal>>(r);
    if (const auto* refused = std::get_if<delivery_refusal>(&v)) return write_error(out, to_text(*refused));
    out.number(std::get<double>(v));
}

const op_registrar registered{{
    {"recipe_base_qty", &recipe_base_qty_op},
    {"line_cost", &line_cost_op},
    {"recipe_cost", &recipe_cost_op},
    {"margin", &margin_op},
    {"food_cost_band", &food_cost_band_op},
    {"unit_cost_from_total", &unit_cost_from_total_op},
    {"estimate_line_total", &estimate_line_total_op},
    {"delivery_cost", &delivery_cost_op},
}};

}  // namespace

}  // namespace tavro::core::bind
