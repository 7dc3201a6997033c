#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavro::service::util {

// A random version-4 UUID in its usual lower-case text form.
[[nodiscard]] std::string new_id();
// True for the nil UUID, which the dashboard sends to mean "all branches".
[[nodiscard]] bool is_nil_id(std::string_view id);

// ISO 8601 UTC text with milliseconds ("2026-12-15T09:30:00.000Z").
[[nodiscard]] std::string iso8601(std::chrono::system_clock::time_point t);

[[nodiscard]] std::string base64url_encode(std::string_view bytes);
// False on characters outside the URL-safe alphabet or an impossible length.
[[nodiscard]] bool base64url_decode(std::string_view text, std::string& out);

// Initialises libsodium once; throws if it cannot.
void ensure_sodium();
[[nodiscard]] std::string random_bytes(std::size_t n);

}  // namespace tavro::service::util
