#pragma once
// Test helpers: build argument values from JSON text, and run an operation as a caller would.

#include <string>
#include <string_view>

#include "bind/json_io.hpp"
#include "bind/line_handler.hpp"
#include "bind/value.hpp"

namespace tavro::core::testing {

// A decoded value built from JSON text; keeps the tape and nodes alive for the views it hands out.
class json_value {
public:
    explicit json_value(std::string_view json) : tape_(bind::json_to_tape(json)) { doc_.decode(tape_); }
    [[nodiscard]] bind::value_ref get() const { return doc_.root(); }

private:
    std::string tape_;
    bind::document doc_;
};

// Runs `op` over the JSON argument list and returns the answer line: {"ok":...} or {"refusal":"..."}.
inline std::string call(std::string_view op, std::string_view args_json) {
    return bind::handle_line(R"({"op":")" + std::string(op) + R"(","args":)" + std::string(args_json) + "}");
}

}  // namespace tavro::core::testing
