// Combos at the boundary. The records are declared here (PickShape in combos_io.hpp, the catalogue's in
// prices_io.hpp).

#include "bind/combos_io.hpp"
#include "bind/prices_io.hpp"

namespace tavro::core {
// slot_view's field order (id, name, sort, min, max, default_item_id, default_size_label, choices)
// is the order that aggregate initialisers of a slot follow; the Window record carries a second
// name for its TypeScript type.
TAVRO_RECORD(size_surcharge, "SizeSurcharge", (size_label, surcharge))
TAVRO_RECORD(choice_view, "ChoiceView",
             (id, menu_item_id, category_id, surcharge, included_size_label, size_surcharges, sort))
TAVRO_DEFAULTED(choice_view, "surcharge", "sort")
TAVRO_RECORD(slot_view, "SlotView", (id, name, sort, min, max, default_item_id, default_size_label, choices))
TAVRO_DEFAULTED(slot_view, "name", "sort")
TAVRO_REQUIRED_LISTS(slot_view, "choices")
TAVRO_RECORD(combo_window, "Window", (branch_id, starts_at, ends_at, valid_from, valid_to, weekdays))
TAVRO_TS_NAME(combo_window, "ComboWindow")
TAVRO_DEFAULTED(combo_window, "weekdays")
TAVRO_RECORD(combo_view, "ComboView", (id, price, is_active, slots, windows))
TAVRO_REQUIRED_LISTS(combo_view, "slots")
TAVRO_RECORD(menu_size, "MenuSize", (label, extra))
TAVRO_RECORD(menu_choice, "MenuChoice", (surcharge, sizes))
TAVRO_REQUIRED_LISTS(menu_choice, "sizes")
TAVRO_RECORD(part_quote, "PartQuote",
             (pick_index, slot_id, menu_item_id, size_label, included_size_label, pick_quantity, quantity,
              unit_price, share_unit, surcharge_unit, combo_share, combo_surcharge, line_total, options,
              extras_unit, addons_total))
TAVRO_RECORD(combo_quote_result, "ComboQuote", (price, quantity, unit_total, list_unit, saving_unit, parts))
}  // namespace tavro::core

namespace tavro::core::bind {

// Weekdays are a bit set of seven days: 0 to 255 (127, every day, when absent).
template <>
struct custom_codec<combo_window> {
    // The five text fields are optional and are taken as they come, with no time or date format
    // checked here.
    static combo_window read(value_ref v) {
        record_reader r(v, "Window");
        combo_window w;
        w.branch_id = r.optional_text("branch_id");
        w.starts_at = r.optional_text("starts_at");
        w.ends_at = r.optional_text("ends_at");
        w.valid_from = r.optional_text("valid_from");
        w.valid_to = r.optional_text("valid_to");
        // The value is first read in the unsigned 32-bit range, so 256 gets through that read and
        // is then refused by the 255 check on the next line, which names the Window record.
        w.weekdays = r.integer_or("weekdays", 127, int_range::u32);
        if (w.weekdays > 255) throw refusal_error(messages::field_expects("Window", "weekdays", "a whole number 0 to 255"));
        return w;
    }
};

// A pick's field `selection` is read only when present (null is refused); the record holds it as `sel`.
template <>
struct custom_codec<pick_in> {
    static constexpr std::string_view name = "PickIn";
    // Fields are read in the order slot_id, view, category_id, selection, quantity; slot_id is
    // required, and view is read as a whole catalog view record.
    static pick_in read(value_ref v) {
        record_reader r(v, "PickIn");
        pick_in p;
        p.slot_id = r.text("slot_id");
        p.view = r.record("view", &read_value<catalog_view>);
        p.category_id = r.optional_text("category_id");
        // When selection is absent, sel stays default-constructed.
        if (r.has("selection")) p.sel = read_value<selection>(r.find("selection"));
        // An absent quantity counts as 1.
        p.quantity = r.integer_or("quantity", 1);
        return p;
    }
    // The description must match read: slot_id and view required, category_id optional, selection
    // and quantity defaulted.
    static std::string describe(schema& s, bool input) {
        return s.ref("PickIn", input, [&] {
            return R"({"kind":"record","fields":[)" + field_json("slot_id", "required", kind_json("text")) + "," +
                   field_json("view", "required", describe_type<catalog_view>(s, input)) + "," +
                   field_json("category_id", "optional", wrap_json("optional", kind_json("text"))) + "," +
                   field_json("selection", "defaulted", describe_type<selection>(s, input)) + "," +
                   field_json("quantity", "defaulted", kind_json("whole")) + "]}";
        });
    }
};

// {"refusal": <code>, ...the fields of that code}
template <>
struct custom_codec<combo_refusal> {
    // The code always comes first as text, and after it only the fields that code uses; for
    // example, too_few gives {"refusal": ..., "slot_id": ..., "min": n, "got": m}.
    static void write(writer& w, const combo_refusal& r) {
        w.begin_record();
        w.field("refusal");
        w.text(to_text(r.code));
        switch (r.code) {
            case combo_refusal_code::unknown_slot:
            case combo_refusal_code::bad_quantity:
                w.field("slot_id");
                w.text(r.slot_id);
                break;
            case combo_refusal_code::not_allowed:
                w.field("slot_id");
                w.text(r.slot_id);
                w.field("menu_item_id");
                w.text(r.menu_item_id);
                break;
            case combo_refusal_code::too_few:
            case combo_refusal_code::too_many:
                w.field("slot_id");
                w.text(r.slot_id);
                // too_few and too_many share one branch, which picks the field name and the bound
                // from the code, so only one of min or max is ever written.
                w.field(r.code == combo_refusal_code::too_few ? "min" : "max");
                w.integer(r.code == combo_refusal_code::too_few ? r.min : r.max);
                w.field("got");
                w.integer(r.got);
                break;
            case combo_refusal_code::price:
                w.field("menu_item_id");
                w.text(r.menu_item_id);
                w.field("error");
                // A price refusal nests the pricing error as written by the pricing codec.
                write_price_error(w, r.error);
                break;
        }
        w.end_record();
    }
    // Each tag's field list here must stay in step with the switch in write, code by code, since
    // the two are built separately.
    static std::string describe(schema& s, bool input) {
        return s.ref("ComboRefusal", input, [&] {
            const auto text = kind_json("text");
            const auto whole = kind_json("whole");
            const auto slot = field_json("slot_id", "required", text);
            const auto item = field_json("menu_item_id", "required", text);
            const auto got = field_json("got", "required", whole);
            return tagged_json("refusal",
                               {{"unknown_slot", slot},
                                {"bad_quantity", slot},
                                {"not_allowed", slot + "," + item},
                                {"too_few", slot + "," + field_json("min", "required", whole) + "," + got},
                                {"too_many", slot + "," + field_json("max", "required", whole) + "," + got},
                                {"price", item + "," + field_json("error", "required",
                                                                  describe_type<price_error>(s, input))}});
        });
    }
};

namespace {

// Four combo ops are registered, each with its argument names.
const op_registrar registered{{
    op<&combo_quote>("combo_quote", {"combo", "picks", "quantity"}),
    op<&combo_choice_for>("combo_choice_for", {"slot", "item_id", "category_id"}),
    op<&combo_choice_extra>("combo_choice_extra", {"choice", "size_label"}),
    op<&combo_extras>("combo_extras", {"picks"}),
}};

}  // namespace

}  // namespace tavro::core::bind
