// Till close reconciliation at the boundary. A business refusal is the result (a record), not a raised error,
// so the dialog can point at the method it is about.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/till.hpp"

namespace tavro::core::bind {
namespace {

// An absent field is refused as missing. A field that is present but gives no boolean, such as a
// null, is refused as expecting true or false.
bool required_boolean(const record_reader& r, std::string_view name) {
    if (r.find(name).is_absent()) throw refusal_error(messages::missing_field(r.type(), name));
    if (const auto b = r.optional_boolean(name)) return *b;
    throw refusal_error(messages::field_expects(r.type(), name, "true or false"));
}

// The fields are read in this order, so the first bad field decides the refusal.
till_total read_total(value_ref v) {
    record_reader r(v, "TillTotal");
    till_total t;
    t.method = r.text("method");
    t.payment_method_id = r.optional_text("payment_method_id");
    t.is_cash = required_boolean(r, "is_cash");
    t.system_total = r.money("system_total");
    t.order_count = r.integer("order_count");
    return t;
}

// An absent or null declared amount or note is read as none.
till_input read_input(value_ref v) {
    record_reader r(v, "TillInput");
    till_input i;
    i.method = r.text("method");
    i.status = r.text("status");
    i.declared_amount = r.optional_money("declared_amount");
    i.note = r.optional_text("note");
    return i;
}

// Only the two boolean kinds pass; any other value is refused, including an argument past the end,
// which reads as absent.
bool read_boolean(value_ref v) {
    if (v.type() == kind::boolean_true) return true;
    if (v.type() == kind::boolean_false) return false;
    throw refusal_error(messages::expected_argument("true or false"));
}

// Every field is always written, with absent optional values written as null, so each line has the
// same shape.
void write_line(writer& out, const till_line& line) {
    out.begin_record();
    out.field("method");
    out.text(line.method);
    out.field("payment_method_id");
    out.text_or_null(line.payment_method_id);
    out.field("is_cash");
    out.boolean(line.is_cash);
    out.field("system_total");
    out.money(line.system_total);
    out.field("order_count");
    out.integer(line.order_count);
    out.field("status");
    out.text(to_string(line.status));
    out.field("declared_amount");
    out.money_or_null(line.declared_amount);
    out.field("note");
    out.text_or_null(line.note);
    out.end_record();
}

// The code field is written as null when `wire_code` gives no text for the code.
void write_refusal(writer& out, const till_refusal& refusal) {
    out.begin_record();
    out.field("code");
    if (const char* code = wire_code(refusal.code)) {
        out.text(code);
    } else {
        out.null();
    }
    out.field("method");
    out.text(refusal.method);
    out.end_record();
}

// Arguments: totals, counted cash, expected cash, cash note, inputs, lenient. The lists are read before the
// cash figures, so a malformed record is reported ahead of a bad amount.
void till_plan_lines_op(const args& in, writer& out) {
    const auto totals = read_list(in[0], "TillTotal", read_total);
    const auto inputs = read_list(in[4], "TillInput", read_input);
    // Counted and expected cash must be whole numbers in the signed 32-bit range.
    const money counted(read_whole(in[1], int_range::i32));
    const money expected(read_whole(in[2], int_range::i32));
    const auto cash_note = read_optional_text(in[3]);
    const bool lenient = read_boolean(in[5]);

    const till_plan plan = till_plan_lines(totals, counted, expected, cash_note, inputs, lenient);
    // A business refusal is written as the result and the function returns normally, so `call`
    // reports success and the caller reads the refusal record.
    if (const auto* refusal = std::get_if<till_refusal>(&plan)) {
        write_refusal(out, *refusal);
        return;
    }
    out.begin_list();
    for (const till_line& line : std::get<std::vector<till_line>>(plan)) write_line(out, line);
    out.end_list();
}

// This operation is registered by hand without a describe function, so `describe()` lists only its
// name.
const op_registrar registered{{
    {"till_plan_lines", &till_plan_lines_op},
}};

}  // namespace
}  // namespace tavro::core::bind
