// Menu prices at the boundary. The records are declared in prices_io.hpp.

#include "bind/prices_io.hpp"

namespace tavro::core::bind {

// Writes a price_error as a record whose "error" field names the code; unknown_option also carries
// the offending option id.
void custom_codec<price_error>::write(writer& w, const price_error& e) {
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

std::string custom_codec<price_error>::describe(schema& s, bool input) {
    // Describes the two shapes write produces: an empty body for no_priced_size, and a required
    // text id for unknown_option.
    return s.ref("PriceError", input, [] {
        const auto text = kind_json("text");
        return tagged_json("error", {{"no_priced_size", ""}, {"unknown_option", field_json("id", "required", text)}});
    });
}

// Writes a note as a record whose "note" field names the kind, followed by the fields that kind
// carries.
void custom_codec<note>::write(writer& w, const note& n) {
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

std::string custom_codec<note>::describe(schema& s, bool input) {
    return s.ref("Note", input, [] {
        const auto text = kind_json("text");
        // The variant bodies mirror write: none, then id, then id and size_label in that order.
        return tagged_json("note", {{"collapsed_family", ""},
                                    {"optional_not_found", field_json("id", "required", text)},
                                    {"optional_size_mismatch", field_json("id", "required", text) + "," +
                                                                   field_json("size_label", "required", text)}});
    });
}

// unit_price comes first, then write_fields appends the five PricedOptions fields to the same open
// record, so the result stays flat.
void custom_codec<priced_line>::write(writer& w, const priced_line& l) {
    w.begin_record();
    w.field("unit_price");
    w.money(l.unit_price);
    write_fields(w, l.priced);
    w.end_record();
}

std::string custom_codec<priced_line>::describe(schema& s, bool input) {
    // The lambda captures s and input by reference because describe_fields needs both. The field
    // list must follow write's order: unit_price, then the PricedOptions fields.
    return s.ref("PricedLine", input, [&] {
        return R"({"kind":"record","fields":[)" + field_json("unit_price", "required", kind_json("money")) + "," +
               describe_fields<priced_options>(s, input) + "]}";
    });
}

namespace {

// Each entry pairs a core function with its request name and its argument names in order.
const op_registrar registered{{
    op<&unit_price>("unit_price", {"item", "size_label"}),
    op<&price_line>("price_line", {"catalog", "selection"}),
    op<&price_options>("price_options", {"catalog", "selection"}),
    op<&option_charge>("option_charge", {"catalog", "size_label", "option_id"}),
    op<&category_order>("category_order", {"categories", "language"}),
}};

}  // namespace

}  // namespace tavro::core::bind
