// What a branch holds and how it moved: the ledger of one ingredient, the waste log and recording waste. Every write
// posts through the ledger (`inventory::post`) in the request's unit of work and publishes inventory.stock_changed.

#include <tavro/core/costing.hpp>
#include <tavro/core/stock.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app.hpp"
#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "authz/api.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "inventory/branch_scope.hpp"
#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "orgs/store.hpp"
#include "resource.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

// Every branch of the organisation in the caller's reach at which they hold one of the route's keys.
inventory::branch_set held_branches(request_context& ctx, const http::access& needs, const std::string& org) {
  // The set starts with the organisation and no branches; only branches where the caller holds at
  // least one of the route's keys are added.
  inventory::branch_set out{org, {}};
  // Lists the organisation's branches that fall within the caller's reach, so the key checks below
  // run only on those.
  for (auto& b : ctx.svc.data.branches->list({org, true, ctx.svc.access.reach(ctx.caller())})) {
    bool held = false;
    // Each key is tried in turn, and the short-circuit stops calling holds once one key matches at
    // this branch.
    for (const auto& key : needs.keys()) held = held || ctx.svc.access.holds(ctx.caller(), key, {org, b.id});
    if (held) out.branches.push_back(std::move(b));
  }
  // If the caller holds none of the keys at any branch, the request gets 403 rather than an empty
  // set. Every handler that reads a branch_set can therefore rely on it having at least one
  // branch.
  if (out.branches.empty()) throw http::forbidden("this needs the " + needs.describe() + " permission");
  return out;
}

// The organisation in the path, as the branches of it the caller may read the route at.
http::record_loader org_branches_in_path(std::string param) {
  // The path parameter name is moved into the returned loader, which runs later for each request.
  return [param = std::move(param)](request_context& ctx, const http::access& needs) {
    auto o = ctx.svc.data.orgs->find(ctx.param(param));
    // A missing organisation and one the caller may not see give the same 404. The response does
    // not show which of the two it was.
    if (!o || !ctx.svc.access.may_see_org(ctx.caller(), o->id))
      throw http::not_found("ORG_NOT_FOUND", "no such organisation");
    ctx.record = held_branches(ctx, needs, o->id);
  };
}

}  // namespace

// A nil id in the path means every branch of the organisation that the caller holds the key at.
// Any other id means that one branch.
http::record_loader inventory::branch_or_all_in_path(std::string param) {
  // The single-branch loader is built once here and copied into the lambda, so it is not rebuilt
  // on every request.
  auto one = branch_in_path(param);
  return [param, one](request_context& ctx, const http::access& needs) {
    // For a real branch id, branch_in_path loads the branch. It is then rewrapped as a one-branch
    // set, so handlers always read a branch_set whichever form the path took.
    if (!util::is_nil_id(ctx.param(param))) {
      one(ctx, needs);
      auto b = ctx.loaded<branches::branch>();
      ctx.record = branch_set{b.org_id, {b}};
      return;
    }
    // For the nil id, the organisation comes from the request scope first and falls back to the
    // caller's own organisation.
    auto org = ctx.scope.org_id ? ctx.scope.org_id : ctx.caller().org_id;
    // When neither is set there is no organisation to list, and the error points the client at the
    // X-Org-Id header.
    if (!org) throw http::api_error(400, "VALIDATION_FAILED", "choose an organisation", {{"field", "X-Org-Id"}});
    ctx.record = held_branches(ctx, needs, *org);
  };
}

