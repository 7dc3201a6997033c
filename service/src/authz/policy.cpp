// GET, PUT /authz/policy: which capabilities may be done by asking a manager.

#include <algorithm>
#include <map>
#include <set>

#include "authz/api.hpp"

namespace tavro::service::authz::api {

// The organisation comes from the request scope. policy_json renders that organisation's policy.
http::response get_policy(request_context& ctx) {
  return http::response::json(200, http::json_text(policy_json(ctx, org_in_scope(ctx))));
}

// ask_manager must be a boolean. True is refused for capabilities without approval, and false is
// always accepted, so it can clear a setting. The store upserts the row and bumps the epoch.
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

}  // namespace tavro::service::authz::api
