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

// One role held by the person. Every role, built in or the organisation's own, starts from its kind's catalogue
// defaults; `grants` adds capabilities (with their limits) and `revoked` takes defaults away. A kind's always-on
// capabilities stay held whatever the rows say.
struct role_holding {
  std::string role_id;
  std::string role_name;
  std::string role_name_ar;
  std::string kind;  // a role kind
  std::map<std::string, limits, std::less<>> grants;
  std::set<std::string, std::less<>> revoked;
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
  // The branches a branch-bound person works at; nothing is held elsewhere. None: not limited (owners, tests of the
  // rules alone).
  std::optional<std::vector<std::string>> reach;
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

// One weighed step of an explanation, in the order the computation weighs them.
struct explanation_step {
  std::string kind;  // owner, inactive, core, assignment, override_allow, override_deny, protected, limit,
                     // ask_manager, not_held
  std::optional<std::string> role_name;
  std::optional<std::string> role_name_ar;
  std::optional<bool> applies_here;
  std::optional<bool> grants;
};

struct explanation {
  bool effective = false;
  std::vector<explanation_step> steps;
};

// Why `key` is, or is not, held at `branch` (none: anywhere).
[[nodiscard]] explanation explain(const catalogue& cat, const person_inputs& who, std::string_view key,
                                  const std::optional<std::string>& branch);

// The limits a held key carries at `branch` (none when unlimited or not held).
[[nodiscard]] std::optional<limits> effective_limits(const catalogue& cat, const person_inputs& who,
                                                     std::string_view key, const std::optional<std::string>& branch);

// The capabilities held at every branch of `all_branch_ids`.
[[nodiscard]] std::set<std::string> held_everywhere(const catalogue& cat, const person_inputs& who,
                                                    const std::vector<std::string>& all_branch_ids);

}  // namespace tavro::service::auth
