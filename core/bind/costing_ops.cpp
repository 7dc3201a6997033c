// Recipe costing and margins at the boundary.

#include "bind/units_io.hpp"
#include "tavro/core/costing.hpp"

namespace tavro::core {
// A cost line is a quantity and a cost per unit; a recipe cost result is piastres together with a
// flag named complete.
TAVRO_RECORD(cost_line, "CostLine", (qty, cost_per_unit))
TAVRO_RECORD(recipe_cost_result, "RecipeCost", (piastres, complete))
}  // namespace tavro::core

namespace tavro::core::bind {

// A food-cost band: "good", "fair" or "poor".
template <>
struct custom_codec<band> {
    // Each band is written as its text form, one of the three values listed in describe.
    static void write(writer& w, band b) { w.text(to_text(b)); }
    static std::string describe(schema& s, bool input) {
        return s.ref("Band", input, [] { return std::string(R"({"kind":"enum","of":["good","fair","poor"]})"); });
    }
};

// A refused delivery cost, returned: {"error": "<message>"}.
template <>
struct custom_codec<delivery_refusal> {
    // The refusal is returned as a record rather than thrown, carrying its message under "error".
    static void write(writer& w, delivery_refusal r) {
        w.begin_record();
        w.field("error");
        w.text(to_text(r));
        w.end_record();
    }
    static std::string describe(schema& s, bool input) {
        return s.ref("DeliveryRefusal", input, [] {
            // The schema lists exactly these two messages, so a delivery_refusal whose to_text
            // gives any other text would not match this description.
            const std::string messages =
                R"({"kind":"enum","of":["line_cost cannot be negative","unit_cost cannot be negative"]})";
            return R"({"kind":"record","fields":[)" + field_json("error", "required", messages) + "]}";
        });
    }
};

namespace {

// Eight costing ops are registered, with the argument names listed in the order of each function's
// parameters, for example line_cost takes quantity then unit_cost.
const op_registrar registered{{
    op<&recipe_base_qty>("recipe_base_qty",
                             {"quantity", "recipe_unit", "ingredient_unit", "density_g_per_ml", "yield_pct"}),
    op<&line_cost>("line_cost", {"quantity", "unit_cost"}),
    op<&recipe_cost>("recipe_cost", {"lines"}),
    op<&margin>("margin", {"price", "cost"}),
    op<&food_cost_band>("food_cost_band", {"cost", "price"}),
    op<&unit_cost_from_total>("unit_cost_from_total", {"total", "quantity"}),
    op<&estimate_line_total>("estimate_line_total", {"unit_cost", "quantity", "purchase_unit", "ingredient_unit"}),
    op<&delivery_cost>("delivery_cost",
                         {"quantity_received", "received_cost", "unit_cost", "ordered_cost", "quantity_ordered"}),
}};

}  // namespace

}  // namespace tavro::core::bind
