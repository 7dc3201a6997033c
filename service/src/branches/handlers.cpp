// GET, POST /branches and GET, PATCH, DELETE /branches/{id}. Every write publishes branch.settings_changed, which
// makes open dashboards refetch their branch lists.

#include "app.hpp"
#include "branches/fields.hpp"
#include "branches/store.hpp"
#include "calendar/business_day.hpp"
#include "orgs/store.hpp"
#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "record/record.hpp"
#include "resource.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using branches::branch;

// This name is both published by every write and declared on the write routes with publishes().
constexpr const char* changed_event = "branch.settings_changed";


// The body comes from the branch's field table through record::to_json.
http::response answer(unsigned status, const branch& b) {
  return http::response::json(status, http::json_text(record::to_json(b)));
}

// Only an empty value, "false", "0", "true" or "1" is accepted. Anything else is a 400 that names
// the key.
bool read_bool(const http::request& req, const char* key) {
  auto v = req.query_value(key);
  if (!v || v->empty() || *v == "false" || *v == "0") return false;
  if (*v == "true" || *v == "1") return true;
  throw http::bad_request("VALIDATION_FAILED", std::string(key) + " must be true or false", {{"field", key}});
}

// An explicit org_id must be visible to the caller and must carry branches.read at organisation
// level, with no branch. Without org_id, the request's scope is used instead. The list is then
// narrowed to the ids that access.reach returns for the caller.
http::response list_branches(request_context& ctx) {
  const auto& who = ctx.caller();
  branches::list_query q;
  q.include_warehouses = read_bool(ctx.req, "include_warehouses");
  auto org = ctx.req.query_value("org_id");
  if (org && !org->empty()) {
    if (!ctx.svc.access.may_see_org(who, *org)) throw http::forbidden("not a member of that organisation");
    if (!ctx.svc.access.holds(who, "branches.read", {*org, std::nullopt})) throw http::forbidden();
    q.org_id = *org;
  } else if (ctx.scope.org_id) {
    q.org_id = *ctx.scope.org_id;
  } else {
    throw http::invalid_field("org_id", "choose an organisation");
  }
  // Branch staff see the branches they work at, home and assigned alike.
  q.only_ids = ctx.svc.access.reach(who);
  json rows = json::array();
  for (const auto& b : ctx.svc.data.branches->list(q)) rows.push_back(record::to_json(b));
  return http::response::json(200, http::json_text(rows));
}

http::response get_branch(request_context& ctx) { return answer(200, ctx.loaded<branch>()); }

// A count at or above the configured limit refuses. For example, a limit of 2 with 2 warehouses
// already stored gives a 409 that reports the limit.
void check_warehouse_room(request_context& ctx, const std::string& org_id) {
  auto limit = ctx.svc.config.warehouse_limit;
  if (ctx.svc.data.branches->count_warehouses(org_id) >= limit)
    throw http::conflict("WAREHOUSE_LIMIT", "the organisation has reached its warehouse limit", {{"limit", limit}});
}

// The event goes out at organisation level with no branch and on the "branches" stream.
void publish_change(request_context& ctx, const branch& b, const char* change) {
  // Every stream of the organisation hears it: lists of all branches show this one too.
  ctx.publish(changed_event, {{"branch_id", b.id}, {"kind", b.kind}, {"change", change}}, b.org_id, std::nullopt,
              "branches");
}

// The order matters. The organisation is resolved first, then membership and the route's
// permission are checked at organisation level. After that a repeated Idempotency-Key is looked
// up, and only then is a new branch built.
http::response create_branch(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& who = ctx.caller();
  auto org_id = body.contains("org_id") ? http::require_string(body, "org_id") : ctx.scope.org_id.value_or("");
  if (org_id.empty()) throw http::invalid_field("org_id", "choose an organisation");
  if (!ctx.svc.access.may_see_org(who, org_id)) throw http::forbidden("not a member of that organisation");
  require_at(ctx, *ctx.route, {org_id, std::nullopt});

  // A retried create (same Idempotency-Key) answers the branch the first one made instead of making another.
  std::optional<std::string> key;
  if (auto k = ctx.req.header("Idempotency-Key"); k && !k->empty()) {
    // Keys over 200 characters are refused before any lookup is made.
    if (k->size() > 200) throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
    key = std::string(*k);
    if (auto earlier = ctx.svc.data.branches->find_by_create_key(org_id, *key)) return answer(200, *earlier);
  }

  branch b;
  b.id = util::new_id();
  b.org_id = org_id;
  // Clearing the time zone means a body without one fails the required-field check instead of
  // keeping a default.
  b.timezone.clear();  // required in the body; the dialog sends its default
  // A branch's day starts when the business's usually does, unless the body says otherwise.
  if (auto o = ctx.svc.data.orgs->find(org_id)) b.day_starts_at = o->day_starts_at;
  record::apply_json(body, b);
  branches::check_fields(b);
  // A new branch has no earlier day start, so its previous start is the same as its current one.
  b.previous_day_starts_at = b.day_starts_at;
  // This runs after the body is applied, so it checks the kind the body asked for.
  if (b.kind == "warehouse") check_warehouse_room(ctx, org_id);
  ctx.svc.data.branches->create(b, key);
  // The branch is read back so the response and the event carry the row as stored, not the copy in
  // memory.
  auto made = ctx.svc.data.branches->find(b.id);
  publish_change(ctx, *made, "created");
  return answer(201, *made);
}

