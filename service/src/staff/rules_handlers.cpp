// GET, PUT /staff/attendance/settings, GET /staff/attendance/settings/branches and
// DELETE /staff/attendance/settings/branches/{branch_id}: the business's attendance rules and each branch's own.
// Every save is a version (a day is charged by the version in force at its clock-in) with an audit entry per rule.

#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "record/record.hpp"
#include "resource.hpp"
#include "staff/common.hpp"
#include "staff/rules.hpp"
#include "staff/store.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using namespace staff;

// A branch of the organisation the caller works at; 404 for another business's or an unknown one.
branches::branch branch_of_org(request_context& ctx, const std::string& org_id, const std::string& id) {
  auto b = ctx.svc.data.branches->find(id);
  // Unknown ids, another organisation's records and records whose kind is not "branch" all get the
  // same 404.
  if (!b || b->org_id != org_id || b->kind != "branch") throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  // Reach is checked only once the branch is known to be this business's, so a branch outside the
  // caller's reach answers 403, not 404.
  if (!within_reach(ctx, b->id)) throw http::forbidden("not permitted at that branch");
  return *b;
}

// Names the rules a branch sets for itself, in rule_table order. A business-only rule is left out
// even if the stored object holds it, and an empty object gives an empty list.
json overridden_names(const json& rules) {
  json out = json::array();
  for (const auto& r : rule_table())
    if (!r.business_only && rules.contains(r.name)) out.push_back(r.name);
  return out;
}

// Builds the answer that GET and PUT share. effective_rules gets the business's stored rules and,
// when a branch is asked for, that branch's own rules. version is the version of the row a save
// would write, so the client can send it back to save_rules' check_version. suggested_tiers is
// filled only while the business has no rules_saved_at, which the store sets on the business's
// first save.
json rules_answer(request_context& ctx, const std::string& org_id, const std::optional<std::string>& branch_id) {
  auto business = ctx.svc.data.staff->rules(org_id, std::nullopt);
  std::optional<rules_row> branch;
  if (branch_id) branch = ctx.svc.data.staff->rules(org_id, branch_id);
  auto out = effective_rules(business.rules, branch ? &branch->rules : nullptr);
  out["rules_saved_at"] = http::optional(business.rules_saved_at);
  out["branch_id"] = http::optional(branch_id);
  out["overridden"] = branch ? overridden_names(branch->rules) : json::array();
  out["version"] = branch ? branch->version : business.version;
  out["suggested_tiers"] = business.rules_saved_at ? json(nullptr) : suggested_tiers();
  return out;
}

http::response get_rules(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  std::optional<std::string> branch_id;
  // An empty branch_id query value counts as no branch and gives the business's rules.
  if (auto b = ctx.req.query_value("branch_id"); b && !b->empty()) {
    branch_id = branch_of_org(ctx, org_id, std::string(*b)).id;
    // Finding the branch is not enough: the route's own access is checked again at that branch.
    require_at(ctx, *ctx.route, {org_id, branch_id});
  }
  return http::response::json(200, http::json_text(rules_answer(ctx, org_id, branch_id)));
}

// Lists only branches in the caller's reach. A branch with no stored row of its own shows an empty
// overridden list.
http::response list_branch_rules(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  branches::list_query q;
  q.org_id = org_id;
  q.only_ids = ctx.svc.access.reach(ctx.caller());
  std::map<std::string, json> own;
  // branch_rules fills branch_id on every row it returns, so this dereference holds.
  for (auto& r : ctx.svc.data.staff->branch_rules(org_id)) own[*r.branch_id] = std::move(r.rules);
  json rows = json::array();
  for (const auto& b : ctx.svc.data.branches->list(q)) {
    auto it = own.find(b.id);
    rows.push_back({{"branch_id", b.id},
                    {"branch_name", b.name},
                    {"overridden", it == own.end() ? json::array() : overridden_names(it->second)}});
  }
  return http::response::json(200, http::json_text(rows));
}

// Writes one audit entry per rule whose value differs, and nothing for unchanged rules. A name
// missing from either side counts as null, so a branch rule that is removed logs its old value
// against null.
void audit_changes(request_context& ctx, const std::string& org_id, const std::optional<std::string>& branch_id,
                   const json& before, const json& after) {
  for (const auto& r : rule_table()) {
    json old_value = before.contains(r.name) ? before[r.name] : json(nullptr);
    json new_value = after.contains(r.name) ? after[r.name] : json(nullptr);
    if (old_value == new_value) continue;
    ctx.svc.data.staff->audit({org_id, branch_id, ctx.caller().user_id, "staff_rules", branch_id, r.name,
                               std::move(old_value), std::move(new_value)});
  }
}

void publish_rules(request_context& ctx, const std::string& org_id, const std::optional<std::string>& branch_id) {
  ctx.publish(rules_changed, {{"branch_id", http::optional(branch_id)}}, org_id, std::nullopt, staff_topic);
}

