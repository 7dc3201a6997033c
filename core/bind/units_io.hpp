#pragma once
// Unit records at the boundary, shared with the modules that convert quantities (recipe costing).

#include "bind/typed.hpp"
#include "tavro/core/units.hpp"

namespace tavro::core::bind {

// A refused conversion, returned: {"error": "<message>"}.
template <>
struct custom_codec<unit_refusal> {
    static void write(writer& w, const unit_refusal& r) {
        w.begin_record();
        w.field("error");
        w.text(r.message());
        w.end_record();
    }
    static std::string describe(schema& s, bool input) {
        return s.ref("UnitRefusal", input, [] {
            return R"({"kind":"record","fields":[)" + field_json("error", "required", kind_json("text")) + "]}";
        });
    }
};

}  // namespace tavro::core::bind