// A new day start holds from the next business day on; the day in progress keeps the start it began with, and the
// days before keep theirs (calendar/business_day.hpp).
void moved_day_start(request_context& ctx, const branch& before, branch& after) {
  // calendar::with_day_start is given the current time at millisecond precision.
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(ctx.svc.now());
  // check_fields has already matched day_starts_at against the day-start pattern before this is
  // called.
  auto minutes = calendar::parse_day_start(after.day_starts_at);
  auto rule = before;
  rule.kind = "branch";  // a warehouse's stored setting is what it returns to
  auto next = calendar::with_day_start(calendar::rule_of(rule), *minutes, now);
  // When with_day_start gives no from time, day_starts_from is cleared.
  after.day_starts_from = next.from ? std::optional(core::to_string(*next.from)) : std::nullopt;
  after.previous_day_starts_at = calendar::day_start_text(next.previous);
}

// The version is checked before anything is applied. Fields are validated on the merged copy, and
// a day-start move is resolved against the branch as it was loaded.
http::response update_branch(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<branch>();
  record::check_version(body, before.version);
  auto after = before;
  record::apply_json(body, after);
  branches::check_fields(after);
  if (after.day_starts_at != before.day_starts_at) moved_day_start(ctx, before, after);
  // Only a change from branch to warehouse is guarded. It is refused while the branch has open
  // tills, orders, bills or paired devices, and when the warehouse limit is full.
  if (before.kind == "branch" && after.kind == "warehouse") {
    auto a = ctx.svc.data.branches->activity(before.id);
    if (a.any())
      throw http::conflict("BRANCH_STILL_SELLING", "the branch still has open tills, orders or bills, or paired devices",
                           {{"open_tills", a.open_tills}, {"open_orders", a.open_orders},
                            {"paired_devices", a.paired_devices}});
    check_warehouse_room(ctx, before.org_id);
  }
  // A false update means the row disappeared between load and write.
  if (!ctx.svc.data.branches->update(after)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  auto saved = ctx.svc.data.branches->find(after.id);
  if (!saved) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  publish_change(ctx, *saved, "updated");
  return answer(200, *saved);
}

// The event uses the record loaded before removal, since the row cannot be read again afterwards.
http::response delete_branch(request_context& ctx) {
  const auto& b = ctx.loaded<branch>();
  if (!ctx.svc.data.branches->remove(b.id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  publish_change(ctx, b, "deleted");
  return http::response::no_content();
}

}  // namespace

// The scope carries both the organisation and the branch id, so a route's permission check is made
// at that branch.
http::record_loader branch_in_path(std::string param) {
  return in_path<branch>(std::move(param),
                         {[](stores& d, const std::string& id) { return d.branches->find(id); },
                          [](const branch& b) { return auth::scope{b.org_id, b.id}; }, "BRANCH_NOT_FOUND",
                          "no such branch"});
}

// Each route names the capability it needs. The three writes also declare changed_event, which
// their handlers publish.
void add_branch_routes(http::router& r) {
  using http::access;
  r.add(http::method::get, "/branches", "listBranches", access::needs("branches.read"), list_branches);
  r.add(http::method::post, "/branches", "createBranch", access::needs("branches.create").publishes(changed_event),
        create_branch);
  r.add(http::method::get, "/branches/{id}", "getBranch", access::needs("branches.read").on(branch_in_path("id")),
        get_branch);
  r.add(http::method::patch, "/branches/{id}", "updateBranch",
        access::needs("branches.edit").on(branch_in_path("id")).publishes(changed_event), update_branch);
  r.add(http::method::del, "/branches/{id}", "deleteBranch",
        access::needs("branches.delete").on(branch_in_path("id")).publishes(changed_event), delete_branch);
}

}  // namespace tavro::service
