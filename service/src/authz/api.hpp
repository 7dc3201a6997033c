#pragma once
// What the /authz handler files share: reading people and their inputs, the input readers, the answer shapes and the
// checks that keep a change within what the caller may give. The pure rules live in auth/escalation.hpp.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app.hpp"
#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "authz/authorizer.hpp"
#include "authz/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "users/store.hpp"

namespace tavro::service::authz::api {

using nlohmann::json;
using http::char_count;
using http::trimmed;

inline constexpr const char* owner_locked = "Owners hold everything.";
inline constexpr const char* access_event = "access.changed";

template <class T>
json opt(const std::optional<T>& v) {
  return http::optional(v);
}

json limits_json(const auth::limits& l);

json opt_limits_json(const std::optional<auth::limits>& l);

auth::role_holding holding_of(const authz::role& r);

// Every capability the role holds (owners: every one), with its limits.
std::vector<std::pair<std::string, std::optional<auth::limits>>> grant_set(const authz::role& r);

json role_json(const authz::role& r);

json policy_json(request_context& ctx, const std::string& org);

std::optional<std::string> locked_reason(const users::user& u);

json person_json(request_context& ctx, const users::user& u, const std::optional<std::string>& branch);

json flag_json(const authz::flag& f);

http::api_error beyond_own(const std::string& capability);

http::api_error always_on(const std::string& capability);

std::string now_text(request_context& ctx);

authz::person person_of(const users::user& u);

auth::person_inputs caller_inputs(request_context& ctx);

// A person of the caller's organisation (any, for platform administrators); others are reported as missing.
users::user target_user(request_context& ctx, const std::string& id);

// The organisation a call works in: `org_id` in the query (platform administrators) or the scope's.
std::string org_in_scope(request_context& ctx);

std::vector<std::string> org_branch_ids(request_context& ctx, const std::string& org_id);

// A branch of `org_id` named by the caller; anything else is reported as missing.
std::optional<std::string> branch_param(request_context& ctx, const std::string& org_id);

bool caller_is_all_holder(request_context& ctx);

// Anti-escalation: a caller who is not an owner may only pass on what they hold themselves at that branch (none:
// somewhere).
void check_caller_holds(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                        const std::optional<std::string>& branch);

// A caller bound by limits cannot pass on more than they may do: each limit they carry must be carried, no higher.
void check_caller_limits(request_context& ctx, const auth::person_inputs& caller, const std::string& key,
                         const std::optional<std::string>& branch, const std::optional<auth::limits>& given);

// Queued on the write's unit of work; the bus hears it once the write commits.
void publish_access_change(request_context& ctx, const std::string& org_id, json data);

const auth::capability_entry& known_capability(const json& body, const char* field = "capability");

// Limits as sent: integers (own a boolean) for the limits this capability may carry; null or {} means none.
std::optional<auth::limits> read_limits(const json& body, const auth::capability_entry& c);

std::string role_name(const json& body, const char* field);

bool read_bool_query(request_context& ctx, const char* key);

// The places a person's access is weighed at: every branch of the organisation (reach limits what they hold).
std::vector<std::optional<std::string>> weigh_points(request_context& ctx, const std::string& org);

// The person whose access is edited; the route's loader checked staff.permissions.edit where they work (their home
// branch), and check_change checks it at every branch the change touches.
users::user editable_target(request_context& ctx);

// Refuses a change of `target`'s access that the caller may not make: one that touches a branch where the caller
// does not hold `edit_key`, or that gives anything, at any branch, the caller does not hold there or holds only within
// lower limits (a widened limit counts as a gain). A change of one's own access may only take away.
void check_change(request_context& ctx, const users::user& target, const auth::person_inputs& before,
                  const auth::person_inputs& after, const char* edit_key,
                  const std::optional<std::string>& only_key = std::nullopt);

authz::role role_in_org(request_context& ctx);
http::record_loader role_in_path(std::string param);
http::response get_role(request_context& ctx);

// The handlers, one file per resource: roles.cpp, policy.cpp, people.cpp, flags.cpp.
http::response list_roles(request_context& ctx);
http::response create_role(request_context& ctx);
http::response rename_role(request_context& ctx);
http::response delete_role(request_context& ctx);
http::response set_role_grant(request_context& ctx);
http::response get_policy(request_context& ctx);
http::response set_policy(request_context& ctx);
http::response get_person(request_context& ctx);
http::response set_assignments(request_context& ctx);
http::response set_override(request_context& ctx);
http::response explain_access(request_context& ctx);
http::response authz_me(request_context& ctx);
http::response list_flags(request_context& ctx);
http::response review_flag(request_context& ctx);
http::response bulk_review(request_context& ctx);

}  // namespace tavro::service::authz::api
