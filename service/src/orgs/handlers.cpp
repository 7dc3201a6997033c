// GET /orgs, GET and PATCH /orgs/{id}, GET /orgs/{id}/onboarding and its finish.

#include "app.hpp"
#include "http/errors.hpp"
#include "http/paging.hpp"
#include "orgs/fields.hpp"
#include "resource.hpp"
#include "timezones/zone_names.hpp"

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

http::response onboarding_answer(request_context& ctx, const std::string& id) {
  auto o = ctx.svc.data.orgs->onboarding_of(id);
  if (!o) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
  json steps = json::array();
  for (const auto& s : o->steps) steps.push_back({{"key", s.key}, {"done", s.done}});
  return http::response::json(200, http::json_text(json{{"completed", o->completed}, {"steps", std::move(steps)}}));
}

http::response get_onboarding(request_context& ctx) {
  const auto& id = ctx.param("id");
  check_org_visible(ctx, id);
  return onboarding_answer(ctx, id);
}

// The owner is done with the wizard, whatever steps are still open: it no longer opens by itself.
http::response finish_onboarding(request_context& ctx) {
  const auto& o = ctx.loaded<orgs::org>();
  ctx.svc.data.orgs->complete_onboarding(o.id);
  return onboarding_answer(ctx, o.id);
}

constexpr const char* changed_event = "org.settings_changed";

// The business's own settings: its name, time zone and the default start of its branches' business day. The zone
// and day start apply to "All branches" at once; a branch keeps its own day start.
http::response update_org(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<orgs::org>();
  record::check_version(body, before.version);
  auto after = before;
  record::apply_json(body, after);
  record::check(after);
  if (!timezones::is_known(after.timezone)) http::refuse_field("timezone", "timezone must be a known IANA zone name");
  if (!ctx.svc.data.orgs->update(after)) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
  auto saved = ctx.svc.data.orgs->find(after.id);
  ctx.publish(changed_event, {{"org_id", saved->id}}, saved->id, std::nullopt, "orgs");
  return http::response::json(200, http::json_text(org_json(*saved)));
}

// An organisation, checked at itself; another business's answers 404.
http::record_loader org_in_path(std::string param) {
  return in_path<orgs::org>(std::move(param), {[](stores& d, const std::string& id) { return d.orgs->find(id); },
                                               [](const orgs::org& o) { return auth::scope{o.id, std::nullopt}; },
                                               "ORG_NOT_FOUND", "no such organisation"});
}

}  // namespace

void add_org_routes(http::router& r) {
  r.add(http::method::get, "/orgs", "listOrgs", http::access::any_signed_in(), list_orgs);
  r.add(http::method::get, "/orgs/{id}", "getOrg", http::access::any_signed_in(), get_org);
  r.add(http::method::patch, "/orgs/{id}", "updateOrg",
        http::access::needs("org.settings.edit").on(org_in_path("id")).publishes(changed_event), update_org);
  r.add(http::method::get, "/orgs/{id}/onboarding", "getOrgOnboarding", http::access::any_signed_in(), get_onboarding);
  r.add(http::method::post, "/orgs/{id}/onboarding/finish", "finishOrgOnboarding",
        http::access::needs("org.settings.edit").on(org_in_path("id")).writes(), finish_onboarding);
}

}  // namespace tavro::service
