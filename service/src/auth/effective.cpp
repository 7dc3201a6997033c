/*
 * Works out what one person holds from the catalogue, their roles, their overrides and the
 * ask-a-manager policy. Each query is built on evaluate, which settles one entry at one branch
 * (none: anywhere) in this order: platform and owner flags, then reach, then each applying role's
 * grant merged generously, then a person override unless an applying role's kind has the key as
 * core. effective_capabilities, effective_limits, effective_holds and held_everywhere loop or look
 * up over evaluate; explain records its own steps but takes its verdict from evaluate.
 */
#include "auth/roles.hpp"
#include "auth/effective.hpp"

#include <algorithm>

namespace tavro::service::auth {

namespace {

// The most generous of two grants of the same key: an unlimited grant wins, else each limit's larger value.
limits merge_generous(const limits& a, const limits& b) {
  // Either side unlimited makes the merge unlimited. Example: a caps max_amount at 500 and
  // max_percent at 1000, b caps only max_amount at 800, giving max_amount 800 and no percent cap;
  // own survives only when both are own-only.
  if (!a.any() || !b.any()) return {};
  auto larger = [](const std::optional<std::int64_t>& x, const std::optional<std::int64_t>& y) {
    if (!x || !y) return std::optional<std::int64_t>{};  // one of them does not cap this dimension
    return std::optional<std::int64_t>{std::max(*x, *y)};
  };
  limits out;
  out.max_amount = larger(a.max_amount, b.max_amount);
  out.max_percent = larger(a.max_percent, b.max_percent);
  out.max_value = larger(a.max_value, b.max_value);
  out.max_age_minutes = larger(a.max_age_minutes, b.max_age_minutes);
  out.own = a.own && b.own;
  return out;
}

struct one_key {
  bool held = false;
  std::optional<limits> lim;  // set when held
};

// A person-specific override for `key` that applies at `branch`: a branch's own override beats an all-branch one.
// Asked without a branch, an override for any branch counts (an allow there makes the key held somewhere).
const person_override* override_for(const person_inputs& who, std::string_view key,
                                    const std::optional<std::string>& branch) {
  const person_override* general = nullptr;
  const person_override* specific = nullptr;
  // Among duplicates, the last of each sort wins; asked without a branch, the first branch-bound
  // allow is taken, while a branch-bound deny is passed over and only an all-branch override can
  // deny.
  for (const auto& o : who.overrides) {
    if (o.capability != key) continue;
    if (!o.branch_id) general = &o;
    else if (branch && *o.branch_id == *branch) specific = &o;
    else if (!branch && o.effect == override_effect::allow && !specific) specific = &o;
  }
  return specific ? specific : general;
}

// A branch-bound person holds nothing outside the branches they work at (and nothing at all without one).
bool outside_reach(const person_inputs& who, const std::optional<std::string>& branch) {
  // An empty reach list cuts the person off everywhere, even when asked without a branch; a
  // non-empty list with no branch asked leaves it to the roles.
  if (!who.reach || who.owner || who.platform) return false;
  if (who.reach->empty()) return true;
  return branch && std::find(who.reach->begin(), who.reach->end(), *branch) == who.reach->end();
}

bool ask_allowed(const capability_entry& c, const person_inputs& who) {
  if (who.platform || !who.active || c.legacy()) return false;
  auto p = who.ask_manager_policy.find(c.key);
  // A policy entry can only withdraw asking: true still needs the catalogue's approval flag.
  return p != who.ask_manager_policy.end() ? (p->second && c.approval) : c.approval;
}

one_key evaluate(const capability_entry& c, const person_inputs& who, const std::optional<std::string>& branch) {
  // Checked before active, so a platform person holds everything even when switched off.
  if (who.platform) return {true, limits{}};
  if (!who.active) return {};
  if (who.owner) return {true, limits{}};  // owners hold everything, protected ones included
  if (outside_reach(who, branch)) return {};

  one_key r;
  for (const auto& role : who.roles) {
    if (!role.applies_at(branch)) continue;
    if (role.grants_key(c)) {
      limits l;
      // A grant row's limits count only when the key is not core for this kind; core or
      // default-held keys bring empty limits, which make the merge unlimited.
      if (auto g = role.grants.find(c.key); g != role.grants.end() && !c.core_for(role.kind)) l = g->second;
      // Example: one role granting max_amount 500 plus another holding the key by default yields
      // unlimited.
      r.lim = r.held ? merge_generous(*r.lim, l) : l;
      r.held = true;
    }
  }
  // A kind's always-on capabilities cannot be denied away.
  bool core = std::any_of(who.roles.begin(), who.roles.end(),
                          [&](const role_holding& h) { return h.applies_at(branch) && c.core_for(h.kind); });
  // An allow replaces the roles' limits outright with its own (none: unlimited), tighter or
  // looser; a deny clears everything.
  if (const auto* o = override_for(who, c.key, branch); o && !core) {
    if (o->effect == override_effect::deny) return {};
    r.held = true;
    r.lim = o->with_limits.value_or(limits{});
  }
  return r;
}

}  // namespace

bool role_holding::applies_at(const std::optional<std::string>& branch) const {
  // With no branch asked, a branch-bound role applies if it lists any branch, i.e. it holds
  // somewhere.
  if (all_branches || !branch) return all_branches || !branch_ids.empty();
  return std::find(branch_ids.begin(), branch_ids.end(), *branch) != branch_ids.end();
}

bool role_holding::grants_key(const capability_entry& c) const {
  // A core key cannot be revoked, and an explicit grant beats a revoke of the same key.
  if (c.core_for(kind)) return true;
  if (grants.count(c.key)) return true;
  if (revoked.count(c.key)) return false;
  return c.default_for(kind);
}

effective_answer effective_capabilities(const catalogue& cat, const person_inputs& who,
                                        const std::optional<std::string>& branch) {
  effective_answer out;
  for (const auto& r : who.roles)
    if (r.applies_at(branch)) out.role_kinds.insert(r.kind);
  if (who.owner) out.role_kinds.insert(std::string(name_of(base_role::org_admin)));
  for (const auto& c : cat.entries()) {
    auto k = evaluate(c, who, branch);
    if (k.held) {
      out.capabilities.insert(c.key);
      // Unlimited keys stay out of key_limits; only unheld keys are weighed for ask-a-manager.
      if (k.lim && k.lim->any()) out.key_limits.emplace(c.key, *k.lim);
      continue;
    }
    if (ask_allowed(c, who)) out.ask_manager.insert(c.key);
  }
  return out;
}

std::optional<limits> effective_limits(const catalogue& cat, const person_inputs& who, std::string_view key,
                                       const std::optional<std::string>& branch) {
  const auto* c = cat.find(key);
  if (!c) return std::nullopt;
  auto k = evaluate(*c, who, branch);
  if (!k.held || !k.lim || !k.lim->any()) return std::nullopt;
  return k.lim;
}

explanation explain(const catalogue& cat, const person_inputs& who, std::string_view key,
                    const std::optional<std::string>& branch) {
  explanation out;
  const auto* c = cat.find(key);
  if (!c) return out;
  auto step = [&](std::string kind) {
    out.steps.push_back({std::move(kind), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  };
  if (!who.active) {
    step("inactive");
    step("not_held");
    return out;
  }
  if (who.platform || who.owner) {
    step("owner");
    if (c->is_protected) step("protected");
    out.effective = true;
    return out;
  }
  bool reach_ok = !outside_reach(who, branch);
  bool core = false;
  for (const auto& r : who.roles) {
    // Every role gets a step; grants_key is reported even where the role does not apply, and a
    // reach failure marks every role as not applying.
    bool here = reach_ok && r.applies_at(branch);
    if (here && c->core_for(r.kind)) {
      core = true;
      out.steps.push_back({"core", r.role_name, r.role_name_ar, true, true});
      continue;
    }
    out.steps.push_back({"assignment", r.role_name, r.role_name_ar, here, r.grants_key(*c)});
  }
  if (const auto* o = override_for(who, c->key, branch); o && !core && reach_ok)
    step(o->effect == override_effect::allow ? "override_allow" : "override_deny");
  auto k = evaluate(*c, who, branch);
  out.effective = k.held;
  if (k.held) {
    if (k.lim && k.lim->any()) step("limit");
  } else {
    if (ask_allowed(*c, who)) step("ask_manager");
    step("not_held");
  }
  return out;
}

bool effective_holds(const catalogue& cat, const person_inputs& who, std::string_view key,
                     const std::optional<std::string>& branch) {
  const auto* c = cat.find(key);
  if (!c) return who.platform || (who.active && who.owner);  // a key outside the catalogue: only the all-holders
  return evaluate(*c, who, branch).held;
}

std::set<std::string> held_everywhere(const catalogue& cat, const person_inputs& who,
                                      const std::vector<std::string>& all_branch_ids) {
  std::set<std::string> out;
  for (const auto& c : cat.entries()) {
    // Example: branches {A, B} with the key held at A only fails at B. With no branches, only a
    // platform or owner person holding the key counts.
    bool everywhere = !all_branch_ids.empty() || who.platform || who.owner;
    for (const auto& b : all_branch_ids)
      if (!evaluate(c, who, b).held) {
        everywhere = false;
        break;
      }
    if (all_branch_ids.empty()) everywhere = evaluate(c, who, std::nullopt).held && (who.platform || who.owner);
    if (everywhere) out.insert(c.key);
  }
  return out;
}

}  // namespace tavro::service::auth