// Steps run in a set order: permission, then the field checks, then the version check, and only
// then the write, audit and event. A refused request therefore changes nothing.
http::response save_rules(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  auto body = http::read_json_object(ctx.req);
  std::optional<std::string> branch_id;
  // A missing or null branch_id edits the business rules, and that needs the right at every
  // branch.
  if (auto b = body.find("branch_id"); b != body.end() && !b->is_null()) {
    branch_id = branch_of_org(ctx, org_id, http::text(*b, "branch_id")).id;
    if (!held_at_all(ctx, org_id, "hr.rules.edit", {*branch_id})) throw http::forbidden("this needs the hr.rules.edit permission");
  } else if (!held_everywhere(ctx, org_id, "hr.rules.edit")) {
    throw http::forbidden("this needs the hr.rules.edit permission at every branch");
  }

  auto stored = ctx.svc.data.staff->rules(org_id, branch_id);
  // next starts from the stored rules, so any rule absent from the body keeps its stored value.
  auto next = stored.rules;
  for (const auto& r : rule_table()) {
    auto it = body.find(r.name);
    if (it == body.end()) continue;
    if (branch_id && r.business_only)
      throw http::api_error(422, "VALIDATION_FAILED", r.name + " is set for the whole business only",
                            {{"field", r.name}});
    auto value = checked_value(r, *it);
    // The extra permission is asked for only when the value differs from what effective_rules
    // gives for the stored row, so resending the current value passes without it.
    if (r.also_needs && value != effective_rules(stored.rules, nullptr)[r.name] &&
        !held_everywhere(ctx, org_id, *r.also_needs))
      throw http::api_error(403, "OWNER_ONLY", r.name + " needs the " + *r.also_needs + " permission",
                            {{"field", r.name}});
    next[r.name] = std::move(value);
  }
  // inherit drops a branch's own value so the business's value applies. For example, {"branch_id":
  // b, "inherit": ["x"]} erases x from next. A rule named both in the body and in inherit is
  // refused.
  if (auto inherit = body.find("inherit"); inherit != body.end() && !inherit->is_null()) {
    if (!branch_id) http::refuse_field("inherit", "only a branch inherits the business's rules");
    if (!inherit->is_array()) http::refuse_field("inherit", "inherit must be a list of rule names");
    for (const auto& n : *inherit) {
      if (!n.is_string() || !find_rule(n.get<std::string>())) http::refuse_field("inherit", "inherit names an unknown rule");
      if (body.contains(n.get<std::string>())) http::refuse_field("inherit", "a rule cannot be both set and inherited");
      next.erase(n.get<std::string>());
    }
  }
  // A business saves every rule filled in, so later default changes never move its figures.
  if (!branch_id) next = effective_rules(next, nullptr);
  // Checked against the version of the same row that is about to be written, after every field
  // check has passed.
  record::check_version(body, stored.version);
  ctx.svc.data.staff->save_rules(org_id, branch_id, next, now_text(ctx), ctx.caller().user_id);
  // For the business both sides go through effective_rules, so a default that was only implied
  // before the save is not logged as a change. A branch compares its raw own rules.
  audit_changes(ctx, org_id, branch_id, branch_id ? stored.rules : effective_rules(stored.rules, nullptr), next);
  publish_rules(ctx, org_id, branch_id);
  return http::response::json(200, http::json_text(rules_answer(ctx, org_id, branch_id)));
}

// Clears a branch's own rules by saving an empty object, which also writes a new version row. When
// the branch holds nothing already, it writes, audits and publishes nothing. It answers 204 either
// way.
http::response follow_business(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  auto branch_id = branch_of_org(ctx, org_id, ctx.param("branch_id")).id;
  if (!held_at_all(ctx, org_id, "hr.rules.edit", {branch_id})) throw http::forbidden("this needs the hr.rules.edit permission");
  auto stored = ctx.svc.data.staff->rules(org_id, branch_id);
  if (!stored.rules.empty()) {
    ctx.svc.data.staff->save_rules(org_id, branch_id, json::object(), now_text(ctx), ctx.caller().user_id);
    audit_changes(ctx, org_id, branch_id, stored.rules, json::object());
    publish_rules(ctx, org_id, branch_id);
  }
  return http::response::no_content();
}

}  // namespace

// The GET routes use staff_reader. Both writing routes need hr.rules.edit and declare
// rules_changed, and the DELETE route runs follow_business.
void add_staff_rule_routes(http::router& r) {
  using http::access;
  r.add(http::method::get, "/staff/attendance/settings", "getAttendanceRules", staff_reader(), get_rules);
  r.add(http::method::get, "/staff/attendance/settings/branches", "listBranchAttendanceRules", staff_reader(),
        list_branch_rules);
  r.add(http::method::put, "/staff/attendance/settings", "saveAttendanceRules",
        access::needs("hr.rules.edit").publishes(rules_changed), save_rules);
  r.add(http::method::del, "/staff/attendance/settings/branches/{branch_id}", "deleteBranchAttendanceRules",
        access::needs("hr.rules.edit").publishes(rules_changed), follow_business);
}

}  // namespace tavro::service
