// The /authz routes: the caller's own access, explanations, roles and their grants, the ask-a-manager policy, one
// person's roles and overrides, and the review of flagged offline acts. Every access write bumps the organisation's
// access epoch (in the store) and publishes access.changed, so open dashboards and tills reload what people may do.

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "app.hpp"
#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "authz/authorizer.hpp"
#include "authz/store.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/paging.hpp"
#include "realtime/event_bus.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

const char* const owner_locked = "Owners hold everything.";

json limits_json(const auth::limits& l) {
  json j = json::object();
  if (l.max_amount) j["max_amount"] = *l.max_amount;
  if (l.max_percent) j["max_percent"] = *l.max_percent;
  if (l.max_value) j["max_value"] = *l.max_value;
  if (l.max_age_minutes) j["max_age_minutes"] = *l.max_age_minutes;
  if (l.own) j["own"] = true;
  return j;
}

json opt_limits_json(const std::optional<auth::limits>& l) { return l && l->any() ? limits_json(*l) : json(nullptr); }

template <class T>
json opt(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

http::api_error beyond_own(const std::string& capability) {
  return {403, "ACCESS_BEYOND_OWN", "you cannot give access you do not hold yourself", {{"capability", capability}}};
}

http::api_error always_on(const std::string& capability) {
  return {409, "CAPABILITY_ALWAYS_ON", "this role always holds that capability", {{"capability", capability}}};
}

std::string now_text(request_context& ctx) { return util::iso8601(ctx.svc.now()); }

// ---- reading people and their inputs --------------------------------------------------------------------------------

authz::person person_of(const users::user& u) { return {u.id, u.role, u.org_id, u.branch_id, u.is_active}; }

auth::person_inputs caller_inputs(request_context& ctx) {
  const auto& who = ctx.caller();
  return authz::load_inputs(ctx.svc.data, {who.user_id, who.role, who.org_id, who.branch_id, true});
}

// A person of the caller's organisation (any, for platform administrators); others are reported as missing.
users::user target_user(request_context& ctx, const std::string& id) {
  auto u = ctx.svc.data.users->find(id);
  if (!u || !u->org_id || !ctx.svc.access.may_see_org(ctx.caller(), *u->org_id))
    throw http::not_found("USER_NOT_FOUND", "no such user");
  return *u;
}

// The organisation a call works in: `org_id` in the query (platform administrators) or the scope's.
std::string org_in_scope(request_context& ctx) {
  auto q = ctx.req.query_value("org_id");
  if (q && !q->empty()) {
    if (!ctx.svc.access.may_see_org(ctx.caller(), *q)) throw http::forbidden("not a member of that organisation");
    return *q;
  }
  if (ctx.scope.org_id) return *ctx.scope.org_id;
  throw http::invalid_field("org_id", "choose an organisation");
}

std::vector<std::string> org_branch_ids(request_context& ctx, const std::string& org_id) {
  branches::list_query q;
  q.org_id = org_id;
  q.include_warehouses = true;
  std::vector<std::string> out;
  for (const auto& b : ctx.svc.data.branches->list(q)) out.push_back(b.id);
  return out;
}

// A branch of `org_id` named by the caller; anything else is reported as missing.
std::optional<std::string> branch_param(request_context& ctx, const std::string& org_id) {
  auto v = ctx.req.query_value("branch_id");
  if (!v || v->empty()) return std::nullopt;
  auto b = ctx.svc.data.branches->find(*v);
  if (!b || b->org_id != org_id) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  return b->id;
}

bool caller_is_all_holder(request_context& ctx) { return ctx.caller().platform() || ctx.caller().owner(); }

// Anti-escalation: a caller who is not an owner may only pass on what they hold themselves at that branch (none:
// somewhere).
void check_caller_holds(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                        const std::optional<std::string>& branch) {
  if (caller_is_all_holder(ctx)) return;
  if (!auth::effective_holds(auth::builtin_catalogue(), caller, key, branch)) throw beyond_own(key);
}

// A caller bound by limits cannot pass on more than they may do: each limit they carry must be carried, no higher.
void check_caller_limits(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                         const std::optional<std::string>& branch, const std::optional<auth::limits>& given) {
  if (caller_is_all_holder(ctx)) return;
  auto mine = auth::effective_limits(auth::builtin_catalogue(), caller, key, branch);
  if (!mine) return;
  auto g = given.value_or(auth::limits{});
  auto within = [](const std::optional<std::int64_t>& cap, const std::optional<std::int64_t>& v) {
    return !cap || (v && *v <= *cap);
  };
  if (!within(mine->max_amount, g.max_amount) || !within(mine->max_percent, g.max_percent) ||
      !within(mine->max_value, g.max_value) || !within(mine->max_age_minutes, g.max_age_minutes) ||
      (mine->own && !g.own))
    throw http::api_error(403, "ACCESS_BEYOND_OWN", "you cannot give a higher limit than your own",
                          {{"capability", key}});
}

void publish_access_change(request_context& ctx, const std::string& org_id, json data) {
  data["epoch"] = ctx.svc.data.authz->epoch(org_id);
  ctx.svc.events.publish("access.changed", data, org_id, std::nullopt, "access");
}

// ---- input readers ------------------------------------------------------------------------------------------------

const auth::capability_entry& known_capability(const json& body, const char* field = "capability") {
  auto key = http::require_string(body, field);
  const auto* c = auth::builtin_catalogue().find(key);
  if (!c || c->legacy()) throw http::invalid_field(field, "unknown capability");
  return *c;
}

// Limits as sent: integers (own a boolean) for the limits this capability may carry; null or {} means none.
std::optional<auth::limits> read_limits(const json& body, const auth::capability_entry& c) {
  auto it = body.find("limits");
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) throw http::invalid_field("limits", "limits must be an object");
  auth::limits l;
  for (const auto& [k, v] : it->items()) {
    if (std::find(c.limits.begin(), c.limits.end(), k) == c.limits.end())
      throw http::invalid_field("limits." + k, "this capability cannot carry that limit");
    if (v.is_null()) continue;
    if (k == "own") {
      if (!v.is_boolean()) throw http::invalid_field("limits.own", "own must be true or false");
      l.own = v.get<bool>();
      continue;
    }
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0)
      throw http::invalid_field("limits." + k, "a limit is a whole number, zero or more");
    auto n = v.get<std::int64_t>();
    if (k == "max_amount") l.max_amount = n;
    else if (k == "max_percent") l.max_percent = n;
    else if (k == "max_value") l.max_value = n;
    else if (k == "max_age_minutes") l.max_age_minutes = n;
  }
  if (!l.any()) return std::nullopt;
  return l;
}

