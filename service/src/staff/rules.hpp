#pragma once
// The attendance and pay rules: their table (names, kinds, defaults, ranges and steps, read from the file the web
// app shares), the checks a saved value must pass, and how a branch's overrides sit on the business's rules.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::service::staff {

enum class rule_kind : std::uint8_t { ladder, number, whole, flag, choice, time };

struct rule_def {
  std::string name;
  rule_kind kind = rule_kind::number;
  nlohmann::json fallback;  // the default
  std::optional<double> min;
  bool above = false;       // the minimum itself is refused
  std::optional<double> max;
  std::optional<double> step;
  std::vector<std::string> choices;
  bool business_only = false;
  std::optional<std::string> also_needs;  // a second right needed to change it
};

[[nodiscard]] const std::vector<rule_def>& rule_table();
[[nodiscard]] const rule_def* find_rule(std::string_view name);

// Every rule at its default.
[[nodiscard]] nlohmann::json default_rules();
// The ladder offered to a business that never saved its rules.
[[nodiscard]] const nlohmann::json& suggested_tiers();

// The value as stored (times as HH:MM:00, rungs in the order sent with only their known fields), or 422: a number
// off its range or step is SETTING_OUT_OF_RANGE with field, min, max, min_inclusive, max_inclusive (and step); a
// value not among the choices with `allowed`; a malformed or overlapping ladder VALIDATION_FAILED naming it.
[[nodiscard]] nlohmann::json checked_value(const rule_def& rule, const nlohmann::json& value);

// Defaults, then what the business sets, then what the branch sets (business-only rules never from a branch).
[[nodiscard]] nlohmann::json effective_rules(const nlohmann::json& business, const nlohmann::json* branch);

}  // namespace tavro::service::staff
