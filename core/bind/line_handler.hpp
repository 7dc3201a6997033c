#pragma once
// One request line of the command-line way in: {"op": "<operation>", "args": [...]} becomes one answer line,
// {"ok": <result>} or {"refusal": "<message>"}. Never throws: a malformed line is answered with a refusal.

#include <string>
#include <string_view>

namespace tavro::core::bind {

[[nodiscard]] std::string handle_line(std::string_view line);

}  // namespace tavro::core::bind
