// GET /orgs, /orgs/{id}, /orgs/{id}/onboarding.

#include "app.hpp"
#include "http/errors.hpp"
#include "http/paging.hpp"
#include "orgs/fields.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

json org_json(const orgs::org& o) { return record::to_json(o); }

// The organisation named in the path, if the caller may see it. Another business's id gets the same 404 as one that
// does not exist, so ids cannot be probed.
void check_org_visible(request_context& ctx, const std::string& id) {
  if (!ctx.svc.access.may_see_org(ctx.caller(), id)) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
}

http::response list_orgs(request_context& ctx) {
  auto p = http::read_paging(ctx.req, 50, 500);
  orgs::list_query q;
  q.search = ctx.req.query_value("q").value_or("");
  if (auto src = ctx.req.query_value("source"); src && !src->empty() && *src != "all") {
    if (*src != "self" && *src != "admin") throw http::invalid_field("source", "source must be all, self or admin");
    q.source = *src;
  }
  if (!ctx.caller().platform()) {
    if (!ctx.caller().org_id) return http::response::json(200, http::json_text(http::paged(json::array(), 0, p)));
    q.only_id = ctx.caller().org_id;
  }
  q.limit = p.per_page;
  q.offset = p.offset();
  auto page = ctx.svc.data.orgs->list(q);
  json rows = json::array();
  for (const auto& o : page.rows) rows.push_back(org_json(o));
  return http::response::json(200, http::json_text(http::paged(std::move(rows), page.total, p)));
}

http::response get_org(request_context& ctx) {
  const auto& id = ctx.param("id");
  check_org_visible(ctx, id);
  auto o = ctx.svc.data.orgs->find(id);
  if (!o) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
  return http::response::json(200, http::json_text(org_json(*o)));
}

http::response get_onboarding(request_context& ctx) {
  const auto& id = ctx.param("id");
  check_org_visible(ctx, id);
  auto o = ctx.svc.data.orgs->onboarding_of(id);
  if (!o) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
  json steps = json::array();
  for (const auto& s : o->steps) steps.push_back({{"key", s.key}, {"done", s.done}});
  return http::response::json(200, http::json_text(json{{"completed", o->completed}, {"steps", std::move(steps)}}));
}

}  // namespace

void add_org_routes(http::router& r) {
  r.add(http::method::get, "/orgs", "listOrgs", http::access::any_signed_in(), list_orgs);
  r.add(http::method::get, "/orgs/{id}", "getOrg", http::access::any_signed_in(), get_org);
  r.add(http::method::get, "/orgs/{id}/onboarding", "getOrgOnboarding", http::access::any_signed_in(), get_onboarding);
}

}  // namespace tavro::service
