/*
 * Escapes text for one log line.
 */
#include "http/log.hpp"

namespace tavro::service::http {

std::string log_safe(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Doubling the backslash keeps a literal "\x0a" in the input distinct from an escaped newline.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace tavro::service::http
