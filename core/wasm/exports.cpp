// The WebAssembly way in. The JavaScript glue (post.js) encodes a call's arguments as a tape in the input
// buffer, calls tavro_call, and decodes the result tape or raises the refusal message. Plain C exports keep
// each call to a single crossing of the boundary.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "bind/registry.hpp"
#include "bind/refusal_error.hpp"

namespace {

using namespace tavro::core::bind;

std::string input;
std::string names;
std::string refusal;
writer output;
document arguments;

}  // namespace

extern "C" {

// A buffer of at least `size` bytes for the next call's argument tape.
EMSCRIPTEN_KEEPALIVE char* tavro_input(std::uint32_t size) {
    if (input.size() < size) input.resize(size);
    return input.data();
}

// The registered operation names, one per line, in the order of their indexes.
EMSCRIPTEN_KEEPALIVE const char* tavro_op_names() {
    names.clear();
    for (const auto& op : all_ops()) {
        names += op.name;
        names += '\n';
    }
    return names.c_str();
}

// Runs operation `index` over the first `size` bytes of the input buffer. Returns the byte size of the result
// tape (at tavro_result()), or -1 - n for a refusal whose n-byte message is at tavro_result().
EMSCRIPTEN_KEEPALIVE std::int32_t tavro_call(std::uint32_t index, std::uint32_t size) {
    const auto ops = all_ops();
    std::optional<std::string> refused;
    if (index >= ops.size() || size > input.size()) {
        refused = messages::malformed_request("no such operation");
    } else {
        try {
            arguments.decode(std::string_view(input.data(), size));
            refused = call(ops[index], arguments.root(), output);
        } catch (const refusal_error& e) {
            refused = e.what();
        }
    }
    if (refused) {
        refusal = std::move(*refused);
        return -1 - static_cast<std::int32_t>(refusal.size());
    }
    refusal.clear();
    return static_cast<std::int32_t>(output.tape().size());
}

// The boundary's description (the operations and their types) as JSON.
EMSCRIPTEN_KEEPALIVE const char* tavro_describe() {
    names = describe();
    return names.c_str();
}

// Keeps the value whose tape is in the first `size` bytes of the input buffer; returns its id, or -1 - n for a
// refusal whose n-byte message is at tavro_result().
EMSCRIPTEN_KEEPALIVE std::int32_t tavro_hold(std::uint32_t size) {
    try {
        if (size > input.size()) throw refusal_error(messages::malformed_tape());
        refusal.clear();
        return static_cast<std::int32_t>(hold(std::string_view(input.data(), size)));
    } catch (const refusal_error& e) {
        refusal = e.what();
        return -1 - static_cast<std::int32_t>(refusal.size());
    }
}

EMSCRIPTEN_KEEPALIVE void tavro_release(std::uint32_t id) { release(id); }

EMSCRIPTEN_KEEPALIVE const char* tavro_result() {
    return refusal.empty() ? output.tape().data() : refusal.data();
}
}
