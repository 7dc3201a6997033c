#pragma once
// The shared readers of JSON bodies: every field a handler reads goes through these, so a mistyped field is always
// 422 VALIDATION_FAILED naming it, text is trimmed the same way everywhere, and lengths count characters.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::service::http {

// A JSON value, or null when absent.
template <class T>
[[nodiscard]] nlohmann::json optional(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// Without leading and trailing spaces, tabs and line breaks.
[[nodiscard]] std::string trimmed(std::string_view s);

// Characters (Unicode code points) in UTF-8 text: an Arabic letter is one, not two.
[[nodiscard]] std::size_t char_count(std::string_view utf8);

[[noreturn]] void refuse_field(std::string_view field, const std::string& message);

// Text, trimmed; a non-string is refused.
[[nodiscard]] std::string text(const nlohmann::json& v, std::string_view field);
// Text, trimmed; null and blank both mean "none".
[[nodiscard]] std::optional<std::string> optional_text(const nlohmann::json& v, std::string_view field);
[[nodiscard]] bool flag(const nlohmann::json& v, std::string_view field);
[[nodiscard]] std::optional<bool> optional_flag(const nlohmann::json& v, std::string_view field);
[[nodiscard]] std::optional<double> optional_number(const nlohmann::json& v, std::string_view field);
// Whole numbers only: 3.5 hours or 12.34 piastres are refused, not truncated.
[[nodiscard]] std::optional<std::int64_t> optional_whole(const nlohmann::json& v, std::string_view field);
// Text that must be one of `allowed`.
[[nodiscard]] std::string one_of(const nlohmann::json& v, std::string_view field,
                                 std::initializer_list<std::string_view> allowed);

// Refuses text longer than `max` characters (422 with vars.max).
void check_chars(const std::optional<std::string>& v, std::string_view field, std::size_t max);

}  // namespace tavro::service::http
