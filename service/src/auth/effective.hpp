#pragma once
// The effective-capability computation: what one person holds, at one branch or anywhere, from their roles, their
// per-branch overrides, the ask-a-manager policy and the catalogue. Pure: the stores gather the inputs.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "auth/catalogue.hpp"

namespace tavro::service::auth {

// A grant's limits, as integers on the wire (piastres, hundredths of a per cent, hundredths, minutes).
struct limits {
  std::optional<std::int64_t> max_amount;
  std::optional<std::int64_t> max_percent;
  std::optional<std::int64_t> max_value;
  std::optional<std::int64_t> max_age_minutes;
  bool own = false;

  [[nodiscard]] bool any() const { return max_amount || max_percent || max_value || max_age_minutes || own; }
  friend bool operator==(const limits&, const limits&) = default;
};

struct role_holding {
  std::string role_name;
  std::string kind;  // a role kind
  bool system = true;  // a system role holds the catalogue defaults of its kind; a custom role only its grants
  std::map<std::string, limits, std::less<>> grants;  // custom grants (for a system role: on top of the defaults)
  bool all_branches = true;
  std::vector<std::string> branch_ids;

  [[nodiscard]] bool applies_at(const std::optional<std::string>& branch) const;
  [[nodiscard]] bool grants_key(const capability_entry& c) const;
};

enum class override_effect : std::uint8_t { allow, deny };

struct person_override {
  std::string capability;
  std::optional<std::string> branch_id;  // none: every branch
  override_effect effect = override_effect::allow;
  std::optional<limits> with_limits;
};

struct person_inputs {
  bool platform = false;
  bool owner = false;
  bool active = true;
  std::vector<role_holding> roles;
  std::vector<person_override> overrides;
  // Capabilities whose ask-a-manager setting differs from the catalogue's `approval` column.
  std::map<std::string, bool, std::less<>> ask_manager_policy;
};

struct effective_answer {
  std::set<std::string> capabilities;
  std::set<std::string> ask_manager;
  std::map<std::string, limits> key_limits;
  std::set<std::string> role_kinds;
};

// What the person holds at `branch` (none: at any branch, i.e. held somewhere).
[[nodiscard]] effective_answer effective_capabilities(const catalogue& cat, const person_inputs& who,
                                                      const std::optional<std::string>& branch);

// Whether one key is held at one branch (none: somewhere).
[[nodiscard]] bool effective_holds(const catalogue& cat, const person_inputs& who, std::string_view key,
                                   const std::optional<std::string>& branch);

// The capabilities held at every branch of `all_branch_ids`.
[[nodiscard]] std::set<std::string> held_everywhere(const catalogue& cat, const person_inputs& who,
                                                    const std::vector<std::string>& all_branch_ids);

}  // namespace tavro::service::auth
