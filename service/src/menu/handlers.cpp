// Menu categories, items and their sizes: the catalogue page with costs, the item and its studio data, creates,
// edits, removal, duplication and the sizes write. Every write publishes menu.changed.

#include <algorithm>
#include <set>

#include "app.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/paging.hpp"
#include "menu/costing.hpp"
#include "menu/fields.hpp"
#include "menu/handlers.hpp"
#include "menu/loaders.hpp"
#include "menu/store.hpp"
#include "record/record.hpp"
#include "util/ids.hpp"

namespace tavro::service::menu {

namespace {

using nlohmann::json;

// Serialises the body with http::json_text and answers with the given status.
http::response answer(unsigned status, const json& body) { return http::response::json(status, http::json_text(body)); }

json size_json(const size& z) {
  // price_override carries the same value as price.
  return {{"id", z.id}, {"menu_item_id", z.menu_item_id}, {"label", z.label}, {"price", z.price},
          {"price_override", z.price}, {"sort", z.sort}, {"is_active", z.is_active}};
}

// A one-element id list, so sizes_of returns only this item's sizes.
std::vector<size> sizes_by_item(stores& d, const std::string& item_id) { return d.menu->sizes_of({item_id}); }

// The item with its sizes (active ones in `sizes`, all in `all_sizes`), and its add-on attachments.
json item_json(stores& d, const item& i, const std::vector<size>& sizes, bool with_addons) {
  auto out = record::to_json(i);
  json active = json::array(), all = json::array();
  for (const auto& z : sizes) {
    // Callers may pass sizes of many items, as list_items does with one batch for the whole page,
    // so each item keeps only its own.
    if (z.menu_item_id != i.id) continue;
    all.push_back(size_json(z));
    // Inactive sizes appear only in all_sizes.
    if (z.is_active) active.push_back(size_json(z));
  }
  out["sizes"] = std::move(active);
  out["all_sizes"] = std::move(all);
  if (with_addons) {
    json groups = json::array();
    std::vector<std::string> allowed;
    // The organisation's options are read once and filtered per attachment below.
    auto opts = d.menu->options(i.org_id);
    for (const auto& a : d.menu->attachments(i.id)) {
      groups.push_back({{"group_id", a.group_id}, {"sort", a.sort}, {"included_option_ids", http::optional(a.included_option_ids)}});
      // An option is allowed when it is in the attached group and the attachment either lists no
      // included ids, which admits the whole group, or lists this option.
      for (const auto& o : opts)
        if (o.group_id == a.group_id &&
            (!a.included_option_ids || std::ranges::find(*a.included_option_ids, o.id) != a.included_option_ids->end()))
          allowed.push_back(o.id);
    }
    out["modifier_groups"] = std::move(groups);
    out["allowed_addon_ids"] = allowed;
  }
  return out;
}

void check_category(stores& d, const item& i) {
  if (!i.category_id) return;
  auto c = d.menu->find_category(*i.category_id);
  // Refuses a category that does not exist or belongs to another organisation; an item with no
  // category passes.
  if (!c || c->org_id != i.org_id) http::refuse_field("category_id", "category_id must name a category of the organisation");
}

void check_item(stores& d, item& i) {
  // The search column is rebuilt from the current names before the checks, so an edited name never
  // leaves a stale folded value.
  i.name_folded = folded_names(i.name, i.name_ar);
  record::check(i);
  check_category(d, i);
}

bool read_flag(const http::request& req, const char* key) {
  auto v = req.query_value(key);
  // An absent, empty, "false" or "0" value is false, and "true" or "1" is true; anything else,
  // such as "yes", is refused with VALIDATION_FAILED naming the key.
  if (!v || v->empty() || *v == "false" || *v == "0") return false;
  if (*v == "true" || *v == "1") return true;
  throw http::bad_request("VALIDATION_FAILED", std::string(key) + " must be true or false", {{"field", key}});
}

// ---- categories ---------------------------------------------------------------------------------

http::response list_categories(request_context& ctx) {
  auto org = org_in_query(ctx);
  json rows = json::array();
  for (const auto& c : ctx.svc.data.menu->categories(org)) rows.push_back(record::to_json(c));
  return answer(200, rows);
}

http::response create_category(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  std::optional<std::string> given;
  // The body's org_id is optional; org_for settles which organisation the caller acts for.
  if (body.contains("org_id")) given = http::require_string(body, "org_id");
  auto org = org_for(ctx, given);
  auto key = create_key(ctx);
  // A repeated request with the same create key answers 200 with the category made the first time
  // and creates nothing.
  if (key)
    if (auto earlier = ctx.svc.data.menu->find_category_by_key(org, *key)) return answer(200, record::to_json(*earlier));
  category c;
  c.id = util::new_id();
  c.org_id = org;
  // The field table marks id and org_id as not writable, so the body cannot replace the values
  // just set.
  record::apply_json(body, c);
  c.name_folded = folded_names(c.name, c.name_ar);
  record::check(c);
  // New categories go last in the till order.
  auto existing = ctx.svc.data.menu->categories(org);
  // Takes one past the highest stored sort: sorts 0, 3 and 5 give 6, and with no categories the
  // default sort stays.
  for (const auto& e : existing) c.sort = std::max(c.sort, e.sort + 1);
  ctx.svc.data.menu->create_category(c, key);
  publish_change(ctx, org, "category", c.id, "created");
  // Answers with the category as read back from the store, not the local copy.
  return answer(201, record::to_json(*ctx.svc.data.menu->find_category(c.id)));
}

http::response update_category(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<category>();
  // The body's version is compared with the loaded record before anything is applied.
  record::check_version(body, before.version);
  auto after = before;
  record::apply_json(body, after);
  after.name_folded = folded_names(after.name, after.name_ar);
  record::check(after);
  // A false return means the row is gone, for instance removed after it was loaded, and becomes a
  // 404.
  if (!ctx.svc.data.menu->update_category(after)) throw http::not_found("CATEGORY_NOT_FOUND", "no such category");
  publish_change(ctx, after.org_id, "category", after.id, "updated");
  return answer(200, record::to_json(*ctx.svc.data.menu->find_category(after.id)));
}

http::response delete_category(request_context& ctx) {
  const auto& c = ctx.loaded<category>();
  // Removal answers 204 with no body.
  if (!ctx.svc.data.menu->remove_category(c.id)) throw http::not_found("CATEGORY_NOT_FOUND", "no such category");
  publish_change(ctx, c.org_id, "category", c.id, "deleted");
  return http::response::no_content();
}

http::response order_categories(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  std::optional<std::string> given;
  if (body.contains("org_id")) given = http::require_string(body, "org_id");
  auto org = org_for(ctx, given);
  auto ids_it = body.find("ordered_ids");
  // Each refusal here rejects the whole order before anything is stored.
  if (ids_it == body.end() || !ids_it->is_array()) http::refuse_field("ordered_ids", "ordered_ids must be a list of ids");
  std::vector<std::string> ids;
  for (const auto& v : *ids_it) {
    if (!v.is_string()) http::refuse_field("ordered_ids", "ordered_ids must be a list of ids");
    ids.push_back(v.get<std::string>());
  }
  // Comparing sets catches missing or unknown ids, and the size comparison catches repeats: ids
  // [a, a, b] against stored {a, b} give equal sets but 2 against 3 entries.
  std::set<std::string> stored, sent(ids.begin(), ids.end());
  for (const auto& c : ctx.svc.data.menu->categories(org)) stored.insert(c.id);
  // The order names every category exactly once, or it was made from a stale list.
  if (sent != stored || sent.size() != ids.size())
    throw http::conflict("CATEGORY_ORDER_MISMATCH", "the order must name each of the organisation's categories once");
  ctx.svc.data.menu->set_category_order(ids);
  // A reorder concerns the whole organisation, so the organisation id stands as the changed
  // record's id.
  publish_change(ctx, org, "category", org, "reordered");
  return http::response::no_content();
}

// ---- items --------------------------------------------------------------------------------------

http::response list_items(request_context& ctx) {
  auto org = org_in_query(ctx);
  // Only with full=true are sizes loaded, in a single call for all listed items.
  bool full = read_flag(ctx.req, "full");
  auto items = ctx.svc.data.menu->items(org);
  std::vector<size> sizes;
  if (full) {
    std::vector<std::string> ids;
    for (const auto& i : items) ids.push_back(i.id);
    sizes = ctx.svc.data.menu->sizes_of(ids);
  }
  json rows = json::array();
  for (const auto& i : items) {
    if (!full) {
      rows.push_back(record::to_json(i));
      continue;
    }
    // List rows carry sizes but no add-on data.
    rows.push_back(item_json(ctx.svc.data, i, sizes, false));
  }
  return answer(200, rows);
}

http::response get_item(request_context& ctx) {
  const auto& i = ctx.loaded<item>();
  // A single item carries its sizes and add-on attachments.
  return answer(200, item_json(ctx.svc.data, i, sizes_by_item(ctx.svc.data, i.id), true));
}

// Sizes and their recipe lines with drawn quantities and costs (costs only for those who may read recipes), and
// every branch's prices and availability of each size.
http::response get_studio(request_context& ctx) {
  const auto& i = ctx.loaded<item>();
  auto& d = ctx.svc.data;
  // Without cost visibility the recipe lines and drawn quantities are still sent, but line_cost,
  // cost and cost_missing are left out.
  bool costs = sees_costs(ctx, i.org_id);
  auto sizes = sizes_by_item(d, i.id);
  std::vector<std::string> size_ids;
  for (const auto& z : sizes) size_ids.push_back(z.id);
  auto lines = d.menu->lines_of(size_ids, false);
  auto ingredients = ingredients_of(ctx, i.org_id);
  json out_sizes = json::array();
  for (const auto& z : sizes) {
    std::vector<recipe_line> own;
    // Keeps only this size's lines out of the batch loaded for all sizes.
    for (const auto& l : lines)
      if (l.owner_id == z.id) own.push_back(l);
    json recipe = json::array();
    for (const auto& l : own) {
      auto f = figures_of(l, ingredients);
      // A line whose ingredient is not in the map gets a null ingredient_name, and figures_of
      // leaves its quantity and cost empty.
      auto ing = ingredients.find(l.ingredient_id);
      json row = {{"id", l.id},
                  {"source", "item"},
                  {"ingredient_id", l.ingredient_id},
                  {"ingredient_name", ing == ingredients.end() ? json(nullptr) : json(ing->second.name)},
                  {"unit", l.unit},
                  {"usable_quantity", l.usable_quantity},
                  {"quantity", http::optional(f.drawn)}};
      if (costs) row["line_cost"] = http::optional(f.cost);
      recipe.push_back(std::move(row));
    }
    json s = size_json(z);
    s["recipe"] = std::move(recipe);
    if (costs) {
      // The size cost uses cost_of over the same lines, so its cost_missing agrees with any line
      // shown without a quantity.
      auto c = cost_of(own, ingredients);
      s["cost"] = c.cost;
      s["cost_missing"] = c.cost_missing;
    }
    out_sizes.push_back(std::move(s));
  }
  json branches = json::array();
  std::map<std::string, json> by_branch;
  for (const auto& o : d.menu->size_overrides(size_ids)) {
    // Overrides are grouped by branch id; std::map yields the branches ordered by id.
    auto& b = by_branch[o.key.branch_id];
    if (b.is_null()) b = {{"branch_id", o.key.branch_id}, {"sizes", json::array()}};
    b["sizes"].push_back({{"size_id", o.key.target_id},
                          {"price", http::optional(o.price)},
                          {"is_available", o.is_available.value_or(true)}});
  }
  for (auto& [id, b] : by_branch) branches.push_back(std::move(b));
  return answer(200, {{"id", i.id}, {"name", i.name}, {"sizes", std::move(out_sizes)},
                      {"availability", {{"branches", std::move(branches)}}}});
}

// One page of the catalogue: each item with one cost entry per active size.
http::response get_catalog(request_context& ctx) {
  auto org = org_in_query(ctx);
  bool costs = sees_costs(ctx, org);
  catalog_query q;
  q.org_id = org;
  // An empty category_id is ignored rather than matching nothing.
  if (auto c = ctx.req.query_value("category_id"); c && !c->empty()) q.category_id = *c;
  if (auto s = ctx.req.query_value("search"); s && !s->empty()) {
    http::check_chars(*s, "search", 200);
    auto f = fold(*s);
    // A search that folds to nothing, such as one made only of marks or spaces, applies no filter.
    if (!f.empty()) q.search_folded = f;
  }
  if (auto h = ctx.req.query_value("has_recipe"); h && !h->empty()) {
    // Which items have a recipe is itself recipe knowledge.
    if (!costs) throw http::forbidden("this needs the recipes.read permission");
    q.has_recipe = read_flag(ctx.req, "has_recipe");
  }
  auto paging = http::read_paging(ctx.req, 24, 100, 500);
  q.limit = paging.per_page;
  q.offset = paging.offset();
  // total is the count across all pages, used by http::paged alongside the page of rows.
  auto [items, total] = ctx.svc.data.menu->catalog(q);
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.id);
  auto sizes = ctx.svc.data.menu->sizes_of(ids);
  std::vector<std::string> size_ids;
  for (const auto& z : sizes)
    if (z.is_active) size_ids.push_back(z.id);
  std::vector<recipe_line> lines;
  ingredient_map ingredients;
  // Without cost visibility no recipe lines or ingredients are loaded at all.
  if (costs) {
    lines = ctx.svc.data.menu->lines_of(size_ids, false);
    ingredients = ingredients_of(ctx, org);
  }
  std::map<std::string, std::vector<recipe_line>> by_size;
  // Lines are moved into per-size groups; the flat list is not used afterwards.
  for (auto& l : lines) by_size[l.owner_id].push_back(std::move(l));
  json rows = json::array();
  for (const auto& i : items) {
    auto row = record::to_json(i);
    json entries = json::array();
    for (const auto& z : sizes) {
      if (z.menu_item_id != i.id || !z.is_active) continue;
      json e = {{"menu_item_id", i.id}, {"size_id", z.id}, {"size_label", z.label}, {"price", z.price}};
      if (costs) {
        // by_size[z.id] adds an empty group for a size with no lines, which costs 0, is complete,
        // and reports has_recipe false.
        auto c = cost_of(by_size[z.id], ingredients);
        e["cost"] = c.cost;
        e["cost_missing"] = c.cost_missing;
        e["has_recipe"] = !by_size[z.id].empty();
      } else {
        // Callers without cost visibility get a null cost and cost_missing false, so nothing about
        // the recipe shows.
        e["cost"] = nullptr;
        e["cost_missing"] = false;
      }
      entries.push_back(std::move(e));
    }
    row["sku_costs"] = std::move(entries);
    rows.push_back(std::move(row));
  }
  return answer(200, http::paged(std::move(rows), total, paging));
}

void add_one_size(stores& d, const item& i) {
  // A single active size labelled one_size, priced at the item's base price.
  d.menu->insert_size({util::new_id(), i.id, std::string(one_size), i.base_price, 0, true});
}

http::response create_item(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  std::optional<std::string> given;
  if (body.contains("org_id")) given = http::require_string(body, "org_id");
  auto org = org_for(ctx, given);
  auto key = create_key(ctx);
  auto& d = ctx.svc.data;
  if (key)
    if (auto earlier = d.menu->find_item_by_key(org, *key))
      return answer(200, item_json(d, *earlier, sizes_by_item(d, earlier->id), true));
  item i;
  i.id = util::new_id();
  i.org_id = org;
  record::apply_json(body, i);
  check_item(d, i);
  d.menu->create_item(i, key);
  // An item always sells in at least one size; without real sizes that is "one_size" at the base price.
  add_one_size(d, i);
  publish_change(ctx, org, "item", i.id, "created");
  // Answers from a fresh read so the response shows the item together with its new size.
  auto made = *d.menu->find_item(i.id);
  return answer(201, item_json(d, made, sizes_by_item(d, i.id), true));
}

http::response update_item(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<item>();
  record::check_version(body, before.version);
  auto after = before;
  // The base price follows the sizes; a body cannot set it apart from them.
  body.erase("base_price");
  record::apply_json(body, after);
  // Rebuilds the search column and checks the category again, since the body may have changed
  // either.
  check_item(ctx.svc.data, after);
  // A false return from the store means the item no longer exists.
  if (!ctx.svc.data.menu->update_item(after)) throw http::not_found("MENU_ITEM_NOT_FOUND", "no such menu item");
  publish_change(ctx, after.org_id, "item", after.id, "updated");
  auto saved = *ctx.svc.data.menu->find_item(after.id);
  return answer(200, item_json(ctx.svc.data, saved, sizes_by_item(ctx.svc.data, saved.id), true));
}

http::response delete_item(request_context& ctx) {
  const auto& i = ctx.loaded<item>();
  if (!ctx.svc.data.menu->remove_item(i.id)) throw http::not_found("MENU_ITEM_NOT_FOUND", "no such menu item");
  publish_change(ctx, i.org_id, "item", i.id, "deleted");
  return http::response::no_content();
}

// A copy with its sizes, recipes and add-on groups, made in one transaction; `is_active` false keeps it off the
// tills until someone reviews it.
http::response duplicate_item(request_context& ctx) {
  // An empty body is accepted and treated as an empty object, so the copy keeps every default.
  json body = ctx.req.body.empty() ? json::object() : http::read_json_object(ctx.req);
  const auto& from = ctx.loaded<item>();
  auto& d = ctx.svc.data;
  auto key = create_key(ctx);
  if (key)
    if (auto earlier = d.menu->find_item_by_key(from.org_id, *key))
      return answer(200, item_json(d, *earlier, sizes_by_item(d, earlier->id), true));
  item copy = from;
  copy.id = util::new_id();
  copy.name = from.name + " (copy)";
  // The Arabic name gets its own suffix and keeps it even when the body replaces the English name.
  if (from.name_ar) copy.name_ar = *from.name_ar + " (نسخة)";
  // Without is_active in the body, the copy takes the source item's value.
  if (auto a = body.find("is_active"); a != body.end()) copy.is_active = http::flag(*a, "is_active");
  if (auto n = body.find("name"); n != body.end()) copy.name = http::text(*n, "name");
  // The checks run on the suffixed name, so a source name near the field's length limit can make
  // the copy fail.
  check_item(d, copy);
  d.menu->create_item(copy, key);
  auto sizes = sizes_by_item(d, from.id);
  std::vector<std::string> old_ids;
  for (const auto& z : sizes) old_ids.push_back(z.id);
  // Recipe lines of every source size are loaded in one call and split per size below.
  auto lines = d.menu->lines_of(old_ids, false);
  for (const auto& z : sizes) {
    // Every size is copied, inactive ones included, under a new id pointing at the copy.
    auto nz = z;
    nz.id = util::new_id();
    nz.menu_item_id = copy.id;
    d.menu->insert_size(nz);
    std::vector<recipe_line> own;
    // Each line is taken by value, so changing its id leaves the loaded batch untouched for the
    // remaining sizes.
    for (auto l : lines)
      if (l.owner_id == z.id) {
        l.id = util::new_id();
        own.push_back(std::move(l));
      }
    // Runs for every size, with an empty list when the source size had no lines.
    d.menu->replace_lines(nz.id, false, own);
  }
  // The copy takes the source item's add-on attachments as they stand.
  d.menu->replace_attachments(copy.id, d.menu->attachments(from.id));
  publish_change(ctx, copy.org_id, "item", copy.id, "created");
  auto made = *d.menu->find_item(copy.id);
  return answer(201, item_json(d, made, sizes_by_item(d, made.id), true));
}

// The item's sizes as sent: each matched to a stored size by id, else by its trimmed label; stored sizes not sent
// are switched off (their recipes and branch prices stay for when they return).
http::response put_sizes(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& i = ctx.loaded<item>();
  auto& d = ctx.svc.data;
  auto list = body.find("sizes");
  if (list == body.end() || !list->is_array()) http::refuse_field("sizes", "sizes must be a list");
  // An empty list is refused, so a successful write keeps at least one active size.
  if (list->empty()) http::refuse_field("sizes", "an item needs at least one price");
  if (list->size() > 50) http::refuse_field("sizes", "an item has at most 50 sizes");
  auto stored = sizes_by_item(d, i.id);
  std::set<std::string> labels, matched;
  std::vector<size> out;
  std::int64_t pos = 0;
  for (const auto& s : *list) {
    if (!s.is_object()) http::refuse_field("sizes", "each size must be an object");
    size z;
    z.menu_item_id = i.id;
    z.label = http::text(s.value("label", json(nullptr)), "label");
    // A missing or null label gives an empty text and is refused here.
    if (z.label.empty()) http::refuse_field("label", "label is required");
    http::check_chars(z.label, "label", 60);
    auto price = http::optional_whole(s.value("price", json(nullptr)), "price");
    // A price is required and must be a whole number of piastres no smaller than 0.
    if (!price || *price < 0) http::refuse_field("price", "price must be 0 or more piastres");
    z.price = *price;
    auto sort = http::optional_whole(s.value("sort", json(nullptr)), "sort");
    // An entry without sort takes its position in the list: the third entry gets 2, whether or not
    // earlier entries gave a sort.
    z.sort = sort.value_or(pos);
    ++pos;
    // Entries are active unless they say otherwise.
    z.is_active = s.contains("is_active") ? http::flag(s["is_active"], "is_active") : true;
    // Labels must be unique within the request; a repeat answers 422 with the label in the
    // details.
    if (!labels.insert(z.label).second)
      throw http::api_error(422, "DUPLICATE_SIZE_LABEL", "two sizes share the label " + z.label,
                            {{"field", "label"}, {"label", z.label}});
    const size* match = nullptr;
    if (auto id = s.find("id"); id != s.end() && !id->is_null()) {
      auto want = http::text(*id, "id");
      for (const auto& st : stored)
        if (st.id == want) match = &st;
      if (!match) http::refuse_field("id", "id must name a size of this item");
    } else {
      for (const auto& st : stored)
        if (st.label == z.label && !matched.contains(st.id)) match = &st;
    }
    if (match) {
      // A size claimed earlier in the list, by label or by id, cannot be claimed again: a label
      // match followed by the same size's id is refused here.
      if (!matched.insert(match->id).second) http::refuse_field("id", "a size is named twice");
      z.id = match->id;
      // A matched size keeps its id, so its recipe and branch prices stay attached; an unmatched
      // entry becomes a new size.
      d.menu->update_size(z);
    } else {
      z.id = util::new_id();
      d.menu->insert_size(z);
    }
    out.push_back(z);
  }
  for (auto st : stored)
    if (!matched.contains(st.id) && st.is_active) {
      st.is_active = false;
      d.menu->update_size(st);
    }
  // After the sizes are written the store recomputes the item's base price from them, which is why
  // update_item drops base_price from bodies.
  d.menu->refresh_base_price(i.id);
  publish_change(ctx, i.org_id, "item", i.id, "updated");
  json rows = json::array();
  // Answers with all the item's sizes as stored, the ones just switched off included.
  for (const auto& z : sizes_by_item(d, i.id)) rows.push_back(size_json(z));
  return answer(200, {{"sizes", std::move(rows)}});
}

}  // namespace