namespace {

using nlohmann::json;
using inventory::branch_set;
using inventory::branch_or_all_in_path;

// Handlers publish this event after they post, and the waste-recording route declares it with
// publishes().
constexpr const char* stock_event = "inventory.stock_changed";
// The only values one_of accepts for a waste reason when waste is recorded.
const std::initializer_list<std::string_view> waste_reasons = {"expired", "spoiled", "damaged",
                                                               "overproduction", "theft", "other"};

inventory::store& inv(request_context& ctx) { return *ctx.svc.data.inventory; }

// A missing or empty header means the request carries no key. A key longer than 200 characters is
// refused with 400.
std::optional<std::string> idempotency_key(request_context& ctx) {
  auto k = ctx.req.header("Idempotency-Key");
  if (!k || k->empty()) return std::nullopt;
  if (k->size() > 200)
    throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
  return std::string(*k);
}

// Parses a base-10 query value. An absent or empty value gives the fallback, and text the parse
// cannot use, trailing characters or a value below min give 400. A value above max is clamped
// rather than refused: per_page=500 with max 200 gives 200. Because strtoll saturates on overflow,
// a huge number is also clamped to max.
std::int64_t query_whole(request_context& ctx, const char* name, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) {
  auto v = ctx.req.query_value(name);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v->c_str(), &end, 10);
  if (end == v->c_str() || *end != '\0' || n < min)
    throw http::bad_request("VALIDATION_FAILED", std::string(name) + " must be a whole number of at least " +
                                                     std::to_string(min),
                            {{"field", name}});
  return std::min<std::int64_t>(n, max);
}

// ---- movements ----------------------------------------------------------------------------------------------------

json movement_json(const inventory::movement& m) {
  // Quantities are stored in thousandths and turned back into units with from_milli for the
  // response.
  return {{"id", m.id},
          {"movement_type", m.movement_type},
          {"created_at", http::optional(m.created_at)},
          {"note", http::optional(m.note)},
          {"quantity", inventory::from_milli(m.quantity_milli)},
          {"unit", m.unit},
          {"balance_after", inventory::from_milli(m.balance_after_milli)},
          {"unit_cost", http::optional(m.unit_cost)},
          {"reason", http::optional(m.reason)}};
}

// Lists one ingredient's movements at the loaded branch, up to per_page rows.
http::response list_movements(request_context& ctx) {
  const auto& b = ctx.loaded<branches::branch>();
  // The query must name an ingredient.
  auto ingredient = ctx.req.query_value("org_ingredient_id");
  if (!ingredient || ingredient->empty())
    throw http::bad_request("VALIDATION_FAILED", "org_ingredient_id is required", {{"field", "org_ingredient_id"}});
  auto i = inv(ctx).find_ingredient(*ingredient);
  // An ingredient of another organisation gets the same 404 as a missing one.
  if (!i || i->org_id != b.org_id) throw http::not_found("INGREDIENT_NOT_FOUND", "no such ingredient");
  // Defaults to 50 rows; values from 1 to 200 are accepted, and anything above 200 is clamped to
  // 200.
  auto per_page = query_whole(ctx, "per_page", 50, 1, 200);
  json rows = json::array();
  for (const auto& m : inv(ctx).movements(b.id, i->id, per_page)) rows.push_back(movement_json(m));
  return http::response::json(200, http::json_text(rows));
}

// ---- waste --------------------------------------------------------------------------------------------------------

// Where an entry came from: the recorded source where it is one of the four, else what its source type says.
std::string waste_source(const std::optional<std::string>& source_type) {
  // Any other source type, or none at all, is reported as dashboard.
  if (source_type && (*source_type == "pos" || *source_type == "order" || *source_type == "refund" ||
                      *source_type == "dashboard"))
    return *source_type;
  return "dashboard";
}

// What the wasted stock was worth at its unit cost then; none when the cost was unknown.
std::optional<std::int64_t> waste_value(std::int64_t quantity_milli, const std::optional<double>& unit_cost) {
  // Without a unit cost the value is unknown, which is not the same as zero.
  if (!unit_cost) return std::nullopt;
  // The absolute quantity is used because waste is posted as a negative movement, so the value
  // comes out positive. For example, an entry of -2000 milli at cost 3.5 is valued as 2 units at
  // 3.5.
  return core::line_cost(inventory::from_milli(std::llabs(quantity_milli)), *unit_cost).piastres();
}

