/*
 * Parses once the rule document that detail::staff_rules_json returns, turns each entry into a
 * rule_def, and serves lookups, defaults, the suggested ladder and the merge of business and
 * branch settings from that table. checked_value dispatches on a rule's kind. Numbers are tested
 * against range and step, times are normalised to HH:MM:00, and the late-deduction ladder is
 * rebuilt rung by rung and tested for overlap. The parsed document and the table are
 * function-local statics, built on first use and shared afterwards. A malformed document throws on
 * that first use.
 */
#include "staff/rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "http/errors.hpp"
#include "http/json.hpp"

namespace tavro::service::staff {

namespace detail {
std::string_view staff_rules_json();  // generated from api/staff-rules.json
}

namespace {

using nlohmann::json;

const json& file() {
  static const json f = json::parse(detail::staff_rules_json());
  return f;
}

// Any unknown kind text falls back to number, so a typo in the document gives a number rule rather
// than an error.
rule_kind kind_of(const std::string& k) {
  if (k == "ladder") return rule_kind::ladder;
  if (k == "whole") return rule_kind::whole;
  if (k == "flag") return rule_kind::flag;
  if (k == "choice") return rule_kind::choice;
  if (k == "time") return rule_kind::time;
  return rule_kind::number;
}

// min_inclusive is false for rules marked above; the maximum is always inclusive.
[[noreturn]] void out_of_range(const rule_def& r) {
  json vars{{"field", r.name},
            {"min", r.min ? json(*r.min) : json(nullptr)},
            {"max", r.max ? json(*r.max) : json(nullptr)},
            {"min_inclusive", !r.above},
            {"max_inclusive", true}};
  if (r.step) vars["step"] = *r.step;
  throw http::api_error(422, "SETTING_OUT_OF_RANGE", r.name + " is out of range", std::move(vars));
}

[[noreturn]] void bad_ladder(const std::string& message, json vars = json::object()) {
  vars["field"] = "late_deduction_tiers";
  throw http::api_error(422, "VALIDATION_FAILED", message, std::move(vars));
}

// Steps count from the minimum, or from 0 without one. With min 0.5 and step 0.25, 1.0 passes
// ((1.0−0.5)/0.25 = 2) and 1.1 fails (2.4). The 1e-9 tolerance absorbs floating error.
bool on_step(double v, const rule_def& r) {
  if (!r.step || *r.step <= 0) return true;
  double base = r.min.value_or(0);
  double n = (v - base) / *r.step;
  return std::fabs(n - std::round(n)) < 1e-9;
}

// "HH:MM" or "HH:MM:SS" → "HH:MM:00"; none when not a time of day.
std::optional<std::string> time_of_day(const std::string& t) {
  // Seconds are checked only for digits and then dropped, so "07:30:45" becomes "07:30:00".
  // "24:00" and "7:30" are refused.
  if (t.size() != 5 && t.size() != 8) return std::nullopt;
  auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  if (!digit(0) || !digit(1) || t[2] != ':' || !digit(3) || !digit(4)) return std::nullopt;
  if (t.size() == 8 && (t[5] != ':' || !digit(6) || !digit(7))) return std::nullopt;
  int h = (t[0] - '0') * 10 + (t[1] - '0');
  int m = (t[3] - '0') * 10 + (t[4] - '0');
  if (h > 23 || m > 59) return std::nullopt;
  return t.substr(0, 5) + ":00";
}

// Accepts integers in 32-bit range and floats with no fraction, such as 15.0. Values like 15.5 or
// 3e9 give none.
std::optional<std::int64_t> whole_in_int32(const json& v) {
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) return n;
    return std::nullopt;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// Each rung is rebuilt with only from_minutes, to_minutes, kind and value, so other keys are
// dropped. A missing or null to_minutes means the rung is open-ended.
json checked_ladder(const json& v) {
  if (!v.is_array()) bad_ladder("late_deduction_tiers must be a list of rungs");
  if (v.size() > 50) bad_ladder("a ladder has at most 50 rungs", {{"max", 50}});
  json out = json::array();
  for (const auto& rung : v) {
    if (!rung.is_object()) bad_ladder("each rung is an object");
    auto from = rung.contains("from_minutes") ? whole_in_int32(rung["from_minutes"]) : std::nullopt;
    if (!from) bad_ladder("each rung needs whole from_minutes");
    if (*from < 0) bad_ladder("minutes cannot be negative", {{"minutes", *from}});
    json to = nullptr;
    if (rung.contains("to_minutes") && !rung["to_minutes"].is_null()) {
      auto t = whole_in_int32(rung["to_minutes"]);
      if (!t) bad_ladder("to_minutes must be whole minutes");
      if (*t < *from) bad_ladder("a rung cannot end before it starts", {{"minutes", *from}});
      to = *t;
    }
    auto kind = rung.value("kind", json(nullptr));
    if (!kind.is_string() || (kind != "minutes" && kind != "piastres" && kind != "day_fraction"))
      bad_ladder("kind must be one of minutes, piastres, day_fraction");
    auto value = rung.value("value", json(nullptr));
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
      bad_ladder("a penalty cannot be negative");
    out.push_back({{"from_minutes", *from}, {"to_minutes", to}, {"kind", kind}, {"value", value}});
  }
  // Checked in order of their start; kept in the order sent.
  std::vector<const json*> sorted;
  for (const auto& r : out) sorted.push_back(&r);
  // Sorts pointers into out, so the returned ladder keeps the order sent. Stable sorting keeps
  // equal starts in that order, and they then fail as overlaps.
  std::stable_sort(sorted.begin(), sorted.end(), [](const json* a, const json* b) {
    return (*a)["from_minutes"].get<std::int64_t>() < (*b)["from_minutes"].get<std::int64_t>();
  });
  // Each rung must end strictly before the next starts: [0,10] then [10,20] overlap at 10, while
  // [0,10] then [11,20] pass. An open-ended rung followed by any other is an overlap, so only the
  // last may be open.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const auto& prev = *sorted[i - 1];
    auto start = (*sorted[i])["from_minutes"].get<std::int64_t>();
    if (prev["to_minutes"].is_null() || start <= prev["to_minutes"].get<std::int64_t>())
      bad_ladder("rungs overlap at " + std::to_string(start) + " minutes", {{"minutes", start}});
  }
  return out;
}

}  // namespace

