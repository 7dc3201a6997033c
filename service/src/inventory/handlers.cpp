// The ingredient catalogue of an organisation, its inventory categories and settings, each branch's stock and
// reorder levels, and the suppliers list. Every catalogue write publishes inventory.catalog_changed, which makes
// open dashboards refetch what they show under /inventory (and the recipe costs built on it).

#include <tavro/core/decimal.hpp>
#include <tavro/core/units.hpp>

#include <cmath>

#include "app.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "inventory/fields.hpp"
#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "inventory/unit_change.hpp"
#include "orgs/store.hpp"
#include "record/record.hpp"
#include "resource.hpp"
#include "util/fold.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using inventory::category;
using inventory::ingredient;

// Each route below that writes declares this event with `publishes`, and each of those handlers
// publishes it.
constexpr const char* changed_event = "inventory.catalog_changed";

inventory::store& inv(request_context& ctx) { return *ctx.svc.data.inventory; }

// Published with no branch, since the catalogue belongs to the organisation.
void publish_change(request_context& ctx, const std::string& org_id, json data) {
  ctx.publish(changed_event, std::move(data), org_id, std::nullopt, "inventory");
}

// The caller's Idempotency-Key, if any.
std::optional<std::string> create_key(request_context& ctx) {
  auto k = ctx.req.header("Idempotency-Key");
  // An empty header counts as absent; one longer than 200 characters is refused with a 400.
  if (!k || k->empty()) return std::nullopt;
  if (k->size() > 200)
    throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
  return std::string(*k);
}

// ---- loaders ------------------------------------------------------------------------------------------------------
// Catalogue records belong to the organisation, not to a branch: anyone who holds the route's key somewhere in it
// may act on them. Another business's record answers 404 so that ids cannot be probed.

http::record_loader org_in_path(std::string param) {
  return [param = std::move(param)](request_context& ctx, const http::access& needs) {
    auto o = ctx.svc.data.orgs->find(ctx.param(param));
    // A missing organisation and a hidden one both answer 404, so existence is not revealed; the
    // route's key is then checked at organisation level, with no branch.
    if (!o || !ctx.svc.access.may_see_org(ctx.caller(), o->id))
      throw http::not_found("ORG_NOT_FOUND", "no such organisation");
    require_at(ctx, needs, {o->id, std::nullopt});
    ctx.record = std::move(*o);
  };
}

template <class T, class Find>
http::record_loader org_record_in_path(std::string param, Find find, std::string missing_code, std::string missing) {
  return [=](request_context& ctx, const http::access& needs) {
    // The record must belong to the organisation in the same path; a mismatch answers the record's
    // own 404 rather than 403.
    const auto& org_id = ctx.param("org");
    std::optional<T> r = find(*ctx.svc.data.inventory, ctx.param(param));
    if (!r || r->org_id != org_id || !ctx.svc.access.may_see_org(ctx.caller(), org_id))
      throw http::not_found(missing_code, missing);
    require_at(ctx, needs, {org_id, std::nullopt});
    ctx.record = std::move(*r);
  };
}

http::record_loader ingredient_in_path() {
  return org_record_in_path<ingredient>(
      "ingredient", [](inventory::store& s, const std::string& id) { return s.find_ingredient(id); },
      "INGREDIENT_NOT_FOUND", "no such ingredient");
}

http::record_loader category_in_path() {
  return org_record_in_path<category>(
      "category", [](inventory::store& s, const std::string& id) { return s.find_category(id); },
      "CATEGORY_NOT_FOUND", "no such category");
}

// ---- ingredients --------------------------------------------------------------------------------------------------

