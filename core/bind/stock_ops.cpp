// Stock rules at the boundary.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/stock.hpp"

namespace tavro::core::bind {

namespace {

replenish_input read_input(value_ref v) {
    record_reader r(v, "Input");
    replenish_input in;
    in.on_hand = r.number("on_hand");
    in.par_min = r.number("par_min");
    in.par_max = r.optional_number("par_max");
    in.in_transit = r.number("in_transit");
    in.open_inbound = r.number("open_inbound");
    in.warehouse_on_hand = r.number("warehouse_on_hand");
    in.warehouse_drafted_out = r.number("warehouse_drafted_out");
    return in;
}

void replenish_suggest_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto s = replenish_suggest(read_input(a.next()));
    out.begin_record();
    out.field("need");
    out.number(s.need());
    out.field("available");
    out.number(s.available());
    out.field("suggested");
    out.number(s.suggested());
    out.end_record();
}

void check_receive_line_op(const args& in, writer& out) {
    auto a = in.walk();
    const double expected = read_number(a.next());
    const double received = read_number(a.next());
    const auto note = read_optional_text(a.next());
    const auto r = check_receive_line(expected, received,
                                      note ? std::optional<std::string_view>(*note) : std::nullopt);
    // A refusal is the code itself, as a text in place of the record.
    if (const auto* refused = std::get_if<receive_refusal>(&r)) return out.text(to_text(*refused));
    const auto& check = std::get<line_check>(r);
    out.begin_record();
    out.field("arrival");
    out.text(to_text(check.arrival));
    out.field("difference");
    out.number(check.difference());
    out.end_record();
}

void transfer_step_op(const args& in, writer& out) {
    auto a = in.walk();
    const auto status_text = read_text(a.next());
    const auto status = parse_transfer_status(status_text);
    if (!status) refuse_variant("TransferStatus", status_text);
    const auto action_text = read_text(a.next());
    const auto action = parse_transfer_action(action_text);
    if (!action) refuse_variant("Action", action_text);
    const auto step = transfer_step(*status, *action);
    if (!step) return out.null();
    out.begin_record();
    out.field("side");
    out.text(to_text(step->side));
    out.field("cap");
    out.text(step->cap);
    out.field("next");
    out.text(to_text(step->next));
    out.end_record();
}

void is_variance_flagged_op(const args& in, writer& out) {
    auto a = in.walk();
    const double book = read_number(a.next());
    const double counted = read_number(a.next());
    const double threshold = read_number(a.next());
    out.boolean(is_variance_flagged(book, counted, threshold));
}

const op_registrar registered{{
    {"replenish_suggest", &replenish_suggest_op},
    {"check_receive_line", &check_receive_line_op},
    {"transfer_step", &transfer_step_op},
    {"is_variance_flagged", &is_variance_flagged_op},
}};

}  // namespace

}  // namespace tavro::core::bind
