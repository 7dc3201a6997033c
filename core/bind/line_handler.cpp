/*
 * Answers one JSON request line. The line is turned into a tape and decoded, then checked for a
 * text "op" and a list "args". The named operation is looked up and called with a writer, and the
 * writer's tape is decoded again and rendered inside {"ok":...}. A refusal, whether thrown or
 * returned by call, becomes a {"refusal":...} line.
 */
#include "bind/line_handler.hpp"

#include <nlohmann/json.hpp>

#include "bind/json_io.hpp"
#include "bind/refusal_error.hpp"
#include "bind/registry.hpp"

namespace tavro::core::bind {

namespace {

std::string refusal_line(const std::string& message) {
    nlohmann::json j{{"refusal", message}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string answer(std::string_view line) {
    const auto tape = json_to_tape(line);
    document request;
    request.decode(tape);
    const auto root = request.root();
    // A request with repeated keys carries the kind record_with_repeats and is refused here as
    // well.
    if (root.type() != kind::record) throw refusal_error(messages::malformed_request("expected an object"));
    value_ref op_name;
    value_ref arg_list;
    for (auto f : root) {
        // Fields other than op and args are ignored.
        if (f.key() == "op") op_name = f;
        else if (f.key() == "args") arg_list = f;
    }
    if (op_name.type() != kind::text) throw refusal_error(messages::malformed_request("\"op\" must be a text"));
    if (arg_list.type() != kind::list) throw refusal_error(messages::malformed_request("\"args\" must be a list"));
    const auto* op = find_op(op_name.text());
    if (op == nullptr) throw refusal_error(messages::unknown_operation(op_name.text()));

    writer out;
    // call reports a refusal it did not throw by returning its message.
    if (auto refused = call(*op, arg_list, out)) return refusal_line(*refused);
    document result;
    result.decode(out.tape());
    return "{\"ok\":" + to_json(result.root()) + "}";
}

}  // namespace

std::string handle_line(std::string_view line) {
    try {
        return answer(line);
    } catch (const refusal_error& e) {
        return refusal_line(e.what());
    } catch (const std::exception& e) {
        // Any other exception is prefixed so it reads apart from ordinary refusals.
        return refusal_line(std::string("internal error: ") + e.what());
    }
}

}  // namespace tavro::core::bind
