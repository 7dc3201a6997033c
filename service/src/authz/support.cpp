// Reading people and their inputs, the input readers of the /authz routes, and the checks that keep a change of
// someone's access within what the caller may give (the pure rules are in auth/escalation.cpp).

#include <algorithm>
#include <map>
#include <set>

#include "authz/api.hpp"
#include "auth/escalation.hpp"
#include "branches/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::authz::api {

// This is the 403 sent when someone tries to give a capability they do not hold. The key goes into
// the details so the client can name the capability.
http::api_error beyond_own(const std::string& capability) {
  return {403, "ACCESS_BEYOND_OWN", "you cannot give access you do not hold yourself", {{"capability", capability}}};
}

// This is a 409 for a capability that the role can never have turned off.
http::api_error always_on(const std::string& capability) {
  return {409, "CAPABILITY_ALWAYS_ON", "this role always holds that capability", {{"capability", capability}}};
}

std::string now_text(request_context& ctx) { return util::iso8601(ctx.svc.now()); }

// Copies the user's id, role, organisation, home branch and active flag, in that order, into the
// shape that authz::load_inputs reads.
authz::person person_of(const users::user& u) { return {u.id, u.role, u.org_id, u.branch_id, u.is_active}; }

// The caller's active flag is passed as true and is not read from a stored user, so only the
// caller's role, organisation and branch feed the load.
auth::person_inputs caller_inputs(request_context& ctx) {
  const auto& who = ctx.caller();
  return authz::load_inputs(ctx.svc.data, {who.user_id, who.role, who.org_id, who.branch_id, true});
}

// A missing user, a user with no organisation and a user in an organisation the caller may not see
// all get the same 404, so the answer does not show that the user exists elsewhere.
users::user target_user(request_context& ctx, const std::string& id) {
  auto u = ctx.svc.data.users->find(id);
  if (!u || !u->org_id || !ctx.svc.access.may_see_org(ctx.caller(), *u->org_id))
    throw http::not_found("USER_NOT_FOUND", "no such user");
  return *u;
}

// An org_id in the query takes priority but must be an organisation the caller may see. An empty
// org_id counts as absent and falls back to the request's scope. With neither, the request is
// refused as an invalid field.
std::string org_in_scope(request_context& ctx) {
  auto q = ctx.req.query_value("org_id");
  if (q && !q->empty()) {
    if (!ctx.svc.access.may_see_org(ctx.caller(), *q)) throw http::forbidden("not a member of that organisation");
    return *q;
  }
  if (ctx.scope.org_id) return *ctx.scope.org_id;
  throw http::invalid_field("org_id", "choose an organisation");
}

// Warehouses are included, so the result lists every branch-like place of the organisation.
std::vector<std::string> org_branch_ids(request_context& ctx, const std::string& org_id) {
  branches::list_query q;
  q.org_id = org_id;
  q.include_warehouses = true;
  std::vector<std::string> out;
  for (const auto& b : ctx.svc.data.branches->list(q)) out.push_back(b.id);
  return out;
}

// A missing or empty branch_id means no branch. A branch of another organisation is treated like a
// missing one.
std::optional<std::string> branch_param(request_context& ctx, const std::string& org_id) {
  auto v = ctx.req.query_value("branch_id");
  if (!v || v->empty()) return std::nullopt;
  auto b = ctx.svc.data.branches->find(*v);
  if (!b || b->org_id != org_id) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  return b->id;
}

// Platform staff and owners pass every holds and limits check in this file without any lookup.
bool caller_is_all_holder(request_context& ctx) { return ctx.caller().platform() || ctx.caller().owner(); }

// The catalogue decides whether the caller holds the key at the given branch, using the caller's
// own effective access.
void check_caller_holds(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                        const std::optional<std::string>& branch) {
  if (caller_is_all_holder(ctx)) return;
  if (!auth::effective_holds(auth::builtin_catalogue(), caller, key, branch)) throw beyond_own(key);
}

// The limit being given is compared with the caller's own effective limit for the same key and
// branch. Going over that limit gives the same 403 code as not holding the key at all.
void check_caller_limits(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                         const std::optional<std::string>& branch, const std::optional<auth::limits>& given) {
  if (caller_is_all_holder(ctx)) return;
  if (!auth::within_limits(auth::effective_limits(auth::builtin_catalogue(), caller, key, branch), given))
    throw http::api_error(403, "ACCESS_BEYOND_OWN", "you cannot give a higher limit than your own",
                          {{"capability", key}});
}