// The table's checks, then what it cannot say: a category and supplier of the same organisation, and a unit cost
// of at most 8 decimal places (a cost per gram may be a fraction of a piastre, but not an unbounded one).
void check_ingredient(request_context& ctx, const ingredient& i) {
  // The table's checks run first, then the cross-record rules. A supplier is optional, but a named
  // one must exist in the same organisation.
  record::check(i);
  auto cat = inv(ctx).find_category(i.category_id);
  if (!cat || cat->org_id != i.org_id) http::refuse_field("category_id", "category_id must be a category of the organisation");
  if (i.supplier_id) {
    auto sup = inv(ctx).find_supplier(*i.supplier_id);
    if (!sup || sup->org_id != i.org_id) http::refuse_field("supplier_id", "supplier_id must be a supplier of the organisation");
  }
  if (i.cost_per_unit) {
    auto d = core::decimal::from_double(*i.cost_per_unit);
    // Also refuses a cost that core::decimal::from_double cannot convert.
    if (!d || d->scale() > 8) http::refuse_field("cost_per_unit", "cost_per_unit carries at most 8 decimal places");
  }
}

json ingredient_json(const ingredient& i) { return record::to_json(i); }

http::response list_catalog(request_context& ctx) {
  const auto& o = ctx.loaded<orgs::org>();
  inventory::catalog_query q;
  q.org_id = o.id;
  // A query that folds to nothing, such as only spaces, is ignored, and the whole catalogue is
  // listed.
  if (auto text = ctx.req.query_value("q"); text && !util::fold_for_search(*text).empty())
    q.search = util::fold_for_search(*text);
  json rows = json::array();
  for (const auto& i : inv(ctx).catalog(q)) rows.push_back(ingredient_json(i));
  return http::response::json(200, http::json_text(rows));
}

http::response create_ingredient(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& o = ctx.loaded<orgs::org>();
  // A retried create (same Idempotency-Key) answers what the first one made instead of making another.
  auto key = create_key(ctx);
  if (key)
    if (auto earlier = inv(ctx).find_ingredient_by_create_key(o.id, *key))
      return http::response::json(200, http::json_text(ingredient_json(*earlier)));

  ingredient i;
  i.id = util::new_id();
  i.org_id = o.id;
  // The default category is set before the body is applied, so the body can override it; without a
  // default category, category_id stays empty unless the body sets it.
  if (auto general = inv(ctx).find_category_by_slug(o.id, std::string(inventory::default_category_slug)))
    i.category_id = general->id;
  record::apply_json(body, i);
  check_ingredient(ctx, i);
  // The folded name is stored for search, and the key is stored so a retry can find this record.
  inv(ctx).create_ingredient(i, util::fold_for_search(i.name), key);
  // Read back so fields the table marks as not stored (category_name, supplier_name) and the
  // stored version come from the store.
  auto made = inv(ctx).find_ingredient(i.id);
  publish_change(ctx, o.id, {{"change", "ingredient_created"}, {"ingredient_id", i.id}});
  return http::response::json(201, http::json_text(ingredient_json(*made)));
}

http::response update_ingredient(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<ingredient>();
  // A version in the body must match the loaded one before anything is applied.
  record::check_version(body, before.version);
  auto after = before;
  record::apply_json(body, after);
  check_ingredient(ctx, after);
  // A unit change goes through change_unit with both states before the ingredient itself is saved.
  if (after.unit != before.unit) inventory::change_unit(ctx.svc.data, before, after);
  inv(ctx).update_ingredient(after, util::fold_for_search(after.name));
  auto saved = inv(ctx).find_ingredient(after.id);
  json data = {{"change", "ingredient_updated"}, {"ingredient_id", after.id}};
  if (after.unit != before.unit) data["unit_changed"] = {{"from", before.unit}, {"to", after.unit}};
  publish_change(ctx, before.org_id, std::move(data));
  return http::response::json(200, http::json_text(ingredient_json(*saved)));
}

// ---- categories ---------------------------------------------------------------------------------------------------