// Fields this handler has no data for are sent as null so that every entry has the same shape.
json waste_json(const inventory::waste_entry& e) {
  return {{"id", e.id},
          {"branch_id", e.branch_id},
          {"branch_name", e.branch_name},
          {"org_ingredient_id", e.org_ingredient_id},
          {"ingredient_name", e.ingredient_name},
          {"quantity", inventory::from_milli(e.quantity_milli)},
          {"unit", e.unit},
          {"reason", http::optional(e.reason)},
          {"note", http::optional(e.note)},
          {"occurred_at", http::optional(e.occurred_at)},
          {"received_at", nullptr},
          {"created_at", e.created_at},
          {"created_by_name", http::optional(e.created_by_name)},
          {"approved_by_name", nullptr},
          {"waste_source", waste_source(e.source_type)},
          {"source_type", http::optional(e.source_type)},
          {"device_name", nullptr},
          {"order_display_number", nullptr},
          {"waste_subject_kind", nullptr},
          {"waste_subject_name", nullptr},
          {"waste_size_label", nullptr},
          {"waste_quantity", nullptr},
          {"waste_value", http::optional(waste_value(e.quantity_milli, e.unit_cost))}};
}

// Builds the waste filter shared by the list and the report. It covers every branch of the loaded
// set, plus the from and to bounds when they are present and not empty.
inventory::waste_query waste_query_of(request_context& ctx) {
  const auto& set = ctx.loaded<branch_set>();
  inventory::waste_query q;
  for (const auto& b : set.branches) q.branch_ids.push_back(b.id);
  if (auto from = ctx.req.query_value("from"); from && !from->empty()) q.from = *from;
  // from and to are passed to the store as the client sent them.
  if (auto to = ctx.req.query_value("to"); to && !to->empty()) q.to = *to;
  return q;
}

// Returns one page of waste entries along with the total count for paging.
http::response list_waste(request_context& ctx) {
  auto q = waste_query_of(ctx);
  // The mere presence of the export header raises the largest page from 500 rows to 1000.
  bool exporting = ctx.req.header("X-Tavro-Export").has_value();
  q.limit = query_whole(ctx, "limit", 100, 1, exporting ? 1000 : 500);
  // The offset defaults to 0 and is clamped at one billion.
  q.offset = query_whole(ctx, "offset", 0, 0, 1'000'000'000);
  auto page = inv(ctx).waste(q);
  json rows = json::array();
  for (const auto& e : page.rows) rows.push_back(waste_json(e));
  return http::response::json(200, http::json_text(json{{"data", rows}, {"total", page.total}}));
}

// Waste by reason over a period: each reason's valued entries summed, largest first.
http::response waste_report(request_context& ctx) {
  // The limit is set high so that the report sums every entry in the period rather than a single
  // page.
  auto q = waste_query_of(ctx);
  q.limit = 1'000'000;
  // The known flag separates a reason whose entries had no costs, which is reported as null, from
  // a real total of zero.
  struct sum {
    std::int64_t value = 0;
    bool known = false;
  };
  std::map<std::string, sum> by_reason;
  for (const auto& e : inv(ctx).waste(q).rows) {
    // Entries without a reason are counted under "other".
    auto& s = by_reason[e.reason.value_or("other")];
    if (auto v = waste_value(e.quantity_milli, e.unit_cost)) {
      s.value += *v;
      s.known = true;
    }
  }
  // std::map yields the reasons in alphabetical order, and stable_sort keeps that order among
  // equal values. So expired 500, spoiled 500 and theft with no known value come out as expired,
  // spoiled, then theft (null).
  std::vector<std::pair<std::string, sum>> rows(by_reason.begin(), by_reason.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.value > b.second.value; });
  json out = json::array();
  for (const auto& [reason, s] : rows)
    out.push_back({{"reason", reason}, {"waste_value", s.known ? json(s.value) : json(nullptr)}});
  return http::response::json(200, http::json_text(out));
}

