/*
 * Implements the two checks that route loaders share: a capability held at a scope, and branch
 * reach.
 */
#include "resource.hpp"

#include <algorithm>

namespace tavro::service {

void require_at(request_context& ctx, const http::access& needs, const auth::scope& where) {
  // Access levels other than a capability need no key, so nothing is checked.
  if (needs.level != http::access::kind::capability) return;
  for (const auto& key : needs.keys())
    if (ctx.svc.access.holds(ctx.caller(), key, where)) return;
  throw http::forbidden("this needs the " + needs.describe() + " permission");
}

bool within_reach(request_context& ctx, const std::optional<std::string>& branch_id) {
  auto r = ctx.svc.access.reach(ctx.caller());
  // No reach list means the caller is not limited to particular branches.
  if (!r) return true;
  return branch_id && std::find(r->begin(), r->end(), *branch_id) != r->end();
}

}  // namespace tavro::service
