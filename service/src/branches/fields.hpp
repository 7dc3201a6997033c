#pragma once
// The writable fields of a branch as JSON bodies carry them: reading a body onto a record (a mistyped field is 422
// naming it) and the checks a whole record must pass before it is stored.

#include <nlohmann/json.hpp>

#include <string>

#include "branches/store.hpp"

namespace tavro::service::branches {

// Copies every writable field present in `body` onto `b` (absent fields keep their value; null clears a nullable
// one). `kind` is read too; `id`, `org_id` and the timestamps are not. Throws http::api_error 422 on a wrong type.
void apply_fields(const nlohmann::json& body, branch& b);

// Ranges and formats of a complete record: name and time zone required, a zone the calendar knows, rates 0–1,
// old_bill_hours 1–168, a float of at least 0, a printer IP that is a dotted quad and a port 1–65535, coordinates
// on the globe. Throws http::api_error 422 naming the first field at fault.
void check_fields(const branch& b);

// "192.168.1.100": four decimal numbers 0–255 without leading zeros.
[[nodiscard]] bool is_dotted_quad(const std::string& text);

}  // namespace tavro::service::branches