std::string trimmed(std::string s) {
  auto not_space = [](unsigned char ch) { return !std::isspace(ch); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
  s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
  return s;
}

std::size_t char_count(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

std::string role_name(const json& body, const char* field) {
  auto v = trimmed(http::require_string(body, field));
  if (v.empty() || char_count(v) > 80) throw http::invalid_field(field, "a name is 1 to 80 characters");
  return v;
}

bool read_bool_query(request_context& ctx, const char* key) {
  auto v = ctx.req.query_value(key);
  if (!v || v->empty() || *v == "false" || *v == "0") return false;
  if (*v == "true" || *v == "1") return true;
  throw http::bad_request("VALIDATION_FAILED", std::string(key) + " must be true or false", {{"field", key}});
}

// ---- roles ----------------------------------------------------------------------------------------------------------

auth::role_holding holding_of(const authz::role& r) {
  auth::role_holding h;
  h.role_id = r.id;
  h.role_name = r.name_en;
  h.role_name_ar = r.name_ar;
  h.kind = r.kind;
  for (const auto& g : r.rows) {
    if (g.granted) h.grants[g.capability] = g.with_limits.value_or(auth::limits{});
    else h.revoked.insert(g.capability);
  }
  return h;
}

// Every capability the role holds (owners: every one), with its limits.
std::vector<std::pair<std::string, std::optional<auth::limits>>> grant_set(const authz::role& r) {
  std::vector<std::pair<std::string, std::optional<auth::limits>>> out;
  auto h = holding_of(r);
  for (const auto& c : auth::builtin_catalogue().entries()) {
    if (c.legacy()) continue;
    if (r.kind != "org_admin" && !h.grants_key(c)) continue;
    std::optional<auth::limits> l;
    if (auto g = h.grants.find(c.key); g != h.grants.end() && g->second.any() && !c.core_for(r.kind)) l = g->second;
    out.emplace_back(c.key, l);
  }
  return out;
}

json role_json(const authz::role& r) {
  json grants = json::array();
  for (const auto& [key, l] : grant_set(r)) grants.push_back({{"capability", key}, {"limits", opt_limits_json(l)}});
  return {{"id", r.id},         {"name_en", r.name_en},
          {"name_ar", r.name_ar}, {"kind", r.kind},
          {"members", r.members}, {"editable", r.kind != "org_admin"},
          {"is_system", r.is_system}, {"grants", grants}};
}

authz::role role_in_org(request_context& ctx) {
  auto r = ctx.svc.data.authz->find_role(ctx.param("id"));
  if (!r || !ctx.svc.access.may_see_org(ctx.caller(), r->org_id)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  return *r;
}

http::response list_roles(request_context& ctx) {
  auto org = org_in_scope(ctx);
  json rows = json::array();
  for (const auto& r : ctx.svc.data.authz->list_roles(org)) rows.push_back(role_json(r));
  return http::response::json(200, http::json_text(rows));
}

http::response create_role(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  std::string org = ctx.scope.org_id.value_or("");
  if (body.contains("org_id") && !body["org_id"].is_null()) org = http::require_string(body, "org_id");
  if (org.empty()) throw http::invalid_field("org_id", "choose an organisation");
  if (!ctx.svc.access.may_see_org(ctx.caller(), org)) throw http::forbidden("not a member of that organisation");
  if (!ctx.svc.access.holds(ctx.caller(), "staff.roles.manage", {org, std::nullopt}))
    throw http::forbidden("this needs the staff.roles.manage permission");

  authz::role r;
  r.id = util::new_id();
  r.org_id = org;
  r.name_en = role_name(body, "name_en");
  r.name_ar = role_name(body, "name_ar");
  r.kind = http::require_string(body, "kind");
  if (r.kind == "org_admin" || !auth::is_role_kind(r.kind))
    throw http::invalid_field("kind", "a role works like a branch manager, cashier, waiter or kitchen");
  if (auto it = body.find("copy_from"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("copy_from", "copy_from must be a role id");
    auto src = ctx.svc.data.authz->find_role(it->get<std::string>());
    if (!src || src->org_id != org) throw http::invalid_field("copy_from", "no such role");
    if (src->kind != r.kind) throw http::invalid_field("copy_from", "copy a role of the same kind");
    r.rows = src->rows;
  }
  if (!caller_is_all_holder(ctx)) {
    auto caller = caller_inputs(ctx);
    for (const auto& [key, l] : grant_set(r)) {
      check_caller_holds(ctx, caller, key, std::nullopt);
      check_caller_limits(ctx, caller, key, std::nullopt, l);
    }
  }
  if (ctx.svc.data.authz->role_name_taken(org, r.name_en, r.name_ar, std::nullopt))
    throw http::conflict("ROLE_NAME_TAKEN", "another role already has that name");
  ctx.svc.data.authz->create_role(r);
  auto made = ctx.svc.data.authz->find_role(r.id);
  publish_access_change(ctx, org, {{"role_id", r.id}});
  return http::response::json(201, http::json_text(role_json(*made)));
}

http::response rename_role(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto r = role_in_org(ctx);
  auto en = role_name(body, "name_en");
  auto ar = role_name(body, "name_ar");
  if (ctx.svc.data.authz->role_name_taken(r.org_id, en, ar, r.id))
    throw http::conflict("ROLE_NAME_TAKEN", "another role already has that name");
  if (!ctx.svc.data.authz->rename_role(r.id, en, ar)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::json(200, http::json_text(role_json(*ctx.svc.data.authz->find_role(r.id))));
}

http::response delete_role(request_context& ctx) {
  auto r = role_in_org(ctx);
  if (r.is_system) throw http::conflict("ROLE_IS_SYSTEM", "built-in roles cannot be deleted");
  if (r.members > 0)
    throw http::conflict("ROLE_HAS_MEMBERS", "people still hold this role", {{"count", r.members}});
  if (!ctx.svc.data.authz->delete_role(r.id)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::no_content();
}

http::response set_role_grant(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto r = role_in_org(ctx);
  const auto& c = known_capability(body);
  auto granted_it = body.find("granted");
  if (granted_it == body.end() || !granted_it->is_boolean()) throw http::invalid_field("granted", "granted must be true or false");
  bool granted = granted_it->get<bool>();
  auto lim = read_limits(body, c);
  if (r.kind == "org_admin") throw http::conflict("ROLE_NOT_EDITABLE", "the owner role holds everything");
  if (c.core_for(r.kind)) {
    if (!granted) throw always_on(c.key);
    if (lim) throw http::invalid_field("limits", "an always-on capability carries no limits");
  }
  if (granted && !c.core_for(r.kind)) {
    auto caller = caller_inputs(ctx);
    check_caller_holds(ctx, caller, c.key, std::nullopt);
    check_caller_limits(ctx, caller, c.key, std::nullopt, lim);
  }
  std::optional<authz::grant_row> row;
  if (granted && !c.core_for(r.kind) && (lim || !c.default_for(r.kind))) row = authz::grant_row{c.key, true, lim};
  if (!granted && c.default_for(r.kind)) row = authz::grant_row{c.key, false, std::nullopt};
  ctx.svc.data.authz->set_grant(r.id, c.key, row);
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::json(200, http::json_text(role_json(*ctx.svc.data.authz->find_role(r.id))));
}

// ---- policy ---------------------------------------------------------------------------------------------------------

json policy_json(request_context& ctx, const std::string& org) {
  auto stored = ctx.svc.data.authz->policy(org);
  json rows = json::array();
  for (const auto& c : auth::builtin_catalogue().entries()) {
    if (c.legacy() || !c.approval) continue;
    auto it = stored.find(c.key);
    rows.push_back({{"capability", c.key}, {"ask_manager", it == stored.end() ? true : it->second}});
  }
  return rows;
}

http::response get_policy(request_context& ctx) {
  return http::response::json(200, http::json_text(policy_json(ctx, org_in_scope(ctx))));
}

http::response set_policy(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto org = org_in_scope(ctx);
  const auto& c = known_capability(body);
  auto it = body.find("ask_manager");
  if (it == body.end() || !it->is_boolean()) throw http::invalid_field("ask_manager", "ask_manager must be true or false");
  if (it->get<bool>() && !c.approval) throw http::invalid_field("capability", "nobody can ask a manager for this");
  ctx.svc.data.authz->set_policy(org, c.key, it->get<bool>());
  publish_access_change(ctx, org, {{"capability", c.key}});
  return http::response::json(200, http::json_text(policy_json(ctx, org)));
}

// ---- one person ---------------------------------------------------------------------------------------------------

std::optional<std::string> locked_reason(const users::user& u) {
  if (u.role == "org_admin" || u.role == "super_admin") return std::string(owner_locked);
  return std::nullopt;
}

json person_json(request_context& ctx, const users::user& u, const std::optional<std::string>& branch) {
  const auto& cat = auth::builtin_catalogue();
  auto in = authz::load_inputs(ctx.svc.data, person_of(u));
  auto lock = locked_reason(u);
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
      if (!h.applies_at(branch)) continue;
      if (c.core_for(h.kind)) core = true;
      if (h.grants_key(c)) from_roles.push_back(h.role_id);
    }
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
          {"assignments", assignments},
          {"capabilities", caps}};
}

http::response get_person(request_context& ctx) {
  auto u = target_user(ctx, ctx.param("id"));
  auto branch = branch_param(ctx, *u.org_id);
  return http::response::json(200, http::json_text(person_json(ctx, u, branch)));
}

users::user editable_target(request_context& ctx) {
  auto u = target_user(ctx, ctx.param("id"));
  if (!ctx.svc.access.holds(ctx.caller(), "staff.permissions.edit", {u.org_id, std::nullopt}))
    throw http::forbidden("this needs the staff.permissions.edit permission");
  if (locked_reason(u)) throw http::conflict("OWNER_ACCESS_LOCKED", "an owner's access cannot be changed");
  return u;
}

// The places a person's access is weighed at: every branch of the organisation (reach limits what they hold).
std::vector<std::optional<std::string>> weigh_points(request_context& ctx, const std::string& org) {
  std::vector<std::optional<std::string>> out;
  for (auto& b : org_branch_ids(ctx, org)) out.emplace_back(std::move(b));
  if (out.empty()) out.emplace_back(std::nullopt);
  return out;
}

// Refuses a change that gives `target` anything, at any branch, that the caller does not hold there or holds only
// within lower limits; a change of one's own access may only take away.
void check_gains(request_context& ctx, const users::user& target, const auth::person_inputs& before,
                 const auth::person_inputs& after, const std::optional<std::string>& only_key = std::nullopt) {
  if (caller_is_all_holder(ctx)) return;
  const auto& cat = auth::builtin_catalogue();
  bool self = target.id == ctx.caller().user_id;
  auto caller = caller_inputs(ctx);
  for (const auto& at : weigh_points(ctx, *target.org_id))
    for (const auto& c : cat.entries()) {
      if (only_key && c.key != *only_key) continue;
      if (!auth::effective_holds(cat, after, c.key, at) || auth::effective_holds(cat, before, c.key, at)) continue;
      if (self || !auth::effective_holds(cat, caller, c.key, at)) throw beyond_own(c.key);
      check_caller_limits(ctx, caller, c.key, at, auth::effective_limits(cat, after, c.key, at));
    }
}

http::response set_assignments(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto u = editable_target(ctx);
  auto list = body.find("assignments");
  if (list == body.end() || !list->is_array()) throw http::invalid_field("assignments", "assignments must be a list");
  auto org_branches = org_branch_ids(ctx, *u.org_id);
  std::vector<authz::assignment> next;
  std::set<std::string> seen;
  auto before = authz::load_inputs(ctx.svc.data, person_of(u));
  auto after = before;
  std::erase_if(after.roles, [](const auth::role_holding& h) { return h.kind != "org_admin"; });
  auto reach = before.reach.value_or(std::vector<std::string>{});
  for (const auto& item : *list) {
    if (!item.is_object()) throw http::invalid_field("assignments", "each assignment is an object");
    auto role_id = http::require_string(item, "role_id");
    auto r = ctx.svc.data.authz->find_role(role_id);
    if (!r || r->org_id != *u.org_id) throw http::invalid_field("role_id", "no such role");
    if (r->kind == "org_admin") throw http::invalid_field("role_id", "owners are made from the user's role");
    if (!seen.insert(role_id).second) throw http::invalid_field("role_id", "a role is listed twice");
    authz::assignment a;
    a.role_id = role_id;
    auto all = item.find("all_branches");
    if (all == item.end() || !all->is_boolean()) throw http::invalid_field("all_branches", "all_branches must be true or false");
    a.all_branches = all->get<bool>();
    if (!a.all_branches) {
      auto ids = item.find("branch_ids");
      if (ids == item.end() || !ids->is_array() || ids->empty())
        throw http::invalid_field("branch_ids", "choose at least one branch");
      for (const auto& b : *ids) {
        if (!b.is_string() || std::find(org_branches.begin(), org_branches.end(), b.get<std::string>()) == org_branches.end())
          throw http::invalid_field("branch_ids", "no such branch");
        if (std::find(a.branch_ids.begin(), a.branch_ids.end(), b.get<std::string>()) == a.branch_ids.end())
          a.branch_ids.push_back(b.get<std::string>());
      }
    }
    auto h = holding_of(*r);
    h.all_branches = false;
    if (a.all_branches) h.branch_ids = reach;
    else
      for (const auto& b : a.branch_ids)
        if (std::find(reach.begin(), reach.end(), b) != reach.end()) h.branch_ids.push_back(b);
    after.roles.push_back(std::move(h));
    next.push_back(std::move(a));
  }
  check_gains(ctx, u, before, after);
  ctx.svc.data.authz->replace_assignments(u.id, *u.org_id, next);
  publish_access_change(ctx, *u.org_id, {{"user_id", u.id}});
  return http::response::json(200, http::json_text(person_json(ctx, u, std::nullopt)));
}

http::response set_override(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto u = editable_target(ctx);
  const auto& c = known_capability(body);
  auto effect = http::require_string(body, "effect");
  if (effect != "inherit" && effect != "allow" && effect != "deny")
    throw http::invalid_field("effect", "effect is inherit, allow or deny");
  std::optional<std::string> branch;
  if (auto it = body.find("branch_id"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("branch_id", "branch_id must be a branch id or null");
    auto b = ctx.svc.data.branches->find(it->get<std::string>());
    if (!b || b->org_id != *u.org_id) throw http::invalid_field("branch_id", "no such branch");
    branch = b->id;
  }
  std::optional<std::string> reason;
  if (auto it = body.find("reason"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("reason", "reason must be text");
    auto r = trimmed(it->get<std::string>());
    if (char_count(r) > 200) throw http::invalid_field("reason", "a reason is at most 200 characters");
    if (!r.empty()) reason = r;
  }
  auto lim = effect == "allow" ? read_limits(body, c) : std::nullopt;

  auto before = authz::load_inputs(ctx.svc.data, person_of(u));
  if (effect == "deny")
    for (const auto& h : before.roles)
      if (c.core_for(h.kind)) throw always_on(c.key);
  auto after = before;
  std::erase_if(after.overrides, [&](const auth::person_override& o) {
    return o.capability == c.key && o.branch_id == branch;
  });
  if (effect != "inherit")
    after.overrides.push_back(
        {c.key, branch, effect == "deny" ? auth::override_effect::deny : auth::override_effect::allow, lim});
  if (!caller_is_all_holder(ctx)) {
    check_gains(ctx, u, before, after, c.key);
    // Allowing is passing on: the caller must hold it where it applies, and nobody widens their own access.
    if (effect == "allow") {
      if (u.id == ctx.caller().user_id) throw beyond_own(c.key);
      auto caller = caller_inputs(ctx);
      std::vector<std::optional<std::string>> points{branch};
      if (!branch) points = weigh_points(ctx, *u.org_id);
      for (const auto& at : points) {
        if (!auth::effective_holds(auth::builtin_catalogue(), after, c.key, at)) continue;
        check_caller_holds(ctx, caller, c.key, at);
        check_caller_limits(ctx, caller, c.key, at, lim);
      }
    }
  }
  authz::override_row row{u.id, c.key, branch, effect, reason, lim, ctx.caller().user_id, {}};
  ctx.svc.data.authz->set_override(*u.org_id, row);
  publish_access_change(ctx, *u.org_id, {{"user_id", u.id}});
  return http::response::json(200, http::json_text(person_json(ctx, u, branch)));
}

// ---- explanations and the caller's own access ----------------------------------------------------------------------

http::response explain_access(request_context& ctx) {
  auto user_id = ctx.req.query_value("user_id");
  if (!user_id || user_id->empty()) throw http::invalid_field("user_id", "user_id is required");
  auto key = ctx.req.query_value("capability");
  const auto* c = key ? auth::builtin_catalogue().find(*key) : nullptr;
  if (!c) throw http::invalid_field("capability", "unknown capability");
  auto u = target_user(ctx, *user_id);
  auto branch = branch_param(ctx, *u.org_id);
  auto in = authz::load_inputs(ctx.svc.data, person_of(u));
  auto why = auth::explain(auth::builtin_catalogue(), in, c->key, branch);
  json steps = json::array();
  for (const auto& s : why.steps) {
    json j = {{"kind", s.kind}};
    if (s.role_name) j["role_name"] = *s.role_name;
    if (s.role_name_ar) j["role_name_ar"] = *s.role_name_ar;
    if (s.applies_here) j["applies_here"] = *s.applies_here;
    if (s.grants) j["grants"] = *s.grants;
    steps.push_back(std::move(j));
  }
  json body = {{"label_en", c->en}, {"label_ar", c->ar}, {"effective", why.effective}, {"steps", steps}};
  return http::response::json(200, http::json_text(body));
}

http::response authz_me(request_context& ctx) {
  const auto& who = ctx.caller();
  const auto& cat = auth::builtin_catalogue();
  std::optional<std::string> branch;
  if (auto it = ctx.req.query.find("branch_id"); it != ctx.req.query.end() && !it->second.empty()) {
    auto b = ctx.svc.data.branches->find(it->second);
    if (!b || !ctx.svc.access.may_see_org(who, b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
    branch = b->id;
  }
  auto in = caller_inputs(ctx);
  auto answer = auth::effective_capabilities(cat, in, branch);

  auto org = who.org_id ? who.org_id : ctx.scope.org_id;
  std::vector<std::string> branch_ids;
  if (org) branch_ids = org_branch_ids(ctx, *org);
  auto everywhere = auth::held_everywhere(cat, in, branch_ids);

  json limits = json::object();
  for (const auto& [key, l] : answer.key_limits) limits[key] = limits_json(l);
  json body = {{"user_id", who.user_id},
               {"epoch", org ? ctx.svc.data.authz->epoch(*org) : 1},
               {"spec_version", cat.version()},
               {"owner", who.owner()},
               {"platform", who.platform()},
               {"role_kinds", answer.role_kinds},
               {"capabilities", answer.capabilities},
               {"ask_manager", answer.ask_manager},
               {"limits", limits},
               {"everywhere", everywhere}};
  return http::response::json(200, http::json_text(body));
}

// ---- flags ----------------------------------------------------------------------------------------------------------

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

// The branches whose flags the caller reviews: all for owners, else those where they hold approvals.review.
std::optional<std::vector<std::string>> review_branches(request_context& ctx, const std::string& org) {
  if (caller_is_all_holder(ctx)) return std::nullopt;
  auto caller = caller_inputs(ctx);
  std::vector<std::string> out;
  for (const auto& b : org_branch_ids(ctx, org))
    if (auth::effective_holds(auth::builtin_catalogue(), caller, "approvals.review", b)) out.push_back(b);
  return out;
}

bool may_review(const std::optional<std::vector<std::string>>& branches, const authz::flag& f) {
  if (!branches) return true;
  return f.branch_id && std::find(branches->begin(), branches->end(), *f.branch_id) != branches->end();
}

http::response list_flags(request_context& ctx) {
  auto org = org_in_scope(ctx);
  auto paging = http::read_paging(ctx.req);
  authz::flag_query q;
  q.org_id = org;
  q.include_reviewed = read_bool_query(ctx, "include_reviewed");
  q.branch_ids = review_branches(ctx, org);
  q.offset = paging.offset();
  q.limit = paging.per_page;
  auto page = ctx.svc.data.authz->list_flags(q);
  json rows = json::array();
  for (const auto& f : page.data) rows.push_back(flag_json(f));
  return http::response::json(200, http::json_text(http::paged(rows, page.total, paging)));
}

http::response review_flag(request_context& ctx) {
  auto f = ctx.svc.data.authz->find_flag(ctx.param("id"));
  if (!f || !ctx.svc.access.may_see_org(ctx.caller(), f->org_id) || !may_review(review_branches(ctx, f->org_id), *f))
    throw http::not_found("FLAG_NOT_FOUND", "no such flag");
  auto outcome = ctx.svc.data.authz->review_flag(f->org_id, f->id, ctx.caller().user_id, std::nullopt, now_text(ctx));
  if (outcome == authz::review_outcome::already_reviewed)
    throw http::conflict("FLAG_ALREADY_REVIEWED", "someone already reviewed this flag");
  if (outcome == authz::review_outcome::not_found) throw http::not_found("FLAG_NOT_FOUND", "no such flag");
  return http::response::json(200, http::json_text(flag_json(*ctx.svc.data.authz->find_flag(f->id))));
}

http::response bulk_review(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto ids = body.find("flag_ids");
  if (ids == body.end() || !ids->is_array() || ids->empty()) throw http::invalid_field("flag_ids", "choose flags to review");
  if (ids->size() > 500) throw http::invalid_field("flag_ids", "at most 500 flags at once");
  std::optional<std::string> note;
  if (auto it = body.find("note"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("note", "note must be text");
    auto n = trimmed(it->get<std::string>());
    if (char_count(n) > 500) throw http::invalid_field("note", "a note is at most 500 characters");
    if (!n.empty()) note = n;
  }
  auto org = org_in_scope(ctx);
  auto branches = review_branches(ctx, org);
  auto at = now_text(ctx);
  json resolved = json::array(), pending = json::array();
  std::set<std::string> seen;
  for (const auto& v : *ids) {
    if (!v.is_string()) throw http::invalid_field("flag_ids", "flag ids are text");
    auto id = v.get<std::string>();
    if (!seen.insert(id).second) continue;
    auto f = ctx.svc.data.authz->find_flag(id);
    auto outcome = authz::review_outcome::not_found;
    if (f && f->org_id == org && may_review(branches, *f))
      outcome = ctx.svc.data.authz->review_flag(org, id, ctx.caller().user_id, note, at);
    if (outcome == authz::review_outcome::reviewed) resolved.push_back(id);
    else
      pending.push_back({{"id", id},
                         {"reason", outcome == authz::review_outcome::already_reviewed ? "already_reviewed" : "not_found"}});
  }
  return http::response::json(200, http::json_text(json{{"resolved", resolved}, {"pending", pending}}));
}

}  // namespace

void add_authz_routes(http::router& r) {
  using http::access;
  using http::method;
  // Everyone signed in may read their own access; what it lists is already theirs.
  r.add(method::get, "/authz/me", "getMyAccess", access::any_signed_in(), authz_me);
  r.add(method::get, "/authz/explain", "explainAccess", access::needs("staff.permissions.read"), explain_access);
  r.add(method::get, "/authz/roles", "listRoles", access::needs_any("staff.permissions.read", {"staff.roles.manage"}),
        list_roles);
  r.add(method::post, "/authz/roles", "createRole", access::needs("staff.roles.manage"), create_role);
  r.add(method::patch, "/authz/roles/{id}", "renameRole", access::needs("staff.roles.manage"), rename_role);
  r.add(method::del, "/authz/roles/{id}", "deleteRole", access::needs("staff.roles.manage"), delete_role);
  r.add(method::put, "/authz/roles/{id}/grants", "setRoleGrant", access::needs("staff.roles.manage"), set_role_grant);
  r.add(method::get, "/authz/policy", "getAccessPolicy",
        access::needs_any("staff.permissions.read", {"staff.roles.manage"}), get_policy);
  r.add(method::put, "/authz/policy", "setAccessPolicy", access::needs("staff.roles.manage"), set_policy);
  r.add(method::get, "/authz/users/{id}", "getPersonAccess", access::needs("staff.permissions.read"), get_person);
  r.add(method::put, "/authz/users/{id}/assignments", "setPersonAssignments", access::needs("staff.permissions.edit"),
        set_assignments);
  r.add(method::put, "/authz/users/{id}/overrides", "setPersonOverride", access::needs("staff.permissions.edit"),
        set_override);
  r.add(method::get, "/authz/flags", "listAccessFlags", access::needs("approvals.review"), list_flags);
  r.add(method::post, "/authz/flags/{id}/review", "reviewAccessFlag", access::needs("approvals.review"), review_flag);
  r.add(method::post, "/authz/flags/bulk-review", "bulkReviewAccessFlags", access::needs("approvals.review"),
        bulk_review);
}

}  // namespace tavro::service