// Every write route declares it publishes changed_event, and routes on one record name it from the
// path id so the permission is checked against that record; the catalogue needs only
// menu.items.read, with cost figures gated separately by sees_costs.
void add_item_routes(http::router& r) {
  using http::access;
  r.add(http::method::get, "/categories", "listMenuCategories", access::needs("menu.categories.read"), list_categories);
  r.add(http::method::post, "/categories", "createMenuCategory",
        access::needs("menu.categories.create").publishes(changed_event), create_category);
  r.add(http::method::put, "/categories/order", "orderMenuCategories",
        access::needs("menu.categories.edit").publishes(changed_event), order_categories);
  r.add(http::method::patch, "/categories/{id}", "updateMenuCategory",
        access::needs("menu.categories.edit").on(category_in_path("id")).publishes(changed_event), update_category);
  r.add(http::method::del, "/categories/{id}", "deleteMenuCategory",
        access::needs("menu.categories.delete").on(category_in_path("id")).publishes(changed_event), delete_category);

  r.add(http::method::get, "/costing/catalog", "getCostingCatalog", access::needs("menu.items.read"), get_catalog);
  r.add(http::method::get, "/menu-items", "listMenuItems", access::needs("menu.items.read"), list_items);
  r.add(http::method::post, "/menu-items", "createMenuItem", access::needs("menu.items.create").publishes(changed_event),
        create_item);
  r.add(http::method::get, "/menu-items/{id}", "getMenuItem", access::needs("menu.items.read").on(item_in_path("id")),
        get_item);
  r.add(http::method::patch, "/menu-items/{id}", "updateMenuItem",
        access::needs("menu.items.edit").on(item_in_path("id")).publishes(changed_event), update_item);
  r.add(http::method::del, "/menu-items/{id}", "deleteMenuItem",
        access::needs("menu.items.delete").on(item_in_path("id")).publishes(changed_event), delete_item);
  r.add(http::method::get, "/menu-items/{id}/studio", "getMenuItemStudio",
        access::needs("menu.items.read").on(item_in_path("id")), get_studio);
  r.add(http::method::post, "/menu-items/{id}/duplicate", "duplicateMenuItem",
        access::needs("menu.items.create").on(item_in_path("id")).publishes(changed_event), duplicate_item);
  r.add(http::method::put, "/menu-items/{id}/sizes", "putMenuItemSizes",
        access::needs("menu.items.edit").on(item_in_path("id")).publishes(changed_event), put_sizes);
}

}  // namespace tavro::service::menu