// "Coffee beans" → "coffee_beans": ASCII letters and digits, runs of anything else as one "_". A name with none
// (an Arabic name) gets "category"; a slug already taken in the organisation gets "_2", "_3"….
std::string new_slug(request_context& ctx, const std::string& org_id, const std::string& name) {
  std::string base;
  for (unsigned char c : name) {
    // The `c < 0x80` test keeps the bytes of multibyte UTF-8 characters out of the slug; they
    // count as separators.
    if (std::isalnum(c) && c < 0x80) base += static_cast<char>(std::tolower(c));
    else if (!base.empty() && base.back() != '_') base += '_';
  }
  while (!base.empty() && base.back() == '_') base.pop_back();
  if (base.size() > 60) base.resize(60);
  if (base.empty()) base = "category";
  auto slug = base;
  for (int n = 2; inv(ctx).find_category_by_slug(org_id, slug); ++n) slug = base + "_" + std::to_string(n);
  return slug;
}

http::response list_categories(request_context& ctx) {
  const auto& o = ctx.loaded<orgs::org>();
  json rows = json::array();
  for (const auto& c : inv(ctx).categories(o.id)) rows.push_back(record::to_json(c));
  return http::response::json(200, http::json_text(rows));
}

http::response create_category(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& o = ctx.loaded<orgs::org>();
  auto key = create_key(ctx);
  if (key)
    if (auto earlier = inv(ctx).find_category_by_create_key(o.id, *key))
      return http::response::json(200, http::json_text(record::to_json(*earlier)));
  category c;
  c.id = util::new_id();
  c.org_id = o.id;
  // A category created here always starts with is_packaging false, whatever the body says, unless
  // apply_json writes that field.
  c.is_packaging = false;
  record::apply_json(body, c);
  record::check(c);
  // Slug and sort order are not writable fields, so they are set after the body is applied; the
  // new category goes after the existing ones.
  c.slug = new_slug(ctx, o.id, c.name);
  c.sort_order = inv(ctx).next_category_order(o.id);
  inv(ctx).create_category(c, key);
  auto made = inv(ctx).find_category(c.id);
  publish_change(ctx, o.id, {{"change", "category_created"}, {"category_id", c.id}});
  return http::response::json(201, http::json_text(record::to_json(*made)));
}

http::response update_category(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<category>();
  auto after = before;
  // The switch exists only where it applies; it is never created or removed by a rename.
  if (body.contains("is_packaging")) {
    if (!before.is_packaging) http::refuse_field("is_packaging", "this category has no packaging switch");
    if (body["is_packaging"].is_null()) http::refuse_field("is_packaging", "is_packaging must be true or false");
  }
  record::apply_json(body, after);
  record::check(after);
  inv(ctx).update_category(after);
  auto saved = inv(ctx).find_category(after.id);
  publish_change(ctx, before.org_id, {{"change", "category_updated"}, {"category_id", after.id}});
  return http::response::json(200, http::json_text(record::to_json(*saved)));
}

http::response delete_category(request_context& ctx) {
  const auto& c = ctx.loaded<category>();
  // The default category cannot be deleted, whether or not ingredients use it.
  if (c.slug == inventory::default_category_slug)
    throw http::conflict("CATEGORY_IS_DEFAULT", "the default category cannot be deleted");
  auto target = ctx.req.query_value("reassign_to");
  // `reassign_to=` with no value counts as absent.
  if (target && target->empty()) target.reset();
  if (c.ingredient_count > 0) {
    if (!target)
      throw http::conflict("CATEGORY_IN_USE", "ingredients use this category; choose where they move",
                           {{"count", c.ingredient_count}});
    auto to = inv(ctx).find_category(*target);
    // The target must be a different category of the same organisation. Example: deleting "spices"
    // with 3 ingredients and reassign_to set to "general" moves all 3, then deletes.
    if (!to || to->org_id != c.org_id || to->id == c.id)
      http::refuse_field("reassign_to", "reassign_to must be another category of the organisation");
    inv(ctx).move_ingredients(c.id, to->id);
  }
  inv(ctx).delete_category(c.id);
  publish_change(ctx, c.org_id,
                 {{"change", "category_deleted"}, {"category_id", c.id}, {"reassigned_to", http::optional(target)}});
  return http::response::no_content();
}

