// GET, POST /branches and GET, PATCH, DELETE /branches/{id}. Every write publishes branch.settings_changed, which
// makes open dashboards refetch their branch lists.

#include "app.hpp"
#include "branches/fields.hpp"
#include "branches/store.hpp"
#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "realtime/event_bus.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

template <class T>
json opt(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

json branch_json(const branches::branch& b) {
  return {{"id", b.id},
          {"org_id", b.org_id},
          {"kind", b.kind},
          {"name", b.name},
          {"name_translations", b.name_ar && !b.name_ar->empty() ? json{{"ar", *b.name_ar}} : json(nullptr)},
          {"address", opt(b.address)},
          {"phone", opt(b.phone)},
          {"timezone", b.timezone},
          {"is_active", b.is_active},
          {"printer_brand", opt(b.printer_brand)},
          {"printer_ip", opt(b.printer_ip)},
          {"printer_port", opt(b.printer_port)},
          {"latitude", opt(b.latitude)},
          {"longitude", opt(b.longitude)},
          {"geo_radius_meters", opt(b.geo_radius_meters)},
          {"tax_rate", opt(b.tax_rate)},
          {"tax_inclusive", opt(b.tax_inclusive)},
          {"service_charge_rate", opt(b.service_charge_rate)},
          {"service_charge_taxable", opt(b.service_charge_taxable)},
          {"old_bill_hours", b.old_bill_hours},
          {"standard_float", opt(b.standard_float)},
          {"created_at", b.created_at},
          {"updated_at", b.updated_at}};
}

bool read_bool(const http::request& req, const char* key) {
  auto v = req.query_value(key);
  if (!v || v->empty() || *v == "false" || *v == "0") return false;
  if (*v == "true" || *v == "1") return true;
  throw http::bad_request("VALIDATION_FAILED", std::string(key) + " must be true or false", {{"field", key}});
}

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
  if (who.branch_bound()) {
    // Branch staff see their own branch only; without one they see none.
    if (!who.branch_id) return http::response::json(200, "[]");
    q.only_id = who.branch_id;
  }
  json rows = json::array();
  for (const auto& b : ctx.svc.data.branches->list(q)) rows.push_back(branch_json(b));
  return http::response::json(200, http::json_text(rows));
}

http::response get_branch(request_context& ctx) {
  auto b = ctx.svc.data.branches->find(ctx.param("id"));
  const auto& who = ctx.caller();
  // Another business's branch is reported as missing, so its ids cannot be probed.
  if (!b || !ctx.svc.access.may_see_org(who, b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  if (!ctx.svc.access.may_see_branch(who, {b->id, b->org_id})) throw http::forbidden("not permitted at that branch");
  return http::response::json(200, http::json_text(branch_json(*b)));
}

// The branch named in the path, if the caller may act on it with `capability`. Another business's branch is
// reported as missing, so its ids cannot be probed.
branches::branch branch_for_write(request_context& ctx, const char* capability) {
  auto b = ctx.svc.data.branches->find(ctx.param("id"));
  const auto& who = ctx.caller();
  if (!b || !ctx.svc.access.may_see_org(who, b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  if (!ctx.svc.access.may_see_branch(who, {b->id, b->org_id}) ||
      !ctx.svc.access.holds(who, capability, {b->org_id, b->id}))
    throw http::forbidden(std::string("this needs the ") + capability + " permission");
  return *b;
}

void check_warehouse_room(request_context& ctx, const std::string& org_id) {
  auto limit = ctx.svc.config.warehouse_limit;
  if (ctx.svc.data.branches->count_warehouses(org_id) >= limit)
    throw http::conflict("WAREHOUSE_LIMIT", "the organisation has reached its warehouse limit", {{"limit", limit}});
}

void publish_change(request_context& ctx, const branches::branch& b, const char* change) {
  // Every stream of the organisation hears it: lists of all branches show this one too.
  ctx.svc.events.publish("branch.settings_changed", {{"branch_id", b.id}, {"kind", b.kind}, {"change", change}},
                         b.org_id, std::nullopt, "branches");
}

http::response create_branch(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& who = ctx.caller();
  auto org_id = body.contains("org_id") ? http::require_string(body, "org_id") : ctx.scope.org_id.value_or("");
  if (org_id.empty()) throw http::invalid_field("org_id", "choose an organisation");
  if (!ctx.svc.access.may_see_org(who, org_id)) throw http::forbidden("not a member of that organisation");
  if (!ctx.svc.access.holds(who, "branches.create", {org_id, std::nullopt}))
    throw http::forbidden("this needs the branches.create permission");

  // A retried create (same Idempotency-Key) answers the branch the first one made instead of making another.
  std::optional<std::string> key;
  if (auto k = ctx.req.header("Idempotency-Key"); k && !k->empty()) {
    if (k->size() > 200) throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
    key = std::string(*k);
    if (auto earlier = ctx.svc.data.branches->find_by_create_key(org_id, *key))
      return http::response::json(200, http::json_text(branch_json(*earlier)));
  }

  branches::branch b;
  b.id = util::new_id();
  b.org_id = org_id;
  b.timezone.clear();  // required in the body; the dialog sends its default
  branches::apply_fields(body, b);
  branches::check_fields(b);
  if (b.kind == "warehouse") check_warehouse_room(ctx, org_id);
  try {
    ctx.svc.data.branches->create(b, key);
  } catch (const db::sqlite_error&) {
    // Two retries racing on one key: the loser answers what the winner made.
    if (key)
      if (auto earlier = ctx.svc.data.branches->find_by_create_key(org_id, *key))
        return http::response::json(200, http::json_text(branch_json(*earlier)));
    throw;
  }
  auto made = ctx.svc.data.branches->find(b.id);
  publish_change(ctx, *made, "created");
  return http::response::json(201, http::json_text(branch_json(*made)));
}

http::response update_branch(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto before = branch_for_write(ctx, "branches.edit");
  auto after = before;
  branches::apply_fields(body, after);
  branches::check_fields(after);
  if (before.kind == "branch" && after.kind == "warehouse") {
    auto a = ctx.svc.data.branches->activity(before.id);
    if (a.any())
      throw http::conflict("BRANCH_STILL_SELLING", "the branch still has open tills, orders or bills, or paired devices",
                           {{"open_tills", a.open_tills}, {"open_orders", a.open_orders},
                            {"paired_devices", a.paired_devices}});
    check_warehouse_room(ctx, before.org_id);
  }
  if (!ctx.svc.data.branches->update(after)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  auto saved = ctx.svc.data.branches->find(after.id);
  if (!saved) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  publish_change(ctx, *saved, "updated");
  return http::response::json(200, http::json_text(branch_json(*saved)));
}

http::response delete_branch(request_context& ctx) {
  auto b = branch_for_write(ctx, "branches.delete");
  if (!ctx.svc.data.branches->remove(b.id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  publish_change(ctx, b, "deleted");
  return http::response::no_content();
}

}  // namespace

void add_branch_routes(http::router& r) {
  r.add(http::method::get, "/branches", "listBranches", http::access::needs("branches.read"), list_branches);
  r.add(http::method::post, "/branches", "createBranch", http::access::needs("branches.create"), create_branch);
  r.add(http::method::get, "/branches/{id}", "getBranch", http::access::needs("branches.read"), get_branch);
  r.add(http::method::patch, "/branches/{id}", "updateBranch", http::access::needs("branches.edit"), update_branch);
  r.add(http::method::del, "/branches/{id}", "deleteBranch", http::access::needs("branches.delete"), delete_branch);
}

}  // namespace tavro::service
