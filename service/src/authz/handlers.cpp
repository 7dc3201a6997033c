// GET /authz/me: the caller's effective capabilities, at one branch or anywhere, with the ones held everywhere.

#include "app.hpp"
#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

json limits_json(const auth::limits& l) {
  json j = json::object();
  if (l.max_amount) j["max_amount"] = *l.max_amount;
  if (l.max_percent) j["max_percent"] = *l.max_percent;
  if (l.max_value) j["max_value"] = *l.max_value;
  if (l.max_age_minutes) j["max_age_minutes"] = *l.max_age_minutes;
  if (l.own) j["own"] = true;
  return j;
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
  auto in = auth::inputs_from_base_role(who);
  auto answer = auth::effective_capabilities(cat, in, branch);

  std::vector<std::string> branch_ids;
  auto org = who.org_id ? who.org_id : ctx.scope.org_id;
  if (org) {
    branches::list_query q;
    q.org_id = *org;
    q.include_warehouses = true;
    for (const auto& b : ctx.svc.data.branches->list(q)) branch_ids.push_back(b.id);
  }
  auto everywhere = auth::held_everywhere(cat, in, branch_ids);

  json limits = json::object();
  for (const auto& [key, l] : answer.key_limits) limits[key] = limits_json(l);
  json body = {{"user_id", who.user_id},
               {"epoch", 1},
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

}  // namespace

void add_authz_routes(http::router& r) {
  // Everyone signed in may read their own access; what it lists is already theirs.
  r.add(http::method::get, "/authz/me", "getMyAccess", http::access::any_signed_in(), authz_me);
}

}  // namespace tavro::service