// The epoch is read when the event is published. Called after the write that bumped it, the event
// therefore carries the new epoch.
void publish_access_change(request_context& ctx, const std::string& org_id, json data) {
  data["epoch"] = ctx.svc.data.authz->epoch(org_id);
  ctx.publish(access_event, data, org_id, std::nullopt, "access");
}

// A legacy catalogue entry is refused the same way as an unknown key.
const auth::capability_entry& known_capability(const json& body, const char* field) {
  auto key = http::require_string(body, field);
  const auto* c = auth::builtin_catalogue().find(key);
  if (!c || c->legacy()) throw http::invalid_field(field, "unknown capability");
  return *c;
}

// Every key must appear in the capability's list of allowed limits, and null values are skipped. A
// key that is allowed but is not own or one of the four max_ names passes the check and is then
// dropped. Example: {"max_amount": 500, "own": null} gives limits with only max_amount set to 500.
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
    // Fractions such as 1.5, strings and negative numbers are refused. Zero is accepted.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0)
      throw http::invalid_field("limits." + k, "a limit is a whole number, zero or more");
    auto n = v.get<std::int64_t>();
    if (k == "max_amount") l.max_amount = n;
    else if (k == "max_percent") l.max_percent = n;
    else if (k == "max_value") l.max_value = n;
    else if (k == "max_age_minutes") l.max_age_minutes = n;
  }
  // An object whose values are all null sets nothing, so it counts the same as sending no limits.
  if (!l.any()) return std::nullopt;
  return l;
}

// The name is trimmed before its length is measured, so a name of spaces alone is empty and
// refused. The 80 limit is counted with char_count.
std::string role_name(const json& body, const char* field) {
  auto v = trimmed(http::require_string(body, field));
  if (v.empty() || char_count(v) > 80) throw http::invalid_field(field, "a name is 1 to 80 characters");
  return v;
}

// Only an empty value, "false", "0", "true" or "1" is accepted. Any other value is a 400 naming
// the parameter.
bool read_bool_query(request_context& ctx, const char* key) {
  auto v = ctx.req.query_value(key);
  if (!v || v->empty() || *v == "false" || *v == "0") return false;
  if (*v == "true" || *v == "1") return true;
  throw http::bad_request("VALIDATION_FAILED", std::string(key) + " must be true or false", {{"field", key}});
}

// These are the places where access is compared, one for each branch of the organisation. An
// organisation with no branches gets a single point with no branch, so changed_at still has
// somewhere to compare.
std::vector<std::optional<std::string>> weigh_points(request_context& ctx, const std::string& org) {
  std::vector<std::optional<std::string>> out;
  for (auto& b : org_branch_ids(ctx, org)) out.emplace_back(std::move(b));
  if (out.empty()) out.emplace_back(std::nullopt);
  return out;
}

// This is the user loaded by the route. A user with no organisation is a 404, and a user with a
// locked_reason is a 409 before any change is looked at.
users::user editable_target(request_context& ctx) {
  auto u = ctx.loaded<users::user>();
  if (!u.org_id) throw http::not_found("USER_NOT_FOUND", "no such user");
  if (locked_reason(u)) throw http::conflict("OWNER_ACCESS_LOCKED", "an owner's access cannot be changed");
  return u;
}

// There are two stages. First, the caller must hold edit_key at every point where before and after
// differ. Then the change must not give more than the caller's own access, and an over-limit
// escalation is reported with the limit message. only_key is passed to first_escalation unchanged.
void check_change(request_context& ctx, const users::user& target, const auth::person_inputs& before,
                  const auth::person_inputs& after, const char* edit_key,
                  const std::optional<std::string>& only_key) {
  if (caller_is_all_holder(ctx)) return;
  const auto& cat = auth::builtin_catalogue();
  auto points = weigh_points(ctx, *target.org_id);
  for (const auto& at : auth::changed_at(cat, before, after, points))
    if (!ctx.svc.access.holds(ctx.caller(), edit_key, {target.org_id, at}))
      throw http::forbidden(std::string("this needs the ") + edit_key + " permission at every branch it changes");
  // Tells first_escalation whether the caller is changing their own access.
  bool self = target.id == ctx.caller().user_id;
  if (auto e = auth::first_escalation(cat, caller_inputs(ctx), self, before, after, points, only_key)) {
    if (e->over_limit)
      throw http::api_error(403, "ACCESS_BEYOND_OWN", "you cannot give a higher limit than your own",
                            {{"capability", e->capability}});
    throw beyond_own(e->capability);
  }
}

}  // namespace tavro::service::authz::api
