#pragma once
// The raised refusal inside the boundary code: thrown while reading arguments or writing results, caught where
// the call is dispatched and handed to the caller as its kind of error.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavro::core::bind {

class refusal_error : public std::runtime_error {
public:
    explicit refusal_error(const std::string& message) : std::runtime_error(message) {}
};

// Every refusal text of the boundary is built here.
namespace messages {
inline constexpr std::string_view whole_number = "expected a whole number in range";
std::string structured(std::string_view record_type, std::string_view cause);
std::string missing_field(std::string_view record_type, std::string_view field);
std::string field_expects(std::string_view record_type, std::string_view field, std::string_view what);
std::string field_twice(std::string_view record_type, std::string_view field);
std::string not_a_record(std::string_view record_type);
std::string list_expected(std::string_view record_type);
std::string unknown_variant(std::string_view record_type, std::string_view variant);
std::string variant_shape(std::string_view record_type);
std::string expected_argument(std::string_view what);
std::string result_too_large();
std::string malformed_tape();
std::string too_deep();
std::string held_released();
std::string malformed_request(std::string_view why);
std::string unknown_operation(std::string_view name);
}  // namespace messages

}  // namespace tavro::core::bind