// ---- settings -----------------------------------------------------------------------------------------------------

json settings_json(const inventory::settings& s) {
  return {{"stocktake_variance_threshold_pct", s.stocktake_variance_threshold_pct}};
}

http::response get_settings(request_context& ctx) {
  return http::response::json(200, http::json_text(settings_json(inv(ctx).settings_of(ctx.loaded<orgs::org>().id))));
}

http::response put_settings(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& o = ctx.loaded<orgs::org>();
  constexpr const char* field = "stocktake_variance_threshold_pct";
  // The field is required and must be a JSON number; a numeric string is refused.
  auto it = body.find(field);
  if (it == body.end() || !it->is_number())
    throw http::api_error(422, "VALIDATION_FAILED", std::string(field) + " must be a number", {{"field", field}});
  double pct = it->get<double>();
  // Bounds are inclusive: 0, 12.5 and 100 pass; 150, negative values and non-finite values get
  // SETTING_OUT_OF_RANGE with the bounds in its details.
  if (!std::isfinite(pct) || pct < 0 || pct > 100)
    throw http::api_error(422, "SETTING_OUT_OF_RANGE", std::string(field) + " must be from 0 to 100",
                          {{"field", field}, {"min", 0}, {"max", 100}});
  // The saved settings hold only this value for the organisation.
  inventory::settings s{o.id, pct};
  inv(ctx).save_settings(s);
  publish_change(ctx, o.id, {{"change", "settings_updated"}});
  return http::response::json(200, http::json_text(settings_json(s)));
}

// ---- branch stock -------------------------------------------------------------------------------------------------

json stock_json(const inventory::stock_row& r) {
  // on_hand goes through to_milli before it is compared with par_min.
  bool below = inventory::below_par(inventory::to_milli(r.on_hand), r.par_min);
  return {{"org_ingredient_id", r.org_ingredient_id},
          {"ingredient_name", r.ingredient_name},
          {"category_name", http::optional(r.category_name)},
          {"unit", r.unit},
          {"on_hand", r.on_hand},
          {"par_min", http::optional(r.par_min)},
          {"par_max", http::optional(r.par_max)},
          {"below_par", below},
          {"last_counted_at", http::optional(r.last_counted_at)},
          {"cost_per_unit", http::optional(r.cost_per_unit)},
          {"has_activity", r.has_activity}};
}

http::response list_stock(request_context& ctx) {
  const auto& b = ctx.loaded<branches::branch>();
  json rows = json::array();
  for (const auto& r : inv(ctx).stock(b.id)) rows.push_back(stock_json(r));
  return http::response::json(200, http::json_text(rows));
}

std::optional<double> level(const json& body, const char* field) {
  auto it = body.find(field);
  if (it == body.end()) return std::nullopt;
  auto v = http::optional_number(*it, field);
  // Written as a negation so NaN, which fails both comparisons, is refused too; an absent field
  // gives nullopt.
  if (v && !(*v >= 0 && *v <= 1e12))
    throw http::api_error(422, "VALIDATION_FAILED", std::string(field) + " must be 0 or more",
                          {{"field", field}, {"min", 0}});
  return v;
}

