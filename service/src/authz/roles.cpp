// GET, POST /authz/roles, GET, PATCH, DELETE /authz/roles/{id} and PUT /authz/roles/{id}/grants.

#include <algorithm>
#include <map>
#include <set>

#include "auth/roles.hpp"
#include "authz/api.hpp"
#include "auth/escalation.hpp"
#include "resource.hpp"
#include "util/ids.hpp"

namespace tavro::service::authz::api {

namespace {

// A role's grant reaches everyone holding the role, at the branches they hold it: each of them is weighed as if the
// change were made to them alone, so the caller gains nothing through a role they hold, nor passes on at one branch
// what they hold only at another.
void check_role_change(request_context& ctx, const authz::role& r, const std::string& key,
                       const std::optional<authz::grant_row>& row) {
  // Callers who hold everything may change any grant.
  if (caller_is_all_holder(ctx)) return;
  // Builds the role as it would look after the change. A null row means the capability falls back
  // to the kind's default.
  auto changed = r;
  std::erase_if(changed.rows, [&](const authz::grant_row& g) { return g.capability == key; });
  if (row) changed.rows.push_back(*row);
  auto next = holding_of(changed);
  const auto& cat = auth::builtin_catalogue();
  auto caller = caller_inputs(ctx);
  auto points = weigh_points(ctx, r.org_id);
  // members_of leaves out deleted users. Ids whose user cannot be found, or has no organisation,
  // are skipped.
  for (const auto& id : ctx.svc.data.authz->members_of(r.id)) {
    auto u = ctx.svc.data.users->find(id);
    if (!u || !u->org_id) continue;
    auto before = authz::load_inputs(ctx.svc.data, person_of(*u));
    auto after = before;
    // Only grants and revocations are swapped on the member's holdings of this role. Their branch
    // scope stays, so each member is weighed where they actually hold the role.
    for (auto& h : after.roles)
      if (h.role_id == r.id) {
        h.grants = next.grants;
        h.revoked = next.revoked;
      }
    // Tells first_escalation whether the member being weighed is the caller.
    bool self = u->id == ctx.caller().user_id;
    if (auto e = auth::first_escalation(cat, caller, self, before, after, points, key)) {
      // A limit above the caller's own gets its own message. Any other escalation answers with
      // beyond_own.
      if (e->over_limit)
        throw http::api_error(403, "ACCESS_BEYOND_OWN", "you cannot give a higher limit than your own",
                              {{"capability", e->capability}});
      throw beyond_own(e->capability);
    }
  }
}

}  // namespace

// Deleted roles (find_role leaves them out) and roles of organisations the caller cannot see both
// answer 404.
authz::role role_in_org(request_context& ctx) {
  auto r = ctx.svc.data.authz->find_role(ctx.param("id"));
  if (!r || !ctx.svc.access.may_see_org(ctx.caller(), r->org_id)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  return *r;
}

// A role of the caller's business, checked at its organisation; another business's answers 404.
http::record_loader role_in_path(std::string param) {
  // A role is scoped to its organisation with no branch.
  return in_path<authz::role>(std::move(param),
                              {[](stores& d, const std::string& id) { return d.authz->find_role(id); },
                               [](const authz::role& r) { return auth::scope{r.org_id, std::nullopt}; },
                               "ROLE_NOT_FOUND", "no such role"});
}

// Needs role_in_path to have loaded the role.
http::response get_role(request_context& ctx) {
  return http::response::json(200, http::json_text(role_json(ctx.loaded<authz::role>())));
}

http::response list_roles(request_context& ctx) {
  auto org = org_in_scope(ctx);
  json rows = json::array();
  for (const auto& r : ctx.svc.data.authz->list_roles(org)) rows.push_back(role_json(r));
  return http::response::json(200, http::json_text(rows));
}

// An org_id in the body overrides the request scope. The caller must see that organisation and
// hold staff.roles.manage there organisation-wide.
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
  // org_admin is refused along with unknown kinds, so owner roles cannot be created here.
  if (auth::is(r.kind, auth::base_role::org_admin) || !auth::is_role_kind(r.kind))
    throw http::invalid_field("kind", "a role works like a branch manager, cashier, waiter or kitchen");
  // Only grant rows are copied, and only from a role of the same organisation and the same kind.
  if (auto it = body.find("copy_from"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("copy_from", "copy_from must be a role id");
    auto src = ctx.svc.data.authz->find_role(it->get<std::string>());
    if (!src || src->org_id != org) throw http::invalid_field("copy_from", "no such role");
    if (src->kind != r.kind) throw http::invalid_field("copy_from", "copy a role of the same kind");
    r.rows = src->rows;
  }
  if (!caller_is_all_holder(ctx)) {
    auto caller = caller_inputs(ctx);
    // Every capability the new role would grant must be held by the caller organisation-wide, with
    // limits no higher than the caller's own.
    for (const auto& [key, l] : grant_set(r)) {
      check_caller_holds(ctx, caller, key, std::nullopt);
      check_caller_limits(ctx, caller, key, std::nullopt, l);
    }
  }
  // Either name clashing is enough. The store compares name_en case-insensitively and name_ar
  // exactly.
  if (ctx.svc.data.authz->role_name_taken(org, r.name_en, r.name_ar, std::nullopt))
    throw http::conflict("ROLE_NAME_TAKEN", "another role already has that name");
  ctx.svc.data.authz->create_role(r);
  // Read back so the response carries the stored member count and grant rows.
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
  // false means the role was deleted after role_in_org read it.
  if (!ctx.svc.data.authz->rename_role(r.id, en, ar)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::json(200, http::json_text(role_json(*ctx.svc.data.authz->find_role(r.id))));
}

http::response delete_role(request_context& ctx) {
  auto r = role_in_org(ctx);
  if (r.is_system) throw http::conflict("ROLE_IS_SYSTEM", "built-in roles cannot be deleted");
  // members counts only active users holding the role, so assignments of inactive users do not
  // block deletion.
  if (r.members > 0)
    throw http::conflict("ROLE_HAS_MEMBERS", "people still hold this role", {{"count", r.members}});
  if (!ctx.svc.data.authz->delete_role(r.id)) throw http::not_found("ROLE_NOT_FOUND", "no such role");
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::no_content();
}

// Order matters. The owner role and always-on capabilities are refused before the caller's
// holdings and each member's change are weighed.
http::response set_role_grant(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto r = role_in_org(ctx);
  const auto& c = known_capability(body);
  auto granted_it = body.find("granted");
  if (granted_it == body.end() || !granted_it->is_boolean()) throw http::invalid_field("granted", "granted must be true or false");
  bool granted = granted_it->get<bool>();
  auto lim = read_limits(body, c);
  if (auth::is(r.kind, auth::base_role::org_admin)) throw http::conflict("ROLE_NOT_EDITABLE", "the owner role holds everything");
  if (c.core_for(r.kind)) {
    if (!granted) throw always_on(c.key);
    if (lim) throw http::invalid_field("limits", "an always-on capability carries no limits");
  }
  // Granting, other than an always-on capability, needs the caller to hold it organisation-wide,
  // with limits no higher than theirs.
  if (granted && !c.core_for(r.kind)) {
    auto caller = caller_inputs(ctx);
    check_caller_holds(ctx, caller, c.key, std::nullopt);
    check_caller_limits(ctx, caller, c.key, std::nullopt, lim);
  }
  std::optional<authz::grant_row> row;
  // A row is kept only where the role differs from its kind's default. Granted with limits, or
  // granted where the default is off, stores a granted row. Withdrawing a default stores a
  // revoking row. Anything else, such as granting a default capability without limits, yields no
  // row, and set_grant deletes it.
  if (granted && !c.core_for(r.kind) && (lim || !c.default_for(r.kind))) row = authz::grant_row{c.key, true, lim};
  if (!granted && c.default_for(r.kind)) row = authz::grant_row{c.key, false, std::nullopt};
  // Members are weighed before set_grant, so a rejection leaves the grant unchanged.
  check_role_change(ctx, r, c.key, row);
  ctx.svc.data.authz->set_grant(r.id, c.key, row);
  publish_access_change(ctx, r.org_id, {{"role_id", r.id}});
  return http::response::json(200, http::json_text(role_json(*ctx.svc.data.authz->find_role(r.id))));
}

}  // namespace tavro::service::authz::api
