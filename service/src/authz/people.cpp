// One person's access (GET /authz/users/{id}, their roles and overrides), explanations, and the caller's own access.

#include <algorithm>
#include <map>
#include <set>

#include "auth/roles.hpp"
#include "authz/api.hpp"
#include "branches/store.hpp"

namespace tavro::service::authz::api {

// A user loader must have run on the path before this. A loaded user with no organisation answers
// 404. The optional branch from the query narrows the person's view.
http::response get_person(request_context& ctx) {
  auto u = ctx.loaded<users::user>();
  if (!u.org_id) throw http::not_found("USER_NOT_FOUND", "no such user");
  auto branch = branch_param(ctx, *u.org_id);
  return http::response::json(200, http::json_text(person_json(ctx, u, branch)));
}

// Checks the whole new set against the current set with check_change before writing, then replaces
// every non-owner assignment in one store call.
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
  // Keeps only owner holdings in the comparison, to match replace_assignments, which deletes every
  // assignment except org_admin ones.
  std::erase_if(after.roles, [](const auth::role_holding& h) { return !auth::is(h.kind, auth::base_role::org_admin); });
  // A person with no recorded reach is weighed as reaching no branch. A new role then adds nothing
  // at any branch in the check.
  auto reach = before.reach.value_or(std::vector<std::string>{});
  for (const auto& item : *list) {
    if (!item.is_object()) throw http::invalid_field("assignments", "each assignment is an object");
    auto role_id = http::require_string(item, "role_id");
    auto r = ctx.svc.data.authz->find_role(role_id);
    // A role of another organisation answers the same "no such role" as a missing one.
    if (!r || r->org_id != *u.org_id) throw http::invalid_field("role_id", "no such role");
    if (auth::is(r->kind, auth::base_role::org_admin)) throw http::invalid_field("role_id", "owners are made from the user's role");
    // insert fails on a repeat, so listing the same role_id twice is rejected, not merged.
    if (!seen.insert(role_id).second) throw http::invalid_field("role_id", "a role is listed twice");
    authz::assignment a;
    a.role_id = role_id;
    auto all = item.find("all_branches");
    // all_branches has no default. Leaving it out is an error even when branch_ids are given.
    if (all == item.end() || !all->is_boolean()) throw http::invalid_field("all_branches", "all_branches must be true or false");
    a.all_branches = all->get<bool>();
    if (!a.all_branches) {
      auto ids = item.find("branch_ids");
      if (ids == item.end() || !ids->is_array() || ids->empty())
        throw http::invalid_field("branch_ids", "choose at least one branch");
      for (const auto& b : *ids) {
        // Every id must be a string naming a branch of the user's organisation. Repeats are
        // dropped quietly, so ["b1","b1"] stores ["b1"].
        if (!b.is_string() || std::find(org_branches.begin(), org_branches.end(), b.get<std::string>()) == org_branches.end())
          throw http::invalid_field("branch_ids", "no such branch");
        if (std::find(a.branch_ids.begin(), a.branch_ids.end(), b.get<std::string>()) == a.branch_ids.end())
          a.branch_ids.push_back(b.get<std::string>());
      }
    }
    // The checked holding is always branch-scoped. An all-branches assignment counts at every
    // branch in reach, and a branch list is cut to the branches that are also in reach. For
    // example, reach [b1,b2] with branch_ids [b2,b3] is weighed as held at [b2].
    auto h = holding_of(*r);
    h.all_branches = false;
    if (a.all_branches) h.branch_ids = reach;
    else
      for (const auto& b : a.branch_ids)
        if (std::find(reach.begin(), reach.end(), b) != reach.end()) h.branch_ids.push_back(b);
    after.roles.push_back(std::move(h));
    next.push_back(std::move(a));
  }
  // check_change runs before any write, so if it throws, nothing is stored and no change is
  // published.
  check_change(ctx, u, before, after, "staff.permissions.edit");
  // What is stored is the request's own form (all_branches flag and branch ids), not the
  // reach-narrowed holdings used for the check.
  ctx.svc.data.authz->replace_assignments(u.id, *u.org_id, next);
  publish_access_change(ctx, *u.org_id, {{"user_id", u.id}});
  return http::response::json(200, http::json_text(person_json(ctx, u, std::nullopt)));
}

