/*
 * Builds the loaders menu routes use to fetch a category, item, size, add-on group or add-on named
 * in the path, plus helpers every menu handler shares. Each loader runs the same sequence: look
 * the record up, work out its organisation, report it missing unless the caller may see that
 * organisation, check the route's keys at organisation level, then place the record in
 * `ctx.record` for the handler. The other helpers pick and check the organisation a list or create
 * acts on, read the Idempotency-Key, publish change events and shape translation JSON.
 */
#include "menu/loaders.hpp"

#include "app.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace tavro::service::menu {

namespace {

// The menu belongs to the organisation, not to a branch: a record is checked at its organisation (the key held at
// some branch of it), and one of another business is reported missing.
template <class T>
http::record_loader org_record(std::string param, std::function<std::optional<T>(stores&, const std::string&)> find,
                               std::function<std::string(stores&, const T&)> org_of, std::string code,
                               std::string text) {
  // The lambda holds its own copies of the parameter name, lookups and error text. A missing
  // record, an empty organisation and an organisation the caller cannot see all raise the same
  // not_found, so the answer does not show whether the record exists in another business. The key
  // check runs only after that, and the record is moved into the context only once both checks
  // pass.
  return [=](request_context& ctx, const http::access& needs) {
    auto r = find(ctx.svc.data, ctx.param(param));
    // `org_of` is called only when the record was found; otherwise the organisation is left empty,
    // which the next line treats as missing.
    std::string org = r ? org_of(ctx.svc.data, *r) : std::string();
    if (!r || org.empty() || !ctx.svc.access.may_see_org(ctx.caller(), org)) throw http::not_found(code, text);
    require_at(ctx, needs, {org, std::nullopt});
    ctx.record = std::move(*r);
  };
}

}  // namespace

http::record_loader item_in_path(std::string param) {
  return org_record<item>(
      std::move(param), [](stores& d, const std::string& id) { return d.menu->find_item(id); },
      [](stores&, const item& i) { return i.org_id; }, "MENU_ITEM_NOT_FOUND", "no such menu item");
}

http::record_loader category_in_path(std::string param) {
  return org_record<category>(
      std::move(param), [](stores& d, const std::string& id) { return d.menu->find_category(id); },
      [](stores&, const category& c) { return c.org_id; }, "CATEGORY_NOT_FOUND", "no such category");
}

http::record_loader size_in_path(std::string param) {
  return org_record<size>(
      std::move(param), [](stores& d, const std::string& id) { return d.menu->find_size(id); },
      [](stores& d, const size& z) {
        // A size has no organisation of its own, so it takes its item's. `find_item` skips removed
        // items, so a size whose item was removed gets an empty organisation and is reported as
        // SIZE_NOT_FOUND.
        auto i = d.menu->find_item(z.menu_item_id);
        return i ? i->org_id : std::string();
      },
      "SIZE_NOT_FOUND", "no such size");
}

http::record_loader group_in_path(std::string param) {
  return org_record<group>(
      std::move(param), [](stores& d, const std::string& id) { return d.menu->find_group(id); },
      [](stores&, const group& g) { return g.org_id; }, "MODIFIER_GROUP_NOT_FOUND", "no such modifier group");
}

http::record_loader option_in_path(std::string param) {
  return org_record<option>(
      std::move(param), [](stores& d, const std::string& id) { return d.menu->find_option(id); },
      [](stores&, const option& o) { return o.org_id; }, "MODIFIER_OPTION_NOT_FOUND", "no such add-on");
}

std::string org_for(request_context& ctx, const std::optional<std::string>& given) {
  // A non-empty `given` value wins; an absent or empty one falls back to the scope. For example,
  // `org_id=""` with scope organisation "o1" gives "o1".
  std::string org = given && !given->empty() ? *given : ctx.scope.org_id.value_or("");
  // Checks run in this order: no organisation is a field error, a non-member gets forbidden rather
  // than the loaders' not_found, and only then are the route's keys checked at organisation level.
  if (org.empty()) throw http::invalid_field("org_id", "choose an organisation");
  if (!ctx.svc.access.may_see_org(ctx.caller(), org)) throw http::forbidden("not a member of that organisation");
  require_at(ctx, *ctx.route, {org, std::nullopt});
  return org;
}

std::string org_in_query(request_context& ctx) { return org_for(ctx, ctx.req.query_value("org_id")); }

bool sees_costs(request_context& ctx, const std::string& org_id) {
  // Seeing costs depends on holding "recipes.read" for the whole organisation, with no branch.
  return ctx.svc.access.holds(ctx.caller(), "recipes.read", {org_id, std::nullopt});
}

std::optional<std::string> create_key(request_context& ctx) {
  auto k = ctx.req.header("Idempotency-Key");
  // An empty header counts as no key.
  if (!k || k->empty()) return std::nullopt;
  // Keys longer than 200 characters are refused rather than shortened.
  if (k->size() > 200)
    throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
  return std::string(*k);
}

void publish_change(request_context& ctx, const std::string& org_id, const char* what, const std::string& id,
                    const char* change) {
  // The payload carries the kind of record, its id and the kind of change, and is sent under the
  // record's organisation.
  ctx.publish(changed_event, {{"what", what}, {"id", id}, {"change", change}}, org_id, std::nullopt, "menu");
}

ingredient_map ingredients_of(request_context& ctx, const std::string& org_id) {
  return ctx.svc.data.menu->ingredients(org_id);
}

nlohmann::json translations(const std::optional<std::string>& ar) {
  // Empty Arabic text becomes null, the same as no text, never `{"ar": ""}`.
  if (!ar || ar->empty()) return nullptr;
  return {{"ar", *ar}};
}

}  // namespace tavro::service::menu