http::response record_waste(request_context& ctx) {
  // The body is read and must be a JSON object before the idempotency replay is checked.
  auto body = http::read_json_object(ctx.req);
  const auto& b = ctx.loaded<branches::branch>();
  auto key = idempotency_key(ctx);
  // A repeat with a key already used at this branch returns the earlier movement with 200, without
  // validating the new body or posting again.
  if (key)
    if (auto earlier = inv(ctx).find_movement_by_key(b.id, *key))
      return http::response::json(200, http::json_text(movement_json(*earlier)));

  auto ingredient_id = http::text(body.value("org_ingredient_id", json(nullptr)), "org_ingredient_id");
  auto i = inv(ctx).find_ingredient(ingredient_id);
  // An ingredient of another organisation is refused the same way as a missing one.
  if (!i || i->org_id != b.org_id) http::refuse_field("org_ingredient_id", "org_ingredient_id must be an ingredient of the organisation");
  auto quantity = http::optional_number(body.value("quantity", json(nullptr)), "quantity");
  // The quantity is converted to thousandths. It is refused when absent or when to_milli gives
  // zero or less.
  auto milli = quantity ? inventory::to_milli(*quantity) : 0;
  if (!quantity || milli <= 0) http::refuse_field("quantity", "quantity must be more than 0");
  auto reason = http::one_of(body.value("reason", json(nullptr)), "reason", waste_reasons);
  auto note = http::optional_text(body.value("note", json(nullptr)), "note");
  // The note may be up to 500 characters.
  http::check_chars(note, "note", 500);

  // An ingredient with no balance row at the branch is checked against a default-constructed
  // balance.
  auto held = inv(ctx).balance_of(b.id, i->id).value_or(inventory::balance{});
  // Waste may not exceed what is on hand. The 422 response carries the current on-hand amount so
  // the client can show it.
  if (milli > held.on_hand_milli)
    throw http::api_error(422, "VALIDATION_FAILED", "more than on hand",
                          {{"field", "quantity"}, {"on_hand", inventory::from_milli(held.on_hand_milli)}});

  // A limit on recording waste is the most stock value written off at once.
  if (!ctx.caller().platform() && !ctx.caller().owner()) {
    // Platform callers and owners skip this check. For everyone else, the effective limits of the
    // key at this branch are looked up.
    auto limits = auth::effective_limits(auth::builtin_catalogue(), authz::api::caller_inputs(ctx),
                                         "inventory.waste.record", b.id);
    // The branch's own cost is used when it has one, otherwise the catalogue cost of the
    // ingredient.
    auto cost = held.cost_per_unit ? held.cost_per_unit : i->cost_per_unit;
    auto value = waste_value(milli, cost);
    // The check applies only when a limit, its max_value and a known value are all present. Waste
    // whose cost is unknown passes any limit.
    if (limits && limits->max_value && value && *value > *limits->max_value)
      throw http::api_error(403, "ABOVE_LIMIT", "this waste is worth more than you may write off",
                            json{{"max_value", *limits->max_value}, {"value", *value}});
  }

  inventory::posting p;
  p.org_id = b.org_id;
  p.branch_id = b.id;
  p.org_ingredient_id = i->id;
  p.movement_type = "waste";
  // The quantity is negated because waste takes stock out.
  p.quantity_milli = -milli;
  p.reason = reason;
  p.note = note;
  p.source_type = "dashboard";
  p.created_by = ctx.caller().user_id;
  // The key is stored on the movement, which is how the replay lookup near the top of this
  // function finds it on a retry.
  p.create_key = key;
  // The movement is posted through the ledger.
  auto m = inventory::post(inv(ctx), p);
  // The event is published only after the post has returned.
  ctx.publish(stock_event, {{"change", "waste_recorded"}, {"ingredient_id", i->id}, {"branch_id", b.id}}, b.org_id,
              b.id, "inventory");
  // The movement is re-read by key, and the one post returned is used if that lookup finds
  // nothing.
  auto saved = inv(ctx).find_movement_by_key(b.id, key.value_or(""));
  // A new movement is answered with 201, while a replay gets 200.
  return http::response::json(201, http::json_text(movement_json(saved ? *saved : m)));
}

// ---- stock reports ------------------------------------------------------------------------------------------------

