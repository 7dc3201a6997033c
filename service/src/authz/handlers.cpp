// The /authz routes: the caller's own access, explanations, roles and their grants, the ask-a-manager policy, one
// person's roles and overrides, and the review of flagged offline acts. Every access write bumps the organisation's
// access epoch (in the store) and publishes access.changed once it commits, so open dashboards and tills reload what
// people may do. The handlers live one file per resource beside this one.

#include "app.hpp"
#include "authz/api.hpp"
#include "resource.hpp"

namespace tavro::service {

void add_authz_routes(http::router& r) {
  using namespace authz::api;
  using http::access;
  using http::method;
  // Everyone signed in may read their own access; what it lists is already theirs.
  r.add(method::get, "/authz/me", "getMyAccess", access::any_signed_in(), authz_me);
  r.add(method::get, "/authz/explain", "explainAccess", access::needs("staff.permissions.read"), explain_access);
  r.add(method::get, "/authz/roles", "listRoles", access::needs_any("staff.permissions.read", {"staff.roles.manage"}),
        list_roles);
  r.add(method::post, "/authz/roles", "createRole", access::needs("staff.roles.manage").publishes(access_event),
        create_role);
  r.add(method::get, "/authz/roles/{id}", "getRole",
        access::needs_any("staff.permissions.read", {"staff.roles.manage"}).on(role_in_path("id")), get_role);
  r.add(method::patch, "/authz/roles/{id}", "renameRole", access::needs("staff.roles.manage").publishes(access_event),
        rename_role);
  r.add(method::del, "/authz/roles/{id}", "deleteRole", access::needs("staff.roles.manage").publishes(access_event),
        delete_role);
  r.add(method::put, "/authz/roles/{id}/grants", "setRoleGrant",
        access::needs("staff.roles.manage").publishes(access_event), set_role_grant);
  r.add(method::get, "/authz/policy", "getAccessPolicy",
        access::needs_any("staff.permissions.read", {"staff.roles.manage"}), get_policy);
  r.add(method::put, "/authz/policy", "setAccessPolicy", access::needs("staff.roles.manage").publishes(access_event),
        set_policy);
  r.add(method::get, "/authz/users/{id}", "getPersonAccess",
        access::needs("staff.permissions.read").on(user_in_path("id")), get_person);
  r.add(method::put, "/authz/users/{id}/assignments", "setPersonAssignments",
        access::needs("staff.permissions.edit").on(user_in_path("id")).publishes(access_event), set_assignments);
  r.add(method::put, "/authz/users/{id}/overrides", "setPersonOverride",
        access::needs("staff.permissions.edit").on(user_in_path("id")).publishes(access_event), set_override);
  r.add(method::get, "/authz/flags", "listAccessFlags", access::needs("approvals.review"), list_flags);
  r.add(method::post, "/authz/flags/{id}/review", "reviewAccessFlag", access::needs("approvals.review").writes(),
        review_flag);
  r.add(method::post, "/authz/flags/bulk-review", "bulkReviewAccessFlags", access::needs("approvals.review").writes(),
        bulk_review);
}

}  // namespace tavro::service