// effect "inherit" removes the person's override for this capability and branch. "allow" and
// "deny" replace it. A missing or null branch_id makes the override organisation-wide.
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
    // The reason is trimmed before the 200-character check. One that is empty after trimming is
    // stored as no reason.
    auto r = trimmed(it->get<std::string>());
    if (char_count(r) > 200) throw http::invalid_field("reason", "a reason is at most 200 characters");
    if (!r.empty()) reason = r;
  }
  // Limits are read only for allow. Deny and inherit never carry limits.
  auto lim = effect == "allow" ? read_limits(body, c) : std::nullopt;

  auto before = authz::load_inputs(ctx.svc.data, person_of(u));
  // Deny is refused when any of the person's roles has the capability always on for its kind.
  if (effect == "deny")
    for (const auto& h : before.roles)
      if (c.core_for(h.kind)) throw always_on(c.key);
  auto after = before;
  // An override is keyed by capability and branch. A null branch matches only another null branch,
  // so after the erase at most one override remains per pair.
  std::erase_if(after.overrides, [&](const auth::person_override& o) {
    return o.capability == c.key && o.branch_id == branch;
  });
  if (effect != "inherit")
    after.overrides.push_back(
        {c.key, branch, effect == "deny" ? auth::override_effect::deny : auth::override_effect::allow, lim});
  // Callers who hold everything skip every check below.
  if (!caller_is_all_holder(ctx)) {
    check_change(ctx, u, before, after, "staff.permissions.edit", c.key);
    // Allowing is passing on: the caller must hold it where it applies, and nobody widens their own access.
    if (effect == "allow") {
      // Allowing something to yourself is refused whether or not you hold it.
      if (u.id == ctx.caller().user_id) throw beyond_own(c.key);
      auto caller = caller_inputs(ctx);
      std::vector<std::optional<std::string>> points{branch};
      // For an organisation-wide override, every point from weigh_points is tried.
      if (!branch) points = weigh_points(ctx, *u.org_id);
      for (const auto& at : points) {
        // Only points where the person really ends up holding the capability are checked.
        // Elsewhere the allow changes nothing, so nothing is passed on there.
        if (!auth::effective_holds(auth::builtin_catalogue(), after, c.key, at)) continue;
        check_caller_holds(ctx, caller, c.key, at);
        check_caller_limits(ctx, caller, c.key, at, lim);
      }
    }
  }
  // The effect is kept as text, including "inherit". The store's set_override deletes the old row
  // and inserts a new one only for allow or deny. The last field is left empty, and that insert
  // does not write it.
  authz::override_row row{u.id, c.key, branch, effect, reason, lim, ctx.caller().user_id, {}};
  ctx.svc.data.authz->set_override(*u.org_id, row);
  publish_access_change(ctx, *u.org_id, {{"user_id", u.id}});
  return http::response::json(200, http::json_text(person_json(ctx, u, branch)));
}

// Reports why a user does or does not hold one capability, optionally at a branch, as a list of
// steps from auth::explain.
http::response explain_access(request_context& ctx) {
  auto user_id = ctx.req.query_value("user_id");
  if (!user_id || user_id->empty()) throw http::invalid_field("user_id", "user_id is required");
  auto key = ctx.req.query_value("capability");
  // A missing capability parameter yields a null pointer and gets the same "unknown capability"
  // error as a key not in the catalogue.
  const auto* c = key ? auth::builtin_catalogue().find(*key) : nullptr;
  if (!c) throw http::invalid_field("capability", "unknown capability");
  auto u = target_user(ctx, *user_id);
  auto branch = branch_param(ctx, *u.org_id);
  auto in = authz::load_inputs(ctx.svc.data, person_of(u));
  auto why = auth::explain(auth::builtin_catalogue(), in, c->key, branch);
  json steps = json::array();
  for (const auto& s : why.steps) {
    // Each step always has kind. The other fields are written only when the step carries them, so
    // clients must allow them to be absent.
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

// Returns the caller's own effective capabilities, limits and epoch, optionally at one branch.
http::response authz_me(request_context& ctx) {
  const auto& who = ctx.caller();
  const auto& cat = auth::builtin_catalogue();
  std::optional<std::string> branch;
  if (auto it = ctx.req.query.find("branch_id"); it != ctx.req.query.end() && !it->second.empty()) {
    auto b = ctx.svc.data.branches->find(it->second);
    // A branch that does not exist and a branch in an organisation the caller cannot see give the
    // same 404.
    if (!b || !ctx.svc.access.may_see_org(who, b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
    branch = b->id;
  }
  auto in = caller_inputs(ctx);
  auto answer = auth::effective_capabilities(cat, in, branch);

  // The caller's own organisation wins over the request scope. With neither, branch_ids stays
  // empty, everywhere is weighed over no branches and the epoch is reported as 1.
  auto org = who.org_id ? who.org_id : ctx.scope.org_id;
  std::vector<std::string> branch_ids;
  if (org) branch_ids = org_branch_ids(ctx, *org);
  auto everywhere = auth::held_everywhere(cat, in, branch_ids);

  json limits = json::object();
  for (const auto& [key, l] : answer.key_limits) limits[key] = limits_json(l);
  // The default of 1 matches what the store's epoch returns for an organisation with no epoch row
  // yet.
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

}  // namespace tavro::service::authz::api
