// Menu prices at the boundary: reading the catalogue records, writing priced lines.

#include "bind/prices_io.hpp"
#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/prices.hpp"

namespace tavro::core::bind {

namespace {

size_view read_size(value_ref v) {
    record_reader r(v, "SizeView");
    return {r.text("label"), r.optional_money("price"), r.boolean_or("is_active", false),
            r.optional_money("branch_price")};
}

recipe_line read_recipe_line(value_ref v) {
    record_reader r(v, "RecipeLine");
    return {r.text("size_label"), r.optional_text("category"), r.optional_text("ingredient_id")};
}

base_candidate read_candidate(value_ref v) {
    record_reader r(v, "BaseCandidate");
    return {r.text("option_id"),       r.text("name"),
            r.text("kind"),            r.money("price"),
            r.optional_text("group_id"), r.optional_text("swap_category_id")};
}

base_candidates read_bases(value_ref v) {
    record_reader r(v, "BaseCandidates");
    return {r.text("ingredient_id"), r.list("candidates", read_candidate)};
}

optional_view read_optional(value_ref v) {
    record_reader r(v, "OptionalView");
    return {r.text("id"), r.money("price"), r.optional_text("size_label")};
}

group_option read_group_option(value_ref v) {
    record_reader r(v, "GroupOption");
    return {r.text("id"), r.money("price"), r.optional_money("branch_price"), r.boolean_or("is_default", false),
            r.boolean_or("is_active", false)};
}

group_view read_group(value_ref v) {
    record_reader r(v, "GroupView");
    group_view g;
    g.id = r.text("id");
    g.min = r.integer_or("min", 0);
    g.is_required = r.boolean_or("is_required", false);
    g.effect = r.text_or("effect", "");
    g.legacy_type = r.optional_text("legacy_type");
    g.included = r.optional_text_list("included");
    g.options = r.list("options", read_group_option);
    return g;
}

item_view read_item(value_ref v) {
    record_reader r(v, "ItemView");
    item_view item;
    item.id = r.text("id");
    item.branch_price = r.optional_money("branch_price");
    item.sizes = r.list("sizes", read_size);
    item.default_recipe_size = r.optional_text("default_recipe_size");
    item.recipe = r.list("recipe", read_recipe_line);
    item.bases = r.list("bases", read_bases);
    item.optionals = r.list("optionals", read_optional);
    item.groups = r.list("groups", read_group);
    return item;
}

ingredient_ref read_ingredient_ref(value_ref v) {
    record_reader r(v, "IngredientRef");
    return {r.text("id"), r.text("name"), r.text("unit")};
}

ingredient_line read_ingredient_line(value_ref v) {
    record_reader r(v, "IngredientLine");
    return {r.optional_text("id"), r.text("name"), r.text("unit")};
}

sized_line read_sized_line(value_ref v) {
    record_reader r(v, "SizedLine");
    return {r.text("size_label"), r.text("id"), r.text("name"), r.text("unit")};
}

option_view read_option(value_ref v) {
    record_reader r(v, "OptionView");
    option_view o;
    o.id = r.text("id");
    o.name = r.text("name");
    o.kind = r.text("kind");
    o.price = r.money("price");
    o.group_id = r.optional_text("group_id");
    o.effect = r.optional_text("effect");
    o.swap_category_id = r.optional_text("swap_category_id");
    o.swap_category_slug = r.optional_text("swap_category_slug");
    o.replaces = r.optional_record("replaces", read_ingredient_ref);
    o.ingredients = r.list("ingredients", read_ingredient_line);
    o.sized = r.list("sized", read_sized_line);
    return o;
}

catalog_view read_catalog(value_ref v) {
    record_reader r(v, "CatalogView");
    return {r.record("item", read_item), r.list("options", read_option)};
}

pick read_pick(value_ref v) {
    record_reader r(v, "Pick");
    return {r.text("id"), r.integer_or("quantity", 1)};
}

selection read_selection(value_ref v) {
    record_reader r(v, "Selection");
    return {r.optional_text("size_label"), r.list("options", read_pick), r.text_list("optionals")};
}

category read_category(value_ref v) {
    record_reader r(v, "Category");
    category c;
    c.id = r.text("id");
    c.name = r.text("name");
    c.name_translations = r.optional_text_map("name_translations");
    if (auto order = r.optional_integer("display_order", int_range::i32)) c.display_order = static_cast<std::int32_t>(*order);
    return c;
}

// ---- results ------------------------------------------------------------------------------------------

void write(writer& w, const price_error& e) {
    w.begin_record();
    w.field("error");
    switch (e.code) {
        case price_error_code::no_priced_size:
            w.text("no_priced_size");
            break;
        case price_error_code::unknown_option:
            w.text("unknown_option");
            w.field("id");
            w.text(e.id);
            break;
    }
    w.end_record();
}

void write(writer& w, const priced_option& o) {
    w.begin_record();
    w.field("id");
    w.text(o.id);
    w.field("quantity");
    w.integer(o.quantity);
    w.field("unit_price");
    w.money(o.unit_price);
    w.field("is_swap");
    w.boolean(o.is_swap);
    w.field("is_base");
    w.boolean(o.is_base);
    w.field("has_ingredients");
    w.boolean(o.has_ingredients);
    w.field("target");
    if (o.target) {
        w.begin_record();
        w.field("slug");
        w.text(o.target->slug);
        w.field("category_id");
        w.text_or_null(o.target->category_id);
        w.field("family");
        w.text(o.target->family);
        w.end_record();
    } else {
        w.null();
    }
    w.field("base_ingredient");
    w.text_or_null(o.base_ingredient);
    w.field("replacement");
    if (o.replacement) {
        w.begin_record();
        w.field("id");
        w.text_or_null(o.replacement->id);
        w.field("name");
        w.text(o.replacement->name);
        w.field("unit");
        w.text(o.replacement->unit);
        w.end_record();
    } else {
        w.null();
    }
    w.field("over");
    if (o.over) {
        w.begin_record();
        w.field("id");
        w.text(o.over->id);
        w.field("name");
        w.text(o.over->name);
        w.field("price");
        w.money(o.over->price);
        w.end_record();
    } else {
        w.null();
    }
    w.end_record();
}

void write(writer& w, const note& n) {
    w.begin_record();
    w.field("note");
    switch (n.kind) {
        case note_kind::collapsed_family:
            w.text("collapsed_family");
            break;
        case note_kind::optional_not_found:
            w.text("optional_not_found");
            w.field("id");
            w.text(n.id);
            break;
        case note_kind::optional_size_mismatch:
            w.text("optional_size_mismatch");
            w.field("id");
            w.text(n.id);
            w.field("size_label");
            w.text(n.size_label);
            break;
    }
    w.end_record();
}

// The five fields shared by PricedOptions and PricedLine, in order.
void write_priced_fields(writer& w, const priced_options& p) {
    w.field("options");
    w.begin_list();
    for (const auto& o : p.options) write(w, o);
    w.end_list();
    w.field("optionals");
    w.begin_list();
    for (const auto& o : p.optionals) {
        w.begin_record();
        w.field("id");
        w.text(o.id);
        w.field("price");
        w.money(o.price);
        w.end_record();
    }
    w.end_list();
    w.field("option_total");
    w.money(p.option_total);
    w.field("optional_total");
    w.money(p.optional_total);
    w.field("notes");
    w.begin_list();
    for (const auto& n : p.notes) write(w, n);
    w.end_list();
}

// ---- operations ---------------------------------------------------------------------------------------

void unit_price_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto item = read_item(a.next());
    const auto size = read_optional_text(a.next());
    const auto result = unit_price(item, size);
    if (const auto* m = std::get_if<money>(&result)) out.amount(m->piastres());
    else write(out, std::get<price_error>(result));
}

void price_line_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto catalog = read_catalog(a.next());
    const auto sel = read_selection(a.next());
    const auto result = price_line(catalog, sel);
    if (const auto* e = std::get_if<price_error>(&result)) return write(out, *e);
    const auto& line = std::get<priced_line>(result);
    out.begin_record();
    out.field("unit_price");
    out.money(line.unit_price);
    write_priced_fields(out, line.priced);
    out.end_record();
}

