/*
 * Holds the branch checks that the field table in fields.hpp cannot express: a known time-zone
 * name and a printer address given as an IPv4 dotted quad.
 */
#include "branches/fields.hpp"

#include "http/errors.hpp"
#include "timezones/zone_names.hpp"

namespace tavro::service::branches {

bool is_dotted_quad(const std::string& text) {
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) value = value * 10 + (text[i++] - '0');
    std::size_t len = i - start;
    if (len == 0 || value > 255 || (len > 1 && text[start] == '0')) return false;
    if (++parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  return i == text.size();
}

void check_fields(const branch& b) {
  record::check(b);
  if (!timezones::is_known(b.timezone)) http::refuse_field("timezone", "timezone must be a known IANA zone name");
  if (b.printer_ip && !is_dotted_quad(*b.printer_ip)) http::refuse_field("printer_ip", "printer_ip must be an IPv4 address");
}

}  // namespace tavro::service::branches
