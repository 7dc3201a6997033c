#pragma once
// Log text from outside (paths, error messages quoting input) goes through log_safe, so a request cannot forge or
// break log lines with control characters.

#include <string>
#include <string_view>

namespace tavro::service::http {

// Control characters (below 0x20 and 0x7f) become \xNN and a backslash becomes "\\"; everything else, UTF-8 included,
// is kept as it is.
[[nodiscard]] std::string log_safe(std::string_view text);

}  // namespace tavro::service::http
