// Quantities and units at the boundary. None of these operations refuses a number or a text; only an argument
// of the wrong type is refused by the reader.

#include "bind/units_io.hpp"

namespace tavro::core::bind {

// A unit's family and factor: [family, factor].
template <>
struct custom_codec<unit_spec_result> {
    static void write(writer& w, const unit_spec_result& r) {
        w.begin_list();
        w.text(r.family);
        w.number(r.factor);
        w.end_list();
    }
    static std::string describe(schema& s, bool input) {
        return s.ref("UnitSpec", input, [] { return R"({"kind":"tuple","of":[{"kind":"text"},{"kind":"number"}]})"; });
    }
};

namespace {

const op_registrar registered{{
    op<&quantity_milli>("quantity_milli", {"quantity"}),
    op<&quantity_dec>("quantity_dec", {"quantity"}),
    op<&unit_spec>("unit_spec", {"unit"}),
    op<&units_of>("units_of", {"unit"}),
    op<&convert>("convert", {"quantity", "from", "to"}),
    op<&convert_with_density>("convert_with_density", {"quantity", "from", "to", "density"}),
    op<&scale_qty>("scale_qty", {"quantity", "factor"}),
    op<&usable_qty>("usable_qty", {"quantity", "yield_pct"}),
}};

}  // namespace

}  // namespace tavro::core::bind
