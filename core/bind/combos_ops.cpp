// Combos at the boundary: reading combos and picks, writing quotes and coded refusals.

#include "bind/combos_io.hpp"
#include "bind/prices_io.hpp"
#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/combos.hpp"

namespace tavro::core::bind {

namespace {

// A list field the record must carry (an empty list is fine, a missing one is not).
template <class F>
auto required_list(const record_reader& r, std::string_view name, F read_item) {
    if (!r.has(name)) throw refusal_error(messages::missing_field(r.type(), name));
    return r.list(name, read_item);
}

size_surcharge read_size_surcharge(value_ref v) {
    record_reader r(v, "SizeSurcharge");
    return {r.text("size_label"), r.money("surcharge")};
}

choice_view read_choice(value_ref v) {
    record_reader r(v, "ChoiceView");
    choice_view c;
    c.id = r.optional_text("id");
    c.menu_item_id = r.optional_text("menu_item_id");
    c.category_id = r.optional_text("category_id");
    c.surcharge = money(r.integer_or("surcharge", 0));
    c.included_size_label = r.optional_text("included_size_label");
    c.size_surcharges = r.list("size_surcharges", read_size_surcharge);
    c.sort = r.integer_or("sort", 0);
    return c;
}

slot_view read_slot(value_ref v) {
    record_reader r(v, "SlotView");
    slot_view s;
    s.id = r.text("id");
    s.name = r.text_or("name", "");
    s.sort = r.integer_or("sort", 0);
    s.min = r.integer("min");
    s.max = r.integer("max");
    s.default_item_id = r.optional_text("default_item_id");
    s.default_size_label = r.optional_text("default_size_label");
    s.choices = required_list(r, "choices", read_choice);
    return s;
}

combo_window read_window(value_ref v) {
    record_reader r(v, "Window");
    combo_window w;
    w.branch_id = r.optional_text("branch_id");
    w.starts_at = r.optional_text("starts_at");
    w.ends_at = r.optional_text("ends_at");
    w.valid_from = r.optional_text("valid_from");
    w.valid_to = r.optional_text("valid_to");
    w.weekdays = r.integer_or("weekdays", 127, int_range::u32);
    if (w.weekdays > 255) throw refusal_error(messages::field_expects("Window", "weekdays", "a whole number 0 to 255"));
    return w;
}

combo_view read_combo(value_ref v) {
    record_reader r(v, "ComboView");
    combo_view c;
    c.id = r.text("id");
    c.price = r.money("price");
    c.is_active = r.boolean_or("is_active", true);
    c.slots = required_list(r, "slots", read_slot);
    c.windows = r.list("windows", read_window);
    return c;
}

pick_in read_pick_in(value_ref v) {
    record_reader r(v, "PickIn");
    pick_in p;
    p.slot_id = r.text("slot_id");
    p.view = r.record("view", read_catalog_view);
    p.category_id = r.optional_text("category_id");
    if (r.has("selection")) p.sel = read_selection_value(r.find("selection"));
    p.quantity = r.integer_or("quantity", 1);
    return p;
}

menu_size read_menu_size(value_ref v) {
    record_reader r(v, "MenuSize");
    return {r.text("label"), r.money("extra")};
}

menu_choice read_menu_choice(value_ref v) {
    record_reader r(v, "MenuChoice");
    menu_choice c;
    c.surcharge = r.money("surcharge");
    c.sizes = required_list(r, "sizes", read_menu_size);
    return c;
}

void write_refusal(writer& w, const combo_refusal& r) {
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
            w.field("slot_id");
            w.text(r.slot_id);
            w.field("min");
            w.integer(r.min);
            w.field("got");
            w.integer(r.got);
            break;
        case combo_refusal_code::too_many:
            w.field("slot_id");
            w.text(r.slot_id);
            w.field("max");
            w.integer(r.max);
            w.field("got");
            w.integer(r.got);
            break;
        case combo_refusal_code::price:
            w.field("menu_item_id");
            w.text(r.menu_item_id);
            w.field("error");
            write_price_error(w, r.error);
            break;
    }
    w.end_record();
}

void write_part(writer& w, const part_quote& p) {
    w.begin_record();
    w.field("pick_index");
    w.integer(static_cast<std::int64_t>(p.pick_index));
    w.field("slot_id");
    w.text(p.slot_id);
    w.field("menu_item_id");
    w.text(p.menu_item_id);
    w.field("size_label");
    w.text(p.size_label);
    w.field("included_size_label");
    w.text(p.included_size_label);
    w.field("pick_quantity");
    w.integer(p.pick_quantity);
    w.field("quantity");
    w.integer(p.quantity);
    w.field("unit_price");
    w.money(p.unit_price);
    w.field("share_unit");
    w.money(p.share_unit);
    w.field("surcharge_unit");
    w.money(p.surcharge_unit);
    w.field("combo_share");
    w.money(p.combo_share);
    w.field("combo_surcharge");
    w.money(p.combo_surcharge);
    w.field("line_total");
    w.money(p.line_total);
    w.field("options");
    w.begin_record();
    write_priced_options_fields(w, p.options);
    w.end_record();
    w.field("extras_unit");
    w.money(p.extras_unit);
    w.field("addons_total");
    w.money(p.addons_total);
    w.end_record();
}

void write_quote(writer& w, const combo_quote_result& q) {
    w.begin_record();
    w.field("price");
    w.money(q.price);
    w.field("quantity");
    w.integer(q.quantity);
    w.field("unit_total");
    w.money(q.unit_total);
    w.field("list_unit");
    w.money(q.list_unit);
    w.field("saving_unit");
    w.money(q.saving_unit);
    w.field("parts");
    w.begin_list();
    for (const auto& p : q.parts) write_part(w, p);
    w.end_list();
    w.end_record();
}

void write_choice(writer& w, const choice_view& c) {
    w.begin_record();
    w.field("id");
    w.text_or_null(c.id);
    w.field("menu_item_id");
    w.text_or_null(c.menu_item_id);
    w.field("category_id");
    w.text_or_null(c.category_id);
    w.field("surcharge");
    w.money(c.surcharge);
    w.field("included_size_label");
    w.text_or_null(c.included_size_label);
    w.field("size_surcharges");
    w.begin_list();
    for (const auto& s : c.size_surcharges) {
        w.begin_record();
        w.field("size_label");
        w.text(s.size_label);
        w.field("surcharge");
        w.money(s.surcharge);
        w.end_record();
    }
    w.end_list();
    w.field("sort");
    w.integer(c.sort);
    w.end_record();
}

template <class T>
const T& accepted(const outcome<T>& r) {
    if (const auto* refused = std::get_if<refusal>(&r)) throw refusal_error(refused->message);
    return std::get<T>(r);
}

void combo_quote_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto combo = read_combo(a.next());
    const auto picks = read_list(a.next(), "PickIn", read_pick_in);
    const auto quantity = read_whole(a.next(), int_range::safe64);
    const auto r = combo_quote(combo, picks, quantity);
    const auto& result = accepted(r);
    if (const auto* refused = std::get_if<combo_refusal>(&result)) return write_refusal(out, *refused);
    write_quote(out, std::get<combo_quote_result>(result));
}

void combo_choice_for_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto slot = read_slot(a.next());
    const auto item_id = read_text(a.next());
    const auto category_id = read_optional_text(a.next());
    if (const auto* choice = combo_choice_for(slot, item_id, category_id)) return write_choice(out, *choice);
    out.null();
}

void combo_choice_extra_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto choice = read_menu_choice(a.next());
    const auto size = read_optional_text(a.next());
    out.amount(accepted(combo_choice_extra(choice, size)).piastres());
}

void combo_extras_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto picks = read_list(a.next(), "PickShape", read_pick_shape);
    out.amount(accepted(combo_extras(picks)).piastres());
}

const op_registrar registered{{
    {"combo_quote", &combo_quote_op},
    {"combo_choice_for", &combo_choice_for_op},
    {"combo_choice_extra", &combo_choice_extra_op},
    {"combo_extras", &combo_extras_op},
}};

}  // namespace

pick_shape read_pick_shape(value_ref v) {
    record_reader r(v, "PickShape");
    pick_shape p;
    p.quantity = r.integer("quantity");
    p.surcharge_unit = r.money("surcharge_unit");
    p.extras_unit = money(r.integer_or("extras_unit", 0));
    return p;
}

}  // namespace tavro::core::bind
