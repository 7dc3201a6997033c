// Quantities and units at the boundary. None of these operations refuses a number or a text; only an argument
// of the wrong type is refused by the reader.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/units.hpp"

namespace tavro::core::bind {

namespace {

// A conversion's result: the number, or the coded refusal {"error": "<message>"}.
void write(writer& out, const std::variant<double, unit_refusal>& r) {
    if (const auto* q = std::get_if<double>(&r)) return out.number(*q);
    out.begin_record();
    out.field("error");
    out.text(std::get<unit_refusal>(r).message());
    out.end_record();
}

void quantity_milli_op(const args& in, writer& out) {
    auto a = in.walk();
    out.amount(quantity_milli(read_number(a.next())));
}

void quantity_dec_op(const args& in, writer& out) {
    auto a = in.walk();
    out.number(quantity_dec(read_number(a.next())));
}

void unit_spec_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto spec = unit_spec(read_text(a.next()));
    if (!spec) return out.null();
    out.begin_list();
    out.text(spec->family);
    out.number(spec->factor);
    out.end_list();
}

void units_of_op(const args& in, writer& out) {
    auto a = in.walk();
    out.begin_list();
    for (const auto& code : units_of(read_text(a.next()))) out.text(code);
    out.end_list();
}

void convert_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto q = read_number(a.next());
    const auto from = read_text(a.next());
    const auto to = read_text(a.next());
    write(out, convert(q, from, to));
}

void convert_with_density_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto q = read_number(a.next());
    const auto from = read_text(a.next());
    const auto to = read_text(a.next());
    const auto density = read_optional_number(a.next());
    write(out, convert_with_density(q, from, to, density));
}

void scale_qty_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto q = read_number(a.next());
    const auto factor = read_number(a.next());
    out.number(scale_qty(q, factor));
}

void usable_qty_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto q = read_number(a.next());
    const auto yield = read_optional_number(a.next());
    out.number(usable_qty(q, yield));
}

const op_registrar registered{{
    {"quantity_milli", &quantity_milli_op},
    {"quantity_dec", &quantity_dec_op},
    {"unit_spec", &unit_spec_op},
    {"units_of", &units_of_op},
    {"convert", &convert_op},
    {"convert_with_density", &convert_with_density_op},
    {"scale_qty", &scale_qty_op},
    {"usable_qty", &usable_qty_op},
}};

}  // namespace

}  // namespace tavro::core::bind