// Rows at or under their reorder point, with what to order to bring them back up and from whom.
http::response low_stock(request_context& ctx) {
  // Walks every branch of the loaded set, whether it came from a single branch, all branches, or
  // an organisation path.
  const auto& set = ctx.loaded<branch_set>();
  json rows = json::array();
  for (const auto& b : set.branches)
    for (const auto& r : inv(ctx).stock(b.id)) {
      auto on_hand = inventory::to_milli(r.on_hand);
      // Rows that below_par does not flag are skipped.
      if (!inventory::below_par(on_hand, r.par_min)) continue;
      core::replenish_input in;
      in.on_hand = r.on_hand;
      in.par_min = *r.par_min;
      in.par_max = r.par_max;
      // The suggested quantity is derived from on-hand stock, the reorder point and the optional
      // maximum.
      auto suggestion = core::replenish_suggest(in);
      // The ingredient is looked up once per low row for its supplier. If the lookup finds
      // nothing, the supplier fields are null.
      auto i = inv(ctx).find_ingredient(r.org_ingredient_id);
      rows.push_back({{"branch_id", b.id},
                      {"branch_name", b.name},
                      {"org_ingredient_id", r.org_ingredient_id},
                      {"ingredient_name", r.ingredient_name},
                      {"on_hand", r.on_hand},
                      {"unit", r.unit},
                      {"par_min", *r.par_min},
                      {"suggested_qty", suggestion.need()},
                      {"supplier_id", http::optional(i ? i->supplier_id : std::nullopt)},
                      {"supplier_name", http::optional(i ? i->supplier_name : std::nullopt)}});
    }
  return http::response::json(200, http::json_text(rows));
}

// What the stock held is worth at the branch cost (else the catalogue's); rows held without a cost are counted.
http::response valuation(request_context& ctx) {
  // Sums the value of held stock across every branch of the set into a single total.
  const auto& set = ctx.loaded<branch_set>();
  std::int64_t total = 0, unknown = 0;
  for (const auto& b : set.branches) {
    std::map<std::string, std::optional<double>> catalogue_cost;
    for (const auto& r : inv(ctx).stock(b.id)) {
      // Rows at zero or below are skipped and are not counted as unknown.
      if (inventory::to_milli(r.on_hand) <= 0) continue;
      auto cost = r.cost_per_unit;
      // When the branch row has no cost, the catalogue cost of the ingredient is used.
      if (!cost) {
        auto i = inv(ctx).find_ingredient(r.org_ingredient_id);
        cost = i ? i->cost_per_unit : std::nullopt;
      }
      // A row with no cost at either level adds nothing to the total and increments
      // unknown_cost_count instead.
      if (cost) total += core::line_cost(r.on_hand, *cost).piastres();
      else ++unknown;
    }
  }
  return http::response::json(200, http::json_text(json{{"total_value", total}, {"unknown_cost_count", unknown}}));
}

}  // namespace

void add_stocktake_routes(http::router& r);  // stocktake_handlers.cpp

void add_stock_routes(http::router& r) {
  // Stocktake routes are registered first, then the routes of this file.
  add_stocktake_routes(r);
  using http::access;
  using http::method;
  // Movements need a single real branch, so this route uses branch_in_path.
  r.add(method::get, "/inventory/branches/{branch}/movements", "listStockMovements",
        access::needs("inventory.read").on(branch_in_path("branch")), list_movements);
  r.add(method::get, "/inventory/branches/{branch}/waste", "listWaste",
        access::needs("inventory.waste.read").on(branch_or_all_in_path("branch")), list_waste);
  // Recording waste also takes a single real branch, because it writes a movement at that branch.
  r.add(method::post, "/inventory/branches/{branch}/waste", "recordWaste",
        access::needs("inventory.waste.record").on(branch_in_path("branch")).publishes(stock_event), record_waste);
  // The branch report routes use branch_or_all_in_path, so a nil branch id reports on every held
  // branch of the chosen organisation.
  r.add(method::get, "/reports/branches/{branch}/waste-report", "wasteReport",
        access::needs("inventory.waste.read").on(branch_or_all_in_path("branch")), waste_report);
  r.add(method::get, "/reports/branches/{branch}/low-stock", "lowStock",
        access::needs("inventory.read").on(branch_or_all_in_path("branch")), low_stock);
  // The organisation routes reuse the same handlers, since their loader also leaves a branch_set
  // behind.
  r.add(method::get, "/reports/orgs/{org}/low-stock", "lowStockOfOrg",
        access::needs("inventory.read").on(org_branches_in_path("org")), low_stock);
  r.add(method::get, "/reports/branches/{branch}/inventory-valuation", "inventoryValuation",
        access::needs("inventory.read").on(branch_or_all_in_path("branch")), valuation);
  r.add(method::get, "/reports/orgs/{org}/inventory-valuation", "inventoryValuationOfOrg",
        access::needs("inventory.read").on(org_branches_in_path("org")), valuation);
}

}  // namespace tavro::service
