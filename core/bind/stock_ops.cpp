// Stock rules at the boundary.

#include "bind/typed.hpp"
#include "tavro/core/stock.hpp"

namespace tavro::core {
// The name "Input" appears in refusals, and the fields are read in this listed order, so the first
// bad field decides which refusal is raised.
TAVRO_RECORD(replenish_input, "Input",
             (on_hand, par_min, par_max, in_transit, open_inbound, warehouse_on_hand, warehouse_drafted_out))
TAVRO_TS_NAME(replenish_input, "ReplenishInput")
TAVRO_RECORD(transfer_step_result, "TransferStep", (side, cap, next))
}  // namespace tavro::core

namespace tavro::core::bind {

// Quantities kept in thousandths cross as numbers.
template <>
struct custom_codec<replenish_suggestion> {
    // The suggestion is written as a record of three numbers, in the same order that `describe`
    // lists them as required.
    static void write(writer& w, const replenish_suggestion& s) {
        w.begin_record();
        w.field("need");
        w.number(s.need());
        w.field("available");
        w.number(s.available());
        w.field("suggested");
        w.number(s.suggested());
        w.end_record();
    }
    // `s.ref` records the "Suggestion" type once per direction and calls the body only the first
    // time it is met.
    static std::string describe(schema& s, bool input) {
        return s.ref("Suggestion", input, [] {
            const auto n = kind_json("number");
            return R"({"kind":"record","fields":[)" + field_json("need", "required", n) + "," +
                   field_json("available", "required", n) + "," + field_json("suggested", "required", n) + "]}";
        });
    }
};

// A line check is written with its arrival as a text and its difference as a number.
template <>
struct custom_codec<line_check> {
    static void write(writer& w, const line_check& c) {
        w.begin_record();
        w.field("arrival");
        w.text(to_text(c.arrival));
        w.field("difference");
        w.number(c.difference());
        w.end_record();
    }
    static std::string describe(schema& s, bool input) {
        // The lambda captures `s` and `input` by reference so that the nested "Arrival"
        // enumeration is recorded in the same direction as the record that holds it.
        return s.ref("LineCheck", input, [&] {
            const auto arrival = s.ref("Arrival", input, [] { return enum_json({"exact", "short", "over"}); });
            return R"({"kind":"record","fields":[)" + field_json("arrival", "required", arrival) + "," +
                   field_json("difference", "required", kind_json("number")) + "]}";
        });
    }
};

// A refused receipt is the code itself, as a text in place of the record.
template <>
struct custom_codec<receive_refusal> {
    // Only a write is given, so this type crosses outward as a bare text and is never read.
    static void write(writer& w, receive_refusal r) { w.text(to_text(r)); }
    static std::string describe(schema& s, bool input) {
        return s.ref("ReceiveRefusal", input, [] { return enum_json({"negative", "over_needs_note"}); });
    }
};

// The transfer enumerations cross as their texts; an unknown text is refused naming the enumeration.
template <>
struct custom_codec<transfer_status> {
    // `read_text` first refuses any value that is not a string; a string that is not a known
    // status is then refused by `refuse_variant` with "TransferStatus".
    static transfer_status read(value_ref v) {
        const auto text = read_text(v);
        if (const auto s = parse_transfer_status(text)) return *s;
        // `refuse_variant` is [[noreturn]], so no return statement is needed after it.
        refuse_variant("TransferStatus", text);
    }
    static void write(writer& w, transfer_status s) { w.text(to_text(s)); }
    static std::string describe(schema& s, bool input) {
        return s.ref("TransferStatus", input,
                     [] { return enum_json({"requested", "draft", "dispatched", "received", "cancelled"}); });
    }
};

// Only read and describe are given, so an action crosses inward only; an unknown text is refused
// naming "Action".
template <>
struct custom_codec<transfer_action> {
    static transfer_action read(value_ref v) {
        const auto text = read_text(v);
        if (const auto a = parse_transfer_action(text)) return *a;
        refuse_variant("Action", text);
    }
    static std::string describe(schema& s, bool input) {
        return s.ref("TransferAction", input,
                     [] { return enum_json({"edit", "accept", "decline", "dispatch", "receive", "cancel"}); });
    }
};

// A side is only written, so it appears only among the output types.
template <>
struct custom_codec<transfer_side> {
    static void write(writer& w, transfer_side s) { w.text(to_text(s)); }
    static std::string describe(schema& s, bool input) {
        return s.ref("Side", input, [] { return enum_json({"source", "destination"}); });
    }
};

namespace {

// Each operation reads its arguments in signature order. The names listed here label those
// arguments in `describe()`, matched by position.
const op_registrar registered{{
    op<&replenish_suggest>("replenish_suggest", {"input"}),
    op<&check_receive_line>("check_receive_line", {"expected", "received", "note"}),
    op<&transfer_step>("transfer_step", {"status", "action"}),
    op<&is_variance_flagged>("is_variance_flagged", {"book", "counted", "threshold_pct"}),
}};

}  // namespace

}  // namespace tavro::core::bind
