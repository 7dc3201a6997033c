/*
 * Field readers that check a JSON value's type, trim text, count characters and throw a 422 naming
 * the field on any mismatch. Every refusal goes through refuse_field, which never returns, so
 * readers whose last step is a refusal need no return after it. The optional_ readers map null to
 * nullopt before checking the type.
 */
#include "http/json.hpp"

#include <cmath>

#include "http/errors.hpp"

namespace tavro::service::http {

using nlohmann::json;

std::string trimmed(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  // Input made only of these whitespace characters, or empty input, gives an empty string.
  return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

std::size_t char_count(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;  // every byte but a continuation byte starts a character
  return n;
}

void refuse_field(std::string_view field, const std::string& message) {
  throw invalid_field(std::string(field), message);
}

std::string text(const json& v, std::string_view field) {
  if (!v.is_string()) refuse_field(field, std::string(field) + " must be text");
  return trimmed(v.get_ref<const std::string&>());
}

std::optional<std::string> optional_text(const json& v, std::string_view field) {
  if (v.is_null()) return std::nullopt;
  auto t = text(v, field);
  // Text that trims to nothing counts as absent, like null.
  if (t.empty()) return std::nullopt;
  return t;
}

bool flag(const json& v, std::string_view field) {
  if (!v.is_boolean()) refuse_field(field, std::string(field) + " must be true or false");
  return v.get<bool>();
}

std::optional<bool> optional_flag(const json& v, std::string_view field) {
  if (v.is_null()) return std::nullopt;
  return flag(v, field);
}

std::optional<double> optional_number(const json& v, std::string_view field) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_number()) refuse_field(field, std::string(field) + " must be a number");
  return v.get<double>();
}

std::optional<std::int64_t> optional_whole(const json& v, std::string_view field) {
  if (v.is_null()) return std::nullopt;
  // Integer JSON numbers are taken directly; only floats go through the checks below.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // A float is accepted only if it is finite, has no fraction and is below the bound, so 4.0
    // gives 4 and 4.5 falls through to the refusal.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return static_cast<std::int64_t>(d);
  }
  refuse_field(field, std::string(field) + " must be a whole number");
}

std::string one_of(const json& v, std::string_view field, std::initializer_list<std::string_view> allowed) {
  auto t = text(v, field);
  for (auto a : allowed)
    if (t == a) return t;
  std::string list;
  // Builds the list for the message: allowed {"cash", "card"} gives "must be one of cash, card".
  for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
  refuse_field(field, std::string(field) + " must be one of " + list);
}

void check_chars(const std::optional<std::string>& v, std::string_view field, std::size_t max) {
  // Absent text passes; the limit is in characters, not bytes.
  if (v && char_count(*v) > max)
    throw api_error(422, "VALIDATION_FAILED", std::string(field) + " is too long",
                    {{"field", std::string(field)}, {"max", max}});
}

}  // namespace tavro::service::http
