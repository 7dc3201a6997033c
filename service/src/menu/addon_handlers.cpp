// Recipes of sizes and add-ons, the add-on groups and their add-ons, what a branch changes about a size or an add-on,
// and item pictures. Every write publishes menu.changed.

#include <tavro/core/units.hpp>

#include <algorithm>
#include <set>

#include "app.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "menu/costing.hpp"
#include "menu/fields.hpp"
#include "menu/handlers.hpp"
#include "menu/loaders.hpp"
#include "menu/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::menu {

namespace {

using nlohmann::json;

// Every JSON answer in this file goes through here, so each body is serialised by http::json_text.
http::response answer(unsigned status, const json& body) { return http::response::json(status, http::json_text(body)); }

// ---- recipes ------------------------------------------------------------------------------------

// Lines as sent (each {ingredient_id, quantity, unit}); the ingredient must be the organisation's, the unit one of
// the five, the quantity 0 or more. Lines of quantity 0 are dropped. The drawn quantity is stored beside the typed one.
std::vector<recipe_line> read_lines(const json& list, const ingredient_map& ingredients, const std::string& owner) {
  // An absent "lines" key reaches here as null and is refused like any other non-list. The
  // 100-line limit counts lines before zero-quantity ones are dropped.
  if (!list.is_array()) http::refuse_field("lines", "lines must be a list");
  if (list.size() > 100) http::refuse_field("lines", "a recipe has at most 100 lines");
  std::vector<recipe_line> out;
  std::int64_t pos = 0;
  for (const auto& l : list) {
    if (!l.is_object()) http::refuse_field("lines", "each line must be an object");
    recipe_line r;
    r.id = util::new_id();
    r.owner_id = owner;
    r.ingredient_id = http::text(l.value("ingredient_id", json(nullptr)), "ingredient_id");
    auto ing = ingredients.find(r.ingredient_id);
    if (ing == ingredients.end()) http::refuse_field("ingredient_id", "ingredient_id must name an ingredient of the organisation");
    // A line that leaves out the unit, or sends null, is read in the ingredient's own unit.
    auto unit_text = l.contains("unit") && !l["unit"].is_null() ? http::text(l["unit"], "unit") : ing->second.unit;
    auto u = core::read_unit(unit_text);
    if (!u) http::refuse_field("unit", "unit must be one of g, kg, ml, l, pcs");
    r.unit = std::string(u->code);
    auto q = http::optional_number(l.value("quantity", json(nullptr)), "quantity");
    // The negated `>= 0` test also refuses NaN, which fails every comparison.
    if (!q || !(*q >= 0) || *q > 1e9) http::refuse_field("quantity", "quantity must be 0 or more");
    // Zero lines are skipped before pos is used, so the sort values of the kept lines stay 0, 1, 2
    // with no gaps.
    if (*q == 0) continue;
    r.usable_quantity = *q;
    r.quantity = drawn_quantity(r.usable_quantity, r.unit, ing->second);
    r.sort = pos++;
    out.push_back(std::move(r));
  }
  return out;
}

// The ingredient id is sent under two keys, and the drawn figure under both "quantity" and
// "quantity_used". The name is null when the ingredient is no longer in the map. line_cost appears
// only for callers who see costs.
json line_json(const recipe_line& l, const ingredient_map& ingredients, bool costs) {
  auto f = figures_of(l, ingredients);
  auto ing = ingredients.find(l.ingredient_id);
  json row = {{"id", l.id},
              {"org_ingredient_id", l.ingredient_id},
              {"ingredient_id", l.ingredient_id},
              {"ingredient_name", ing == ingredients.end() ? json(nullptr) : json(ing->second.name)},
              {"unit", l.unit},
              {"usable_quantity", l.usable_quantity},
              {"quantity", http::optional(f.drawn)},
              {"quantity_used", http::optional(f.drawn)}};
  if (costs) row["line_cost"] = http::optional(f.cost);
  return row;
}

// Replaces the size's recipe whole with the lines read, then reads them back from the store, so
// the answer shows what was kept (zero lines dropped, drawn figures filled in). The cost total and
// cost_missing are added only for callers who see costs.
http::response put_size_recipe(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& z = ctx.loaded<size>();
  auto i = ctx.svc.data.menu->find_item(z.menu_item_id);
  auto ingredients = ingredients_of(ctx, i->org_id);
  auto lines = read_lines(body.contains("lines") ? body["lines"] : json(nullptr), ingredients, z.id);
  ctx.svc.data.menu->replace_lines(z.id, false, lines);
  publish_change(ctx, i->org_id, "item", i->id, "recipe");
  bool costs = sees_costs(ctx, i->org_id);
  json rows = json::array();
  for (const auto& l : ctx.svc.data.menu->lines_of({z.id}, false)) rows.push_back(line_json(l, ingredients, costs));
  json out = {{"size_id", z.id}, {"lines", rows}};
  if (costs) {
    auto stored = ctx.svc.data.menu->lines_of({z.id}, false);
    auto c = cost_of(stored, ingredients);
    out["cost"] = c.cost;
    out["cost_missing"] = c.cost_missing;
  }
  return answer(200, out);
}

// ---- add-ons ------------------------------------------------------------------------------------

json option_json(const option& o, const group& g) {
  // When the group has no legacy add-on type, the group's name is sent as the type.
  // "default_price" and "price" both carry the option's own price.
  return {{"id", o.id},
          {"group_id", o.group_id},
          {"name", o.name},
          {"name_translations", translations(o.name_ar)},
          {"addon_type", g.legacy_addon_type ? json(*g.legacy_addon_type) : json(g.name)},
          {"default_price", o.price},
          {"price", o.price},
          {"is_active", o.is_active},
          {"sort", o.sort}};
}

// The groups are moved into the map, keyed by id, for lookups by an option's group_id.
std::map<std::string, group> groups_by_id(stores& d, const std::string& org) {
  std::map<std::string, group> out;
  for (auto& g : d.menu->groups(org)) out.emplace(g.id, std::move(g));
  return out;
}

// Each group carries its options nested in it, in the order the store lists them. Options are
// matched by scanning the whole option list once per group.
http::response list_groups(request_context& ctx) {
  auto org = org_in_query(ctx);
  auto& d = ctx.svc.data;
  auto groups = d.menu->groups(org);
  auto opts = d.menu->options(org);
  json rows = json::array();
  for (const auto& g : groups) {
    json options = json::array();
    for (const auto& o : opts)
      if (o.group_id == g.id) options.push_back(option_json(o, g));
    rows.push_back({{"id", g.id},
                    {"name", g.name},
                    {"name_translations", translations(g.name_ar)},
                    {"legacy_addon_type", http::optional(g.legacy_addon_type)},
                    {"min_select", g.min_select},
                    {"max_select", http::optional(g.max_select)},
                    {"sort", g.sort},
                    {"is_active", g.is_active},
                    {"options", std::move(options)}});
  }
  return answer(200, rows);
}

// The add-ons of the groups that stand for an add-on type.
http::response list_addons(request_context& ctx) {
  auto org = org_in_query(ctx);
  auto groups = groups_by_id(ctx.svc.data, org);
  json rows = json::array();
  for (const auto& o : ctx.svc.data.menu->options(org)) {
    const auto& g = groups.at(o.group_id);
    if (g.legacy_addon_type) rows.push_back(option_json(o, g));
  }
  return answer(200, rows);
}

// All recipe lines of the organisation's options come from one store call and are grouped by
// owner. Because operator[] creates an empty list for an option without lines, that option gets
// cost_of over no lines and has_recipe false.
http::response list_addon_costs(request_context& ctx) {
  auto org = org_in_query(ctx);
  auto& d = ctx.svc.data;
  auto groups = groups_by_id(d, org);
  auto opts = d.menu->options(org);
  std::vector<std::string> ids;
  for (const auto& o : opts) ids.push_back(o.id);
  auto lines = d.menu->lines_of(ids, true);
  auto ingredients = ingredients_of(ctx, org);
  std::map<std::string, std::vector<recipe_line>> by_option;
  for (auto& l : lines) by_option[l.owner_id].push_back(std::move(l));
  json rows = json::array();
  for (const auto& o : opts) {
    if (!groups.at(o.group_id).legacy_addon_type) continue;
    auto c = cost_of(by_option[o.id], ingredients);
    rows.push_back({{"addon_item_id", o.id}, {"cost", c.cost}, {"price", o.price}, {"cost_missing", c.cost_missing},
                    {"has_recipe", !by_option[o.id].empty()}});
  }
  return answer(200, rows);
}

// The lines are read once and used both for the rows and for the cost total.
http::response get_addon_recipe(request_context& ctx) {
  const auto& o = ctx.loaded<option>();
  auto ingredients = ingredients_of(ctx, o.org_id);
  bool costs = sees_costs(ctx, o.org_id);
  json rows = json::array();
  auto lines = ctx.svc.data.menu->lines_of({o.id}, true);
  for (const auto& l : lines) rows.push_back(line_json(l, ingredients, costs));
  json out = {{"addon_item_id", o.id}, {"lines", rows}};
  if (costs) {
    auto c = cost_of(lines, ingredients);
    out["cost"] = c.cost;
    out["cost_missing"] = c.cost_missing;
  }
  return answer(200, out);
}

// Only keys present in the body are applied, so an update keeps whatever it omits. A null
// name_translations clears the Arabic name, while an object without "ar" leaves it unchanged. A
// null price is refused. The name checks run after the fields are applied, so a create without a
// name fails.
void read_option_fields(const json& body, option& o) {
  if (body.contains("name")) o.name = http::text(body["name"], "name");
  if (auto t = body.find("name_translations"); t != body.end()) {
    if (t->is_null()) o.name_ar.reset();
    else if (!t->is_object()) http::refuse_field("name_translations", "name_translations must be an object");
    else if (t->contains("ar")) o.name_ar = http::optional_text((*t)["ar"], "name_translations");
  }
  if (body.contains("price")) {
    auto p = http::optional_whole(body["price"], "price");
    if (!p || *p < 0) http::refuse_field("price", "price must be 0 or more piastres");
    o.price = *p;
  }
  if (body.contains("is_active")) o.is_active = http::flag(body["is_active"], "is_active");
  if (o.name.empty()) http::refuse_field("name", "name is required");
  http::check_chars(o.name, "name", 120);
  http::check_chars(o.name_ar, "name_translations", 120);
}

http::response create_option(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& g = ctx.loaded<group>();
  // When the request carries a key and the organisation already has an option made with it, that
  // option is returned with 200 and the body is ignored, so a repeated create makes no second
  // option.
  auto key = create_key(ctx);
  if (key)
    if (auto earlier = ctx.svc.data.menu->find_option_by_key(g.org_id, *key)) return answer(200, option_json(*earlier, g));
  option o;
  o.id = util::new_id();
  o.group_id = g.id;
  o.org_id = g.org_id;
  read_option_fields(body, o);
  ctx.svc.data.menu->create_option(o, key);
  publish_change(ctx, g.org_id, "addon", o.id, "created");
  // Answers with the option as stored, read back by id, and with 201.
  return answer(201, option_json(*ctx.svc.data.menu->find_option(o.id), g));
}

http::response update_option(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  // Works on a copy of the loaded option, so a refusal in read_option_fields leaves nothing
  // half-changed.
  auto o = ctx.loaded<option>();
  read_option_fields(body, o);
  ctx.svc.data.menu->update_option(o);
  publish_change(ctx, o.org_id, "addon", o.id, "updated");
  return answer(200, option_json(*ctx.svc.data.menu->find_option(o.id), *ctx.svc.data.menu->find_group(o.group_id)));
}

http::response delete_option(request_context& ctx) {
  const auto& o = ctx.loaded<option>();
  (void)ctx.svc.data.menu->remove_or_retire_option(o.id);
  publish_change(ctx, o.org_id, "addon", o.id, "deleted");
  return http::response::no_content();
}

// The body is the bare list of lines.
http::response put_option_recipe(request_context& ctx) {
  // Accepts either the bare list or an object holding "lines". An empty body becomes null, which
  // read_lines refuses. Unlike the size recipe, the answer is the bare list of rows, with no cost
  // total.
  json body = ctx.req.body.empty() ? json() : json::parse(ctx.req.body, nullptr, false);
  if (body.is_discarded()) throw http::bad_request("INVALID_JSON", "the body is not JSON");
  if (body.is_object() && body.contains("lines")) body = body["lines"];
  const auto& o = ctx.loaded<option>();
  auto ingredients = ingredients_of(ctx, o.org_id);
  auto lines = read_lines(body, ingredients, o.id);
  ctx.svc.data.menu->replace_lines(o.id, true, lines);
  publish_change(ctx, o.org_id, "addon", o.id, "recipe");
  bool costs = sees_costs(ctx, o.org_id);
  json rows = json::array();
  for (const auto& l : ctx.svc.data.menu->lines_of({o.id}, true)) rows.push_back(line_json(l, ingredients, costs));
  return answer(200, rows);
}

// The groups an item offers, replaced whole: each group the organisation's, each included add-on one of the group's.
http::response put_item_groups(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& i = ctx.loaded<item>();
  auto& d = ctx.svc.data;
  auto list = body.find("groups");
  if (list == body.end() || !list->is_array()) http::refuse_field("groups", "groups must be a list");
  auto groups = groups_by_id(d, i.org_id);
  auto opts = d.menu->options(i.org_id);
  std::vector<attachment> out;
  std::set<std::string> seen;
  std::int64_t pos = 0;
  for (const auto& g : *list) {
    if (!g.is_object()) http::refuse_field("groups", "each group must be an object");
    attachment a;
    a.group_id = http::text(g.value("group_id", json(nullptr)), "group_id");
    if (!groups.contains(a.group_id)) http::refuse_field("group_id", "group_id must name a group of the organisation");
    if (!seen.insert(a.group_id).second) http::refuse_field("group_id", "a group is named twice");
    // A group without a sort gets its place in the list. pos advances for every group, so
    // [{"sort": 5}, {}] gives sorts 5 and 1.
    a.sort = http::optional_whole(g.value("sort", json(nullptr)), "sort").value_or(pos);
    ++pos;
    // An absent or null included_option_ids stays unset, and it is answered as null.
    if (auto inc = g.find("included_option_ids"); inc != g.end() && !inc->is_null()) {
      if (!inc->is_array()) http::refuse_field("included_option_ids", "included_option_ids must be a list");
      std::vector<std::string> ids;
      for (const auto& v : *inc) {
        auto id = http::text(v, "included_option_ids");
        bool ok = std::ranges::any_of(opts, [&](const option& o) { return o.id == id && o.group_id == a.group_id; });
        if (!ok) http::refuse_field("included_option_ids", "each included option must belong to its group");
        ids.push_back(id);
      }
      a.included_option_ids = std::move(ids);
    }
    out.push_back(std::move(a));
  }
  d.menu->replace_attachments(i.id, out);
  publish_change(ctx, i.org_id, "item", i.id, "addons");
  json rows = json::array();
  for (const auto& a : d.menu->attachments(i.id))
    rows.push_back({{"group_id", a.group_id}, {"sort", a.sort}, {"included_option_ids", http::optional(a.included_option_ids)}});
  return answer(200, {{"groups", rows}});
}

// ---- branch overrides ---------------------------------------------------------------------------

// The branch named in the query, which the caller must work at and hold `key` at.
branches::branch branch_for(request_context& ctx, const std::string& branch_id, const char* key) {
  auto b = ctx.svc.data.branches->find(branch_id);
  if (!b || !ctx.svc.access.may_see_org(ctx.caller(), b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  if (!within_reach(ctx, b->id)) throw http::forbidden("not permitted at that branch");
  if (!ctx.svc.access.holds(ctx.caller(), key, {b->org_id, b->id}))
    throw http::forbidden(std::string("this needs the ") + key + " permission");
  return *b;
}

// A non-empty branch_id in the query wins; an empty one falls back to the scope's branch, and with
// neither the request is refused.
std::string branch_in_query(request_context& ctx) {
  auto b = ctx.req.query_value("branch_id");
  if (b && !b->empty()) return *b;
  if (ctx.scope.branch_id) return *ctx.scope.branch_id;
  throw http::invalid_field("branch_id", "choose a branch");
}

// Overrides whose size can no longer be found are skipped. Because only hiding is stored, a row
// without an is_available value is reported as available.
http::response list_item_overrides(request_context& ctx) {
  auto b = branch_for(ctx, branch_in_query(ctx), "menu.items.read");
  auto& d = ctx.svc.data;
  auto rows = d.menu->overrides(b.id, "menu_item_size");
  json out = json::array();
  for (const auto& o : rows) {
    auto z = d.menu->find_size(o.key.target_id);
    if (!z) continue;
    out.push_back({{"menu_item_id", z->menu_item_id}, {"size_id", z->id}, {"channel", o.key.channel},
                   {"is_available", o.is_available.value_or(true)}, {"price_override", http::optional(o.price)}});
  }
  return answer(200, out);
}

http::response list_addon_overrides(request_context& ctx) {
  auto b = branch_for(ctx, branch_in_query(ctx), "menu.addons.read");
  json out = json::array();
  for (const auto& o : ctx.svc.data.menu->overrides(b.id, "modifier_option"))
    out.push_back({{"addon_item_id", o.key.target_id}, {"channel", o.key.channel},
                   {"is_available", o.is_available.value_or(true)}, {"price_override", http::optional(o.price)}});
  return answer(200, out);
}

// Reads the key, checks the branch (a selling branch the caller works at) and that the target is of its business.
override_key read_key(request_context& ctx, const json& body) {
  override_key k;
  if (body.contains("scope")) k.scope = http::one_of(body["scope"], "scope", {"branch"});
  k.branch_id = http::text(body.value("branch_id", json(nullptr)), "branch_id");
  if (auto ch = body.find("channel"); ch != body.end() && !ch->is_null()) {
    k.channel = http::one_of(*ch, "channel", {"all", "dine_in", "takeaway", "delivery"});
  }
  k.target_type = http::one_of(body.value("target_type", json(nullptr)), "target_type", {"menu_item_size", "modifier_option"});
  k.target_id = http::text(body.value("target_id", json(nullptr)), "target_id");
  const char* key = k.target_type == "menu_item_size" ? "menu.items.edit" : "menu.addons.edit";
  auto b = ctx.svc.data.branches->find(k.branch_id);
  if (!b || !ctx.svc.access.may_see_org(ctx.caller(), b->org_id)) throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  if (!within_reach(ctx, b->id)) throw http::forbidden("not permitted at that branch");
  bool held = ctx.svc.access.holds(ctx.caller(), key, {b->org_id, b->id}) ||
              (k.target_type == "modifier_option" && ctx.svc.access.holds(ctx.caller(), "menu.items.edit", {b->org_id, b->id}));
  if (!held) throw http::forbidden(std::string("this needs the ") + key + " permission");
  if (b->kind == "warehouse")
    throw http::api_error(422, "WAREHOUSE_CANNOT_SELL", "a warehouse does not sell, so it has no menu", {{"field", "branch_id"}});
  // org stays empty when the target does not exist, so a missing target and a target of another
  // business both fail the comparison below and get the same refusal.
  std::string org;
  if (k.target_type == "menu_item_size") {
    auto z = ctx.svc.data.menu->find_size(k.target_id);
    auto i = z ? ctx.svc.data.menu->find_item(z->menu_item_id) : std::nullopt;
    if (i) org = i->org_id;
  } else if (auto o = ctx.svc.data.menu->find_option(k.target_id)) {
    org = o->org_id;
  }
  if (org != b->org_id) http::refuse_field("target_id", "target_id must name a size or add-on of the branch's business");
  return k;
}

// The override is replaced whole: a field the body omits is absent afterwards. {"price": null,
// "is_available": true} leaves nothing to store, so the row is deleted, and so is a previously set
// price when the body sends only "is_available": true.
http::response put_override(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  price_override o;
  o.key = read_key(ctx, body);
  if (body.contains("price")) {
    o.price = http::optional_whole(body["price"], "price");
    if (o.price && *o.price < 0) http::refuse_field("price", "price must be 0 or more piastres");
  }
  if (body.contains("is_available")) {
    o.is_available = http::optional_flag(body["is_available"], "is_available");
    // Available is the default; only hiding is stored.
    if (o.is_available && *o.is_available) o.is_available.reset();
  }
  // read_key has already confirmed that the branch exists, so this second lookup is only for its
  // organisation.
  auto org = ctx.svc.data.branches->find(o.key.branch_id)->org_id;
  if (!o.price && !o.is_available) ctx.svc.data.menu->delete_override(o.key);
  else ctx.svc.data.menu->put_override(o);
  publish_change(ctx, org, "override", o.key.target_id, "updated");
  // Since only hiding is stored, is_available is answered as false or null, never as true.
  return answer(200, {{"scope", o.key.scope}, {"branch_id", o.key.branch_id}, {"channel", o.key.channel},
                      {"target_type", o.key.target_type}, {"target_id", o.key.target_id},
                      {"price", http::optional(o.price)}, {"is_available", o.is_available ? json(false) : json(nullptr)}});
}

// Runs the same branch, permission and target checks as put_override before deleting.
http::response delete_override(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto k = read_key(ctx, body);
  ctx.svc.data.menu->delete_override(k);
  publish_change(ctx, ctx.svc.data.branches->find(k.branch_id)->org_id, "override", k.target_id, "deleted");
  return http::response::no_content();
}

// ---- pictures -----------------------------------------------------------------------------------

constexpr std::size_t max_picture_bytes = 5 * 1024 * 1024;

// The picture's type from its first bytes; what the sender claims is not trusted.
std::optional<std::pair<std::string, std::string>> sniff(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return {{"image/png", "png"}};
  if (b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return {{"image/jpeg", "jpg"}};
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return {{"image/webp", "webp"}};
  return std::nullopt;
}

// The bytes of the multipart/form-data field `field`.
std::optional<std::string_view> form_field(const http::request& req, std::string_view field) {
  auto type = req.header("Content-Type").value_or("");
  auto at = type.find("boundary=");
  if (type.find("multipart/form-data") == std::string::npos || at == std::string::npos) return std::nullopt;
  std::string boundary = type.substr(at + 9);
  if (auto semi = boundary.find(';'); semi != std::string::npos) boundary.resize(semi);
  if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') boundary = boundary.substr(1, boundary.size() - 2);
  if (boundary.empty() || boundary.size() > 200) return std::nullopt;
  std::string_view body = req.body;
  std::string delim = "--" + boundary;
  std::size_t pos = body.find(delim);
  while (pos != std::string_view::npos) {
    std::size_t head = pos + delim.size();
    // "--" straight after a delimiter marks the closing one, so the walk stops there.
    if (body.substr(head, 2) == "--") break;
    std::size_t head_end = body.find("\r\n\r\n", head);
    if (head_end == std::string_view::npos) break;
    auto headers = body.substr(head, head_end - head);
    std::size_t data = head_end + 4;
    std::size_t next = body.find("\r\n" + delim, data);
    if (next == std::string_view::npos) break;
    std::string want = "name=\"" + std::string(field) + "\"";
    if (headers.find(want) != std::string_view::npos) return body.substr(data, next - data);
    // Skips the CRLF, so pos lands on the next delimiter itself.
    pos = next + 2;
  }
  return std::nullopt;
}

http::response upload_item_picture(request_context& ctx) {
  const auto& i = ctx.loaded<item>();
  auto bytes = form_field(ctx.req, "image");
  if (!bytes || bytes->empty()) http::refuse_field("image", "send the picture as the form field image");
  // The limit is 5 × 1024 × 1024 = 5,242,880 bytes. The type is read from the bytes only after the
  // size check.
  if (bytes->size() > max_picture_bytes)
    throw http::api_error(422, "FILE_TOO_LARGE", "the picture is larger than 5 MB", {{"field", "image"}, {"max", 5}});
  auto kind = sniff(*bytes);
  if (!kind) throw http::api_error(422, "UNSUPPORTED_IMAGE", "the picture must be PNG, JPEG or WebP", {{"field", "image"}});
  upload u{util::new_id(), i.org_id, kind->first, std::string(*bytes)};
  ctx.svc.data.menu->save_upload(u);
  auto after = i;
  // The item's picture path is the upload's new id plus the sniffed extension, such as
  // /public/media/<id>.png. The result of the item update is not looked at.
  after.image_url = "/public/media/" + u.id + "." + kind->second;
  (void)ctx.svc.data.menu->update_item(after);
  publish_change(ctx, i.org_id, "item", i.id, "updated");
  return answer(201, {{"image_url", *after.image_url}});
}

// Only the part before the first dot is looked up, so the extension does not matter; a name with
// no dot is looked up whole. nosniff makes browsers keep the stored type, and the long immutable
// caching matches every upload getting a new id.
http::response get_media(request_context& ctx) {
  const auto& file = ctx.param("file");
  auto dot = file.find('.');
  auto u = ctx.svc.data.menu->find_upload(file.substr(0, dot));
  if (!u) throw http::not_found("NOT_FOUND", "no such picture");
  http::response r;
  r.status = 200;
  r.body = u->bytes;
  r.headers.set("Content-Type", u->content_type);
  r.headers.set("X-Content-Type-Options", "nosniff");
  r.headers.set("Cache-Control", "public, max-age=31536000, immutable");
  return r;
}

}  // namespace

// Writes publish changed_event. Add-on option writes accept menu.addons.edit or menu.items.edit.
// The override routes name no target in the path, so their branch and permission checks happen in
// read_key. Media files are open to all.
void add_addon_routes(http::router& r) {
  using http::access;
  r.add(http::method::put, "/menu-item-sizes/{sizeId}/recipe", "putMenuItemSizeRecipe",
        access::needs("menu.items.edit").on(size_in_path("sizeId")).publishes(changed_event), put_size_recipe);
  r.add(http::method::put, "/menu-items/{id}/modifier-groups", "putMenuItemModifierGroups",
        access::needs("menu.items.edit").on(item_in_path("id")).publishes(changed_event), put_item_groups);
  r.add(http::method::get, "/modifier-groups", "listModifierGroups", access::needs("menu.addons.read"), list_groups);
  r.add(http::method::get, "/addon-items", "listAddonItems", access::needs("menu.addons.read"), list_addons);
  r.add(http::method::get, "/costing/addon-items", "listAddonCosts", access::needs("recipes.read"), list_addon_costs);
  r.add(http::method::get, "/recipes/addons/{id}", "getAddonRecipe",
        access::needs("menu.addons.read").on(option_in_path("id")), get_addon_recipe);
  r.add(http::method::post, "/modifier-groups/{groupId}/options", "createModifierOption",
        access::needs_any("menu.addons.edit", {"menu.items.edit"}).on(group_in_path("groupId")).publishes(changed_event),
        create_option);
  r.add(http::method::patch, "/modifier-options/{id}", "updateModifierOption",
        access::needs_any("menu.addons.edit", {"menu.items.edit"}).on(option_in_path("id")).publishes(changed_event),
        update_option);
  r.add(http::method::del, "/modifier-options/{id}", "deleteModifierOption",
        access::needs_any("menu.addons.edit", {"menu.items.edit"}).on(option_in_path("id")).publishes(changed_event),
        delete_option);
  r.add(http::method::put, "/modifier-options/{id}/recipe", "putModifierOptionRecipe",
        access::needs_any("menu.addons.edit", {"menu.items.edit"}).on(option_in_path("id")).publishes(changed_event),
        put_option_recipe);
  r.add(http::method::get, "/branch-menu-overrides", "listBranchMenuOverrides", access::needs("menu.items.read"),
        list_item_overrides);
  r.add(http::method::get, "/branch-addon-overrides", "listBranchAddonOverrides", access::needs("menu.addons.read"),
        list_addon_overrides);
  r.add(http::method::put, "/menu-price-overrides", "putMenuPriceOverride",
        access::needs_any("menu.items.edit", {"menu.addons.edit"}).publishes(changed_event), put_override);
  r.add(http::method::del, "/menu-price-overrides", "deleteMenuPriceOverride",
        access::needs_any("menu.items.edit", {"menu.addons.edit"}).publishes(changed_event), delete_override);
  r.add(http::method::post, "/uploads/menu-items/{id}", "uploadMenuItemImage",
        access::needs("menu.items.edit").on(item_in_path("id")).publishes(changed_event), upload_item_picture);
  r.add(http::method::get, "/public/media/{file}", "getMediaFile", access::open_to_all(), get_media);
}

}  // namespace tavro::service::menu
