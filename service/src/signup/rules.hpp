#pragma once
// The checks a sign-up makes that do not need the database.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::service::signup {

// One "@" with text on both sides and a dot in the domain; nothing stricter (the code sent proves the
// address).
[[nodiscard]] bool looks_like_email(std::string_view email);

// The password rule: at least 8 characters, at most 128, with at least one letter and one digit, and not the
// e-mail itself. Answers what is wrong, or nothing.
[[nodiscard]] std::optional<std::string> password_problem(std::string_view password, std::string_view email);

// Seconds from one ISO 8601 UTC time to a later one (negative when it is earlier).
[[nodiscard]] std::int64_t seconds_between(const std::string& from, const std::string& to);

// A link-safe name for the business: lower-case ASCII letters and digits joined by "-"; a name with none (an
// Arabic name) takes "shop-" and the start of its id.
[[nodiscard]] std::string slug_of(std::string_view name, std::string_view id);

}  // namespace tavro::service::signup