http::response put_par(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& b = ctx.loaded<branches::branch>();
  auto i = inv(ctx).find_ingredient(ctx.param("ingredient"));
  // The ingredient must belong to the branch's organisation; any other id answers 404.
  if (!i || i->org_id != b.org_id) throw http::not_found("INGREDIENT_NOT_FOUND", "no such ingredient");
  auto par_min = level(body, "par_min");
  auto par_max = level(body, "par_max");
  // Compared as quantity_milli values rather than as raw doubles; either bound alone is accepted.
  if (par_min && par_max && core::quantity_milli(*par_max) < core::quantity_milli(*par_min))
    throw http::api_error(422, "VALIDATION_FAILED", "par_max must not be below par_min", {{"field", "par_max"}});
  inv(ctx).set_par(b.org_id, b.id, i->id, par_min, par_max);
  auto row = inv(ctx).stock_of(b.id, i->id);
  // Published with the branch id, since par levels belong to one branch.
  ctx.publish(changed_event, {{"change", "par_updated"}, {"ingredient_id", i->id}, {"branch_id", b.id}}, b.org_id,
              b.id, "inventory");
  return http::response::json(200, http::json_text(stock_json(*row)));
}

// ---- suppliers ----------------------------------------------------------------------------------------------------

http::response list_suppliers(request_context& ctx) {
  json rows = json::array();
  for (const auto& s : inv(ctx).suppliers(ctx.loaded<orgs::org>().id)) rows.push_back(record::to_json(s));
  return http::response::json(200, http::json_text(rows));
}

}  // namespace

// Stock on hand, its ledger and waste (stock_handlers.cpp).
void add_stock_routes(http::router& r);

void add_inventory_routes(http::router& r) {
  using http::access;
  using http::method;
  // The recipe builder and the choice-group editor read the catalogue and its categories too.
  auto catalogue_read = [] { return access::needs_any("inventory.read", {"recipes.read"}); };

  // Catalogue and category reads accept inventory.read or recipes.read.
  r.add(method::get, "/inventory/orgs/{org}/catalog", "listIngredients", catalogue_read().on(org_in_path("org")),
        list_catalog);
  // Creating and updating ingredients need the same key.
  r.add(method::post, "/inventory/orgs/{org}/catalog", "createIngredient",
        access::needs("inventory.items.create").on(org_in_path("org")).publishes(changed_event), create_ingredient);
  r.add(method::patch, "/inventory/orgs/{org}/catalog/{ingredient}", "updateIngredient",
        access::needs("inventory.items.create").on(ingredient_in_path()).publishes(changed_event), update_ingredient);

  r.add(method::get, "/inventory/orgs/{org}/categories", "listInventoryCategories",
        catalogue_read().on(org_in_path("org")), list_categories);
  r.add(method::post, "/inventory/orgs/{org}/categories", "createInventoryCategory",
        access::needs("inventory.adjust").on(org_in_path("org")).publishes(changed_event), create_category);
  r.add(method::patch, "/inventory/orgs/{org}/categories/{category}", "updateInventoryCategory",
        access::needs("inventory.adjust").on(category_in_path()).publishes(changed_event), update_category);
  r.add(method::del, "/inventory/orgs/{org}/categories/{category}", "deleteInventoryCategory",
        access::needs("inventory.adjust").on(category_in_path()).publishes(changed_event), delete_category);

  r.add(method::get, "/inventory/orgs/{org}/settings", "getInventorySettings",
        access::needs("inventory.read").on(org_in_path("org")), get_settings);
  r.add(method::put, "/inventory/orgs/{org}/settings", "saveInventorySettings",
        access::needs("inventory.adjust").on(org_in_path("org")).publishes(changed_event), put_settings);

  r.add(method::put, "/inventory/branches/{branch}/stock/{ingredient}/par", "setParLevels",
        access::needs("inventory.adjust").on(branch_in_path("branch")).publishes(changed_event), put_par);
  r.add(method::get, "/inventory/branches/{branch}/stock", "listBranchStock",
        access::needs("inventory.read").on(branch_in_path("branch")), list_stock);

  r.add(method::get, "/purchasing/orgs/{org}/suppliers", "listSuppliers",
        access::needs_any("inventory.read", {"purchasing.suppliers.read"}).on(org_in_path("org")), list_suppliers);

  // The stock, ledger and waste routes are added to the same router.
  add_stock_routes(r);
}

}  // namespace tavro::service