const std::vector<rule_def>& rule_table() {
  // Built once. A rule missing its name, kind or default makes at() throw on first use.
  static const std::vector<rule_def> table = [] {
    std::vector<rule_def> out;
    for (const auto& r : file().at("rules")) {
      rule_def d;
      d.name = r.at("name").get<std::string>();
      d.kind = kind_of(r.at("kind").get<std::string>());
      d.fallback = r.at("default");
      if (r.contains("min")) d.min = r["min"].get<double>();
      d.above = r.value("above", false);
      if (r.contains("max")) d.max = r["max"].get<double>();
      if (r.contains("step")) d.step = r["step"].get<double>();
      if (r.contains("choices")) d.choices = r["choices"].get<std::vector<std::string>>();
      d.business_only = r.value("business_only", false);
      if (r.contains("also_needs")) d.also_needs = r["also_needs"].get<std::string>();
      out.push_back(std::move(d));
    }
    return out;
  }();
  return table;
}

const rule_def* find_rule(std::string_view name) {
  for (const auto& r : rule_table())
    if (r.name == name) return &r;
  return nullptr;
}

json default_rules() {
  json out = json::object();
  for (const auto& r : rule_table()) out[r.name] = r.fallback;
  return out;
}

const json& suggested_tiers() {
  static const json t = file().at("suggested_tiers");
  return t;
}

// Returns the value as it should be stored, which can differ from the input: a time gains :00
// seconds, a whole number becomes an integer (15.0 is stored as 15), and a ladder loses unknown
// keys.
json checked_value(const rule_def& r, const json& v) {
  switch (r.kind) {
    case rule_kind::ladder:
      return checked_ladder(v);
    case rule_kind::flag:
      if (!v.is_boolean()) http::refuse_field(r.name, r.name + " must be true or false");
      return v;
    case rule_kind::choice: {
      if (!v.is_string() || std::find(r.choices.begin(), r.choices.end(), v.get<std::string>()) == r.choices.end())
        throw http::api_error(422, "SETTING_OUT_OF_RANGE", r.name + " is not one of the choices",
                              {{"field", r.name}, {"allowed", r.choices}});
      return v;
    }
    case rule_kind::time: {
      auto t = v.is_string() ? time_of_day(v.get<std::string>()) : std::nullopt;
      if (!t) http::refuse_field(r.name, r.name + " must be a time of day (HH:MM)");
      return *t;
    }
    case rule_kind::whole:
    case rule_kind::number: {
      if (!v.is_number()) http::refuse_field(r.name, r.name + " must be a number");
      double d = v.get<double>();
      if (!std::isfinite(d)) out_of_range(r);
      if (r.kind == rule_kind::whole && d != std::floor(d)) out_of_range(r);
      // With above, the minimum itself is refused: for min 0, 0.5 passes and 0 does not.
      if (r.min && (r.above ? d <= *r.min : d < *r.min)) out_of_range(r);
      if (r.max && d > *r.max) out_of_range(r);
      if (!on_step(d, r)) out_of_range(r);
      if (r.kind == rule_kind::whole) return static_cast<std::int64_t>(d);
      return d;
    }
  }
  return v;
}

// Only names in the table are copied, so stray keys in stored settings never reach the result.
// Stored values are taken as they are, without going through checked_value.
json effective_rules(const json& business, const json* branch) {
  auto out = default_rules();
  for (const auto& r : rule_table()) {
    if (business.contains(r.name)) out[r.name] = business[r.name];
    if (branch && !r.business_only && branch->contains(r.name)) out[r.name] = (*branch)[r.name];
  }
  return out;
}

}  // namespace tavro::service::staff
