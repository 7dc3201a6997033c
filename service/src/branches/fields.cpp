#include "branches/fields.hpp"

#include <cmath>

#include "http/errors.hpp"
#include "timezones/zone_names.hpp"

namespace tavro::service::branches {

namespace {

using nlohmann::json;

[[noreturn]] void wrong(const char* field, const std::string& what) { throw http::invalid_field(field, what); }

std::string text_of(const json& v, const char* field) {
  if (!v.is_string()) wrong(field, std::string(field) + " must be text");
  return v.get<std::string>();
}

std::optional<std::string> opt_text_of(const json& v, const char* field) {
  if (v.is_null()) return std::nullopt;
  return text_of(v, field);
}

bool bool_of(const json& v, const char* field) {
  if (!v.is_boolean()) wrong(field, std::string(field) + " must be true or false");
  return v.get<bool>();
}

std::optional<bool> opt_bool_of(const json& v, const char* field) {
  if (v.is_null()) return std::nullopt;
  return bool_of(v, field);
}

std::optional<double> opt_number_of(const json& v, const char* field) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_number()) wrong(field, std::string(field) + " must be a number");
  return v.get<double>();
}

// Whole numbers only: 3.5 hours or 12.34 piastres are refused, not truncated.
std::optional<std::int64_t> opt_whole_of(const json& v, const char* field) {
  if (v.is_null()) return std::nullopt;
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return static_cast<std::int64_t>(d);
  }
  wrong(field, std::string(field) + " must be a whole number");
}

template <class T, class Read>
void read_into(const json& body, const char* field, T& into, Read read) {
  if (auto it = body.find(field); it != body.end()) into = read(*it, field);
}

std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Blank optional text is stored as absent, so "" and null read back the same.
std::optional<std::string> blank_to_null(const std::optional<std::string>& s) {
  if (!s) return s;
  auto t = trimmed(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

void check_range(const std::optional<double>& v, const char* field, double lo, double hi) {
  if (v && !(*v >= lo && *v <= hi))
    throw http::api_error(422, "VALIDATION_FAILED", std::string(field) + " is out of range",
                          {{"field", field}, {"min", lo}, {"max", hi}});
}

void check_length(const std::optional<std::string>& v, const char* field, std::size_t max) {
  if (v && v->size() > max) wrong(field, std::string(field) + " is too long");
}

}  // namespace

void apply_fields(const json& body, branch& b) {
  if (auto it = body.find("kind"); it != body.end()) {
    auto k = text_of(*it, "kind");
    if (k != "branch" && k != "warehouse") wrong("kind", "kind must be branch or warehouse");
    b.kind = k;
  }
  read_into(body, "name", b.name, [](const json& v, const char* f) { return trimmed(text_of(v, f)); });
  if (auto it = body.find("name_translations"); it != body.end()) {
    if (it->is_null()) b.name_ar.reset();
    else if (!it->is_object()) wrong("name_translations", "name_translations must be an object");
    else if (auto ar = it->find("ar"); ar != it->end()) b.name_ar = blank_to_null(opt_text_of(*ar, "name_translations"));
  }
  read_into(body, "address", b.address, [](const json& v, const char* f) { return blank_to_null(opt_text_of(v, f)); });
  read_into(body, "phone", b.phone, [](const json& v, const char* f) { return blank_to_null(opt_text_of(v, f)); });
  read_into(body, "timezone", b.timezone, [](const json& v, const char* f) { return trimmed(text_of(v, f)); });
  read_into(body, "is_active", b.is_active, bool_of);
  read_into(body, "printer_brand", b.printer_brand, [](const json& v, const char* f) {
    auto s = blank_to_null(opt_text_of(v, f));
    if (s && *s != "star" && *s != "epson") wrong(f, "printer_brand must be star, epson or null");
    return s;
  });
  read_into(body, "printer_ip", b.printer_ip, [](const json& v, const char* f) { return blank_to_null(opt_text_of(v, f)); });
  read_into(body, "printer_port", b.printer_port, opt_whole_of);
  read_into(body, "latitude", b.latitude, opt_number_of);
  read_into(body, "longitude", b.longitude, opt_number_of);
  read_into(body, "geo_radius_meters", b.geo_radius_meters, opt_number_of);
  read_into(body, "tax_rate", b.tax_rate, opt_number_of);
  read_into(body, "tax_inclusive", b.tax_inclusive, opt_bool_of);
  read_into(body, "service_charge_rate", b.service_charge_rate, opt_number_of);
  read_into(body, "service_charge_taxable", b.service_charge_taxable, opt_bool_of);
  if (auto it = body.find("old_bill_hours"); it != body.end()) {
    auto h = opt_whole_of(*it, "old_bill_hours");
    if (!h) wrong("old_bill_hours", "old_bill_hours is required");
    b.old_bill_hours = *h;
  }
  read_into(body, "standard_float", b.standard_float, opt_whole_of);
}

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
  if (b.name.empty()) throw http::api_error(422, "VALIDATION_FAILED", "name is required", {{"field", "name"}});
  check_length(b.name, "name", 120);
  check_length(b.name_ar, "name_translations", 120);
  check_length(b.address, "address", 300);
  check_length(b.phone, "phone", 40);
  if (b.timezone.empty()) throw http::api_error(422, "VALIDATION_FAILED", "timezone is required", {{"field", "timezone"}});
  if (!timezones::is_known(b.timezone)) wrong("timezone", "timezone must be a known IANA zone name");
  if (b.printer_ip && !is_dotted_quad(*b.printer_ip)) wrong("printer_ip", "printer_ip must be an IPv4 address");
  if (b.printer_port) check_range(static_cast<double>(*b.printer_port), "printer_port", 1, 65535);
  check_range(b.latitude, "latitude", -90, 90);
  check_range(b.longitude, "longitude", -180, 180);
  check_range(b.geo_radius_meters, "geo_radius_meters", 0, 100000);
  check_range(b.tax_rate, "tax_rate", 0, 1);
  check_range(b.service_charge_rate, "service_charge_rate", 0, 1);
  check_range(static_cast<double>(b.old_bill_hours), "old_bill_hours", 1, 168);
  if (b.standard_float && *b.standard_float < 0)
    throw http::api_error(422, "VALIDATION_FAILED", "standard_float must be at least 0",
                          {{"field", "standard_float"}, {"min", 0}});
}

}  // namespace tavro::service::branches
