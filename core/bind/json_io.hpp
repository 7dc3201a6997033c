#pragma once
// JSON text to and from the value tape, for the command-line way in. Non-finite numbers travel as
// {"$float": "NaN"}, {"$float": "Infinity"} and {"$float": "-Infinity"} in both directions.

#include <string>
#include <string_view>

#include "bind/value.hpp"

namespace tavro::core::bind {

// Parses one JSON text into a tape; throws refusal_error when it is not valid JSON.
[[nodiscard]] std::string json_to_tape(std::string_view json);

// Renders a decoded value as compact JSON. Whole numbers within 2^53 are written without a fraction.
[[nodiscard]] std::string to_json(value_ref v);

}  // namespace tavro::core::bind