void price_options_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto catalog = read_catalog(a.next());
    const auto sel = read_selection(a.next());
    const auto result = price_options(catalog, sel);
    if (const auto* e = std::get_if<price_error>(&result)) return write(out, *e);
    out.begin_record();
    write_priced_fields(out, std::get<priced_options>(result));
    out.end_record();
}

void option_charge_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto catalog = read_catalog(a.next());
    const auto size = read_optional_text(a.next());
    const auto id = read_text(a.next());
    if (const auto charge = option_charge(catalog, size, id)) out.amount(charge->piastres());
    else out.null();
}

void category_order_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto categories = read_list(a.next(), "Category", read_category);
    const auto language = read_text(a.next());
    out.begin_list();
    for (const auto position : category_order(categories, language)) out.integer(static_cast<std::int64_t>(position));
    out.end_list();
}

const op_registrar registered{{
    {"unit_price", &unit_price_op},
    {"price_line", &price_line_op},
    {"price_options", &price_options_op},
    {"option_charge", &option_charge_op},
    {"category_order", &category_order_op},
}};

}  // namespace

catalog_view read_catalog_view(value_ref v) { return read_catalog(v); }
selection read_selection_value(value_ref v) { return read_selection(v); }
void write_price_error(writer& w, const price_error& e) { write(w, e); }
void write_priced_options_fields(writer& w, const priced_options& p) { write_priced_fields(w, p); }

}  // namespace tavro::core::bind
