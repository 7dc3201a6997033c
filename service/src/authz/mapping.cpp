// The answer shapes of the /authz routes: roles with their grants, one person's access, the policy and flags.

#include <algorithm>
#include <map>
#include <set>

#include "auth/roles.hpp"
#include "authz/api.hpp"

namespace tavro::service::authz::api {

// Only the limits that are set appear, so no limits at all give {}; own is written only when true.
json limits_json(const auth::limits& l) {
  json j = json::object();
  if (l.max_amount) j["max_amount"] = *l.max_amount;
  if (l.max_percent) j["max_percent"] = *l.max_percent;
  if (l.max_value) j["max_value"] = *l.max_value;
  if (l.max_age_minutes) j["max_age_minutes"] = *l.max_age_minutes;
  if (l.own) j["own"] = true;
  return j;
}

// Absent limits and limits with nothing set both come out as null.
json opt_limits_json(const std::optional<auth::limits>& l) { return l && l->any() ? limits_json(*l) : json(nullptr); }

auth::role_holding holding_of(const authz::role& r) {
  auth::role_holding h;
  h.role_id = r.id;
  h.role_name = r.name_en;
  h.role_name_ar = r.name_ar;
  h.kind = r.kind;
  for (const auto& g : r.rows) {
    // A granted row without limits holds the capability with an empty limits value; every other
    // row is a revocation.
    if (g.granted) h.grants[g.capability] = g.with_limits.value_or(auth::limits{});
    else h.revoked.insert(g.capability);
  }
  return h;
}

std::vector<std::pair<std::string, std::optional<auth::limits>>> grant_set(const authz::role& r) {
  std::vector<std::pair<std::string, std::optional<auth::limits>>> out;
  auto h = holding_of(r);
  for (const auto& c : auth::builtin_catalogue().entries()) {
    if (c.legacy()) continue;
    // Owner-kind roles list every non-legacy capability; other roles list only what their holding
    // grants.
    if (!auth::is(r.kind, auth::base_role::org_admin) && !h.grants_key(c)) continue;
    std::optional<auth::limits> l;
    // Limits are shown only when some are set and the capability is not core for the role's kind.
    if (auto g = h.grants.find(c.key); g != h.grants.end() && g->second.any() && !c.core_for(r.kind)) l = g->second;
    out.emplace_back(c.key, l);
  }
  return out;
}

json role_json(const authz::role& r) {
  json grants = json::array();
  for (const auto& [key, l] : grant_set(r)) grants.push_back({{"capability", key}, {"limits", opt_limits_json(l)}});
  // Owner-kind roles are reported as not editable.
  return {{"id", r.id},         {"name_en", r.name_en},
          {"name_ar", r.name_ar}, {"kind", r.kind},
          {"members", r.members}, {"editable", !auth::is(r.kind, auth::base_role::org_admin)},
          {"is_system", r.is_system}, {"grants", grants}};
}

json policy_json(request_context& ctx, const std::string& org) {
  auto stored = ctx.svc.data.authz->policy(org);
  json rows = json::array();
  for (const auto& c : auth::builtin_catalogue().entries()) {
    if (c.legacy() || !c.approval) continue;
    auto it = stored.find(c.key);
    // A capability the stored policy does not mention defaults to asking a manager.
    rows.push_back({{"capability", c.key}, {"ask_manager", it == stored.end() ? true : it->second}});
  }
  return rows;
}

std::optional<std::string> locked_reason(const users::user& u) {
  // An unknown base role string is not locked.
  if (auto r = auth::base_role_of(u.role); r && auth::holds_everything(*r)) return std::string(owner_locked);
  return std::nullopt;
}

json person_json(request_context& ctx, const users::user& u, const std::optional<std::string>& branch) {
  const auto& cat = auth::builtin_catalogue();
  // The inputs are read afresh from the stores here, not through the authorizer's cache.
  auto in = authz::load_inputs(ctx.svc.data, person_of(u));
  auto lock = locked_reason(u);
  // A locked account is never editable, whatever the caller holds at the branch.
  bool can_edit = !lock && ctx.svc.access.holds(ctx.caller(), "staff.permissions.edit", {u.org_id, branch});

  json assignments = json::array();
  std::map<std::string, authz::role> roles;
  for (const auto& a : ctx.svc.data.authz->assignments_of(u.id)) {
    auto r = ctx.svc.data.authz->find_role(a.role_id);
    if (!r) continue;
    roles[r->id] = *r;
    assignments.push_back({{"id", a.id},
                           {"role_id", r->id},
                           {"role_name_en", r->name_en},
                           {"role_name_ar", r->name_ar},
                           {"all_branches", a.all_branches},
                           {"branch_ids", a.all_branches ? std::vector<std::string>{} : a.branch_ids}});
  }
  auto overrides = ctx.svc.data.authz->overrides_of(u.id);

  json caps = json::array();
  for (const auto& c : cat.entries()) {
    if (c.legacy()) continue;
    std::string source = "none";
    json from_roles = json::array();
    bool core = false;
    for (const auto& h : in.roles) {
      // Only roles that apply at the branch asked about count towards core and from_roles.
      if (!h.applies_at(branch)) continue;
      if (c.core_for(h.kind)) core = true;
      if (h.grants_key(c)) from_roles.push_back(h.role_id);
    }
    // Platform beats owner, then core, then role: a capability that is core for one role and
    // granted by another one at the branch reports core.
    if (in.platform) source = "platform";
    else if (in.owner) source = "owner";
    else if (core) source = "core";
    else if (!from_roles.empty()) source = "role";
    json ov = json::array();
    for (const auto& o : overrides)
      if (o.capability == c.key) ov.push_back({{"branch_id", opt(o.branch_id)}, {"effect", o.effect}});
    bool effective = auth::effective_holds(cat, in, c.key, branch);
    caps.push_back({{"capability", c.key},
                    {"source", source},
                    {"editable", can_edit && (source == "role" || source == "none")},
                    {"from_roles", from_roles},
                    {"overrides", ov},
                    {"effective", effective},
                    {"limits", opt_limits_json(auth::effective_limits(cat, in, c.key, branch))}});
  }
  return {{"user_id", u.id},
          {"can_edit", can_edit},
          {"locked_reason", opt(lock)},
          {"locked_code", lock ? json("OWNER_ACCESS_LOCKED") : json(nullptr)},
          {"assignments", assignments},
          {"capabilities", caps}};
}

json flag_json(const authz::flag& f) {
  return {{"id", f.id},
          {"branch_id", opt(f.branch_id)},
          {"author_name", f.author_name},
          {"reason", f.reason},
          {"capability", f.capability},
          {"occurred_at", f.occurred_at},
          {"reviewed_at", opt(f.reviewed_at)},
          {"note", opt(f.note)}};
}

}  // namespace tavro::service::authz::api
