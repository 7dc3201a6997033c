// GET /branches and /branches/{id}.

#include "app.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"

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

}  // namespace

void add_branch_routes(http::router& r) {
  r.add(http::method::get, "/branches", "listBranches", http::access::needs("branches.read"), list_branches);
  r.add(http::method::get, "/branches/{id}", "getBranch", http::access::needs("branches.read"), get_branch);
}

}  // namespace tavro::service
