/*
 * Shared helpers for the staff routes: the access rule for reading staff, the organisation in
 * scope, capability checks over sets of branches, and the organisation's business day. The branch
 * checks join the caller's reach, where no reach means no branch limit, with a per-branch holds
 * test. held_everywhere builds on held_at_all with every branch of the organisation, except for
 * platform users and owners, who are asked once at organisation level.
 */
#include "staff/common.hpp"

#include <algorithm>
#include <chrono>
#include <variant>

#include <date/date.h>

#include "branches/store.hpp"
#include "calendar/business_day.hpp"
#include "http/errors.hpp"
#include "orgs/store.hpp"
#include "tavro/core/calendar.hpp"

namespace tavro::service::staff {

// Passes on hr.staff.read or on any of the other HR capabilities listed.
http::access staff_reader() {
  return http::access::needs_any("hr.staff.read", {"hr.staff.create", "hr.staff.edit", "hr.schedule.read",
                                                   "hr.attendance.read", "hr.payroll.read", "hr.rules.view",
                                                   "hr.rules.edit"});
}

std::string org_in_scope(request_context& ctx) {
  // With no organisation in scope the request is refused as a field error on org_id.
  if (!ctx.scope.org_id) throw http::invalid_field("org_id", "choose an organisation");
  return *ctx.scope.org_id;
}

// True only when every branch is within the caller's reach and grants the capability there; an
// empty list answers false.
bool held_at_all(request_context& ctx, const std::string& org_id, const std::string& capability,
                 const std::vector<std::string>& branch_ids) {
  if (branch_ids.empty()) return false;
  auto reach = ctx.svc.access.reach(ctx.caller());
  for (const auto& b : branch_ids) {
    if (reach && std::find(reach->begin(), reach->end(), b) == reach->end()) return false;
    if (!ctx.svc.access.holds(ctx.caller(), capability, {org_id, b})) return false;
  }
  return true;
}

// True when some branch within reach grants the capability; branches out of reach are skipped, and
// an empty list answers false.
bool held_at_any(request_context& ctx, const std::string& org_id, const std::string& capability,
                 const std::vector<std::string>& branch_ids) {
  auto reach = ctx.svc.access.reach(ctx.caller());
  for (const auto& b : branch_ids) {
    if (reach && std::find(reach->begin(), reach->end(), b) == reach->end()) continue;
    if (ctx.svc.access.holds(ctx.caller(), capability, {org_id, b})) return true;
  }
  return false;
}

std::vector<std::string> org_branch_ids(request_context& ctx, const std::string& org_id) {
  branches::list_query q;
  q.org_id = org_id;
  std::vector<std::string> out;
  for (const auto& b : ctx.svc.data.branches->list(q)) out.push_back(b.id);
  return out;
}

// Platform users and owners are asked once with no branch; anyone else needs the capability at
// every branch, so an organisation with no branches answers false for them.
bool held_everywhere(request_context& ctx, const std::string& org_id, const std::string& capability) {
  if (ctx.caller().platform() || ctx.caller().owner())
    return ctx.svc.access.holds(ctx.caller(), capability, {org_id, std::nullopt});
  auto all = org_branch_ids(ctx, org_id);
  return held_at_all(ctx, org_id, capability, all);
}

day_pair business_today(request_context& ctx, const std::string& org_id) {
  // The organisation's "All branches" day: its zone and default day start, as every "today" of the service.
  auto o = ctx.svc.data.orgs->find(org_id);
  if (!o) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(ctx.svc.now());
  auto today = calendar::business_day_at(calendar::rule_of(*o), core::instant{now.time_since_epoch()}).date;
  // Yesterday is today's day number minus one, so month and year ends carry over.
  auto yesterday = core::day_from_epoch_days(core::days_since_epoch(today) - 1);
  return {core::to_string(today), core::to_string(yesterday)};
}

std::string now_text(request_context& ctx) {
  // The time is cut to milliseconds, so %T prints them: the text ends like "12:30:05.250Z".
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(ctx.svc.now());
  return date::format("%FT%TZ", now);
}

}  // namespace tavro::service::staff
