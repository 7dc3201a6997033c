// Stock counts: start one for a branch (whole, a category or chosen ingredients), save counted lines from several
// devices at once (a line's version settles who typed last), preview the variance, and finalise it against book
// stock at that moment through the ledger. One open count per branch.

#include <tavro/core/costing.hpp>
#include <tavro/core/stock.hpp>

#include <algorithm>
#include <set>

#include "app.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "inventory/branch_scope.hpp"
#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "resource.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

// Event name published after each write (start, save, finalise, cancel); every write route below
// declares it with `publishes`, and `change` in the payload tells the four apart.
constexpr const char* stock_event = "inventory.stock_changed";
// The only values `save_lines` accepts for `variance_reason`; anything else is refused through
// `http::one_of`.
const std::initializer_list<std::string_view> variance_reasons = {
    "theft", "spoilage", "breakage", "miscount", "supplier_short", "transfer_error", "other"};

inventory::store& inv(request_context& ctx) { return *ctx.svc.data.inventory; }

// Route loader for `{id}`: fetches the count through the inventory store and gives its org and
// branch as the scope the access check runs on; an unknown id ends with STOCKTAKE_NOT_FOUND.
http::record_loader stocktake_in_path(std::string param) {
  return in_path<inventory::stocktake>(
      std::move(param),
      {[](stores& s, const std::string& id) { return s.inventory->find_stocktake(id); },
       [](const inventory::stocktake& t) { return auth::scope{t.org_id, t.branch_id}; }, "STOCKTAKE_NOT_FOUND",
       "no such stock count"});
}

// `open()` is true only for draft and in_progress, so any write on a finalized or cancelled count
// gets a 409 before anything is read or changed.
void require_open(const inventory::stocktake& t) {
  if (!t.open()) throw http::conflict("STOCKTAKE_NOT_OPEN", "this count is " + t.status + " and can no longer change");
}

// Turns the stored thousandths back into the unit's quantity for JSON output.
double q(std::int64_t milli) { return inventory::from_milli(milli); }

json stocktake_json(const inventory::stocktake& t) {
  return {{"id", t.id},
          {"branch_id", t.branch_id},
          {"branch_name", t.branch_name},
          {"status", t.status},
          {"scope", {{"kind", t.scope_kind}, {"category_id", http::optional(t.category_id)}}},
          {"note", http::optional(t.note)},
          {"started_at", t.started_at},
          {"started_by_name", http::optional(t.started_by_name)},
          {"finalized_at", http::optional(t.finalized_at)},
          {"total_items", t.total_items},
          {"counted_items", t.counted_items},
          {"variance_threshold_pct", t.variance_threshold_pct},
          {"version", t.version}};
}

// `counted_qty` is null for a line not yet counted, which keeps "not counted" apart from a count
// of 0.
json line_json(const inventory::stocktake_line& l) {
  return {{"org_ingredient_id", l.org_ingredient_id},
          {"ingredient_name", l.ingredient_name},
          {"unit", l.unit},
          {"category_id", http::optional(l.category_id)},
          {"category_name", http::optional(l.category_name)},
          {"opening_qty", q(l.opening_milli)},
          {"book_qty", q(l.book_milli)},
          {"unit_cost", http::optional(l.unit_cost)},
          {"counted_qty", l.counted_milli ? json(q(*l.counted_milli)) : json(nullptr)},
          {"variance_reason", http::optional(l.variance_reason)},
          {"is_new", l.is_new},
          {"version", l.version},
          {"updated_by_name", http::optional(l.updated_by_name)}};
}

// What finalising would post, or did: each line against book stock (now while the count is open), flagged by the
// core's rule at the count's tolerance, valued by the core's line cost. Finalising and the report share it.
struct variance_row {
  // Points into the `lines` vector passed to `variance_of`, so that vector must outlive the
  // result; both callers keep it as a local next to the variance.
  const inventory::stocktake_line* line;
  // None when the line was not counted; then `value` stays 0 and `flagged` stays false.
  std::optional<std::int64_t> variance_milli;
  // Signed piastres: negative for a loss, positive for a gain.
  std::int64_t value = 0;
  bool flagged = false;
};
struct variance {
  std::vector<variance_row> rows;
  // Totals in piastres, both kept positive; `unknown_cost` counts counted lines whose variance is
  // non-zero but have no unit cost, so they add nothing to the totals.
  std::int64_t shrinkage = 0, overage = 0, unknown_cost = 0;
};

// Keeps one row per line, counted or not, in the order the lines came. Example: book 10000,
// counted 9500 gives variance -500 thousandths (-0.5 units); with a unit cost the value comes from
// `core::line_cost` and a negative value adds its size to `shrinkage`.
variance variance_of(const inventory::stocktake& t, const std::vector<inventory::stocktake_line>& lines) {
  variance v;
  for (const auto& l : lines) {
    variance_row r{&l, std::nullopt, 0, false};
    if (l.counted_milli) {
      r.variance_milli = *l.counted_milli - l.book_milli;
      r.flagged = core::is_variance_flagged(q(l.book_milli), q(*l.counted_milli), t.variance_threshold_pct);
      if (l.unit_cost) r.value = core::line_cost(q(*r.variance_milli), *l.unit_cost).piastres();
      else if (*r.variance_milli != 0) ++v.unknown_cost;
      // A zero value lands in the overage branch, where it adds nothing.
      if (r.value < 0) v.shrinkage -= r.value;
      else v.overage += r.value;
    }
    v.rows.push_back(r);
  }
  return v;
}

// Net is overage minus shrinkage: shrinkage 300 and overage 100 give -200.
json report_json(const variance& v) {
  json rows = json::array();
  for (const auto& r : v.rows) {
    const auto& l = *r.line;
    rows.push_back({{"org_ingredient_id", l.org_ingredient_id},
                    {"ingredient_name", l.ingredient_name},
                    {"category_name", http::optional(l.category_name)},
                    {"unit", l.unit},
                    {"opening_qty", q(l.opening_milli)},
                    {"book_qty", q(l.book_milli)},
                    {"counted_qty", l.counted_milli ? json(q(*l.counted_milli)) : json(nullptr)},
                    {"variance", r.variance_milli ? json(q(*r.variance_milli)) : json(nullptr)},
                    {"variance_value", r.value},
                    {"variance_reason", http::optional(l.variance_reason)},
                    {"is_flagged", r.flagged}});
  }
  return {{"unknown_cost_count", v.unknown_cost},
          {"total_shrinkage_value", v.shrinkage},
          {"total_overage_value", v.overage},
          {"net_variance_value", v.overage - v.shrinkage},
          {"rows", rows}};
}

// ---- reads ----------------------------------------------------------------------------------------------------

http::response list_stocktakes(request_context& ctx) {
  json rows = json::array();
  // The branch set comes from the route's `branch_or_all_in_path` guard, so one branch or every
  // branch the caller may see is listed.
  for (const auto& t : inv(ctx).stocktakes(ctx.loaded<inventory::branch_set>().ids()))
    rows.push_back(stocktake_json(t));
  return http::response::json(200, http::json_text(rows));
}

http::response get_stocktake(request_context& ctx) {
  const auto& t = ctx.loaded<inventory::stocktake>();
  auto out = stocktake_json(t);
  json items = json::array();
  // While the count is open, the store fills the book figures from the balances at this moment, so
  // they can move between two reads.
  for (const auto& l : inv(ctx).stocktake_lines(t)) items.push_back(line_json(l));
  out["items"] = std::move(items);
  return http::response::json(200, http::json_text(out));
}

// Runs the same `variance_of` that finalising uses, so the preview shows what finalising would
// post if nothing changes in between; once finalised, it shows the book figures and costs settled
// then.
http::response variance_report(request_context& ctx) {
  const auto& t = ctx.loaded<inventory::stocktake>();
  auto lines = inv(ctx).stocktake_lines(t);
  return http::response::json(200, http::json_text(report_json(variance_of(t, lines))));
}

// ---- writes ---------------------------------------------------------------------------------------------------

std::optional<std::string> idempotency_key(request_context& ctx) {
  // An empty header counts as no key; a key longer than 200 characters is a 400.
  auto k = ctx.req.header("Idempotency-Key");
  if (!k || k->empty()) return std::nullopt;
  if (k->size() > 200)
    throw http::bad_request("VALIDATION_FAILED", "Idempotency-Key is too long", {{"field", "Idempotency-Key"}});
  return std::string(*k);
}

// An ingredient never tracked at the branch has no balance row and opens at 0.
std::int64_t on_hand(request_context& ctx, const std::string& branch, const std::string& ingredient) {
  auto b = inv(ctx).balance_of(branch, ingredient);
  return b ? b->on_hand_milli : 0;
}

http::response start_stocktake(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& b = ctx.loaded<branches::branch>();
  auto key = idempotency_key(ctx);
  // A repeated key gives back the count it first made with 200, whatever its status now, and it is
  // checked before the open-count rule so a retry does not hit STOCKTAKE_ALREADY_OPEN.
  if (key)
    if (auto earlier = inv(ctx).find_stocktake_by_key(b.id, *key))
      return http::response::json(200, http::json_text(stocktake_json(*earlier)));
  // Keeps one open count per branch; the 409 carries the open count's id.
  if (auto open = inv(ctx).open_stocktake(b.id))
    throw http::conflict("STOCKTAKE_ALREADY_OPEN", "this branch already has an open count",
                         json{{"stocktake_id", open->id}});

  inventory::stocktake t;
  t.id = util::new_id();
  t.org_id = b.org_id;
  t.branch_id = b.id;
  t.note = http::optional_text(body.value("note", json(nullptr)), "note");
  http::check_chars(t.note, "note", 500);
  t.category_id = http::optional_text(body.value("category_id", json(nullptr)), "category_id");
  // The tolerance is copied from the organisation's settings at start, so later changes to the
  // setting leave this count alone.
  t.variance_threshold_pct = inv(ctx).settings_of(b.org_id).stocktake_variance_threshold_pct;
  t.started_by = ctx.caller().user_id;

  // The ingredients it lists: chosen ones, one category's, or every active one of the catalogue.
  std::vector<std::string> ids;
  auto chosen = body.find("org_ingredient_ids");
  // An explicit null is treated like an absent list; when a list is given, it alone decides the
  // lines and `category_id` is neither checked nor used to filter.
  if (chosen != body.end() && !chosen->is_null()) {
    if (!chosen->is_array() || chosen->empty())
      http::refuse_field("org_ingredient_ids", "org_ingredient_ids must list at least one ingredient");
    t.scope_kind = "items";
    for (const auto& v : *chosen) {
      // A non-string entry is refused in the same way as an unknown ingredient.
      auto i = v.is_string() ? inv(ctx).find_ingredient(v.get<std::string>()) : std::nullopt;
      if (!i || i->org_id != b.org_id)
        http::refuse_field("org_ingredient_ids", "org_ingredient_ids must be ingredients of the organisation");
      ids.push_back(i->id);
    }
  } else {
    // With neither a list nor a category, `scope_kind` keeps its default, full.
    if (t.category_id) {
      auto c = inv(ctx).find_category(*t.category_id);
      if (!c || c->org_id != b.org_id)
        http::refuse_field("category_id", "category_id must be a category of the organisation");
      t.scope_kind = "category";
    }
    // Only active catalogue ingredients are listed; the category filter is applied here, after the
    // catalogue is read.
    for (const auto& i : inv(ctx).catalog({b.org_id, std::nullopt, true}))
      if (!t.category_id || i.category_id == *t.category_id) ids.push_back(i.id);
  }
  // The count row, with its key, is written before its lines so the lines have a count to belong
  // to.
  inv(ctx).create_stocktake(t, key);
  // Each line opens at the branch's on-hand quantity when the count starts.
  for (const auto& id : ids) inv(ctx).add_stocktake_line(t.id, id, on_hand(ctx, b.id, id));
  ctx.publish(stock_event, {{"change", "count_started"}, {"stocktake_id", t.id}, {"branch_id", b.id}}, b.org_id,
              b.id, "inventory");
  // Read back so the answer carries the store's read-only fields (branch name, item counts); 201
  // marks a new count.
  return http::response::json(201, http::json_text(stocktake_json(*inv(ctx).find_stocktake(t.id))));
}

// Changed lines with the version each was read at. A line someone else saved since is not written: it comes back
// under `conflicts` with what is stored now and who saved it. A line sent without a version is written as before.
http::response save_lines(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& t = ctx.loaded<inventory::stocktake>();
  require_open(t);
  auto items = body.find("items");
  if (items == body.end() || !items->is_array()) http::refuse_field("items", "items must be a list");
  // One snapshot of the lines; every version check in the loop compares against it.
  auto lines = inv(ctx).stocktake_lines(t);
  auto find = [&](const std::string& id) -> const inventory::stocktake_line* {
    for (const auto& l : lines)
      if (l.org_ingredient_id == id) return &l;
    return nullptr;
  };
  json saved = json::array(), conflicts = json::array();
  std::set<std::string> added;
  for (const auto& item : *items) {
    if (!item.is_object()) http::refuse_field("items", "each item must be an object");
    auto id = http::text(item.value("org_ingredient_id", json(nullptr)), "org_ingredient_id");
    const auto* line = find(id);
    if (!line) {
      // A targeted count takes further ingredients as they are added on the sheet.
      auto i = inv(ctx).find_ingredient(id);
      // A full count refuses ingredients it does not list; category and item counts accept any
      // ingredient of the organisation, even one outside the category.
      if (t.scope_kind == "full" || !i || i->org_id != t.org_id)
        http::refuse_field("org_ingredient_id", "org_ingredient_id is not on this count");
      // A line added during the count opens at the on-hand quantity of this moment, not the
      // count's start.
      inv(ctx).add_stocktake_line(t.id, id, on_hand(ctx, t.branch_id, id));
      added.insert(id);
    }
    auto counted = http::optional_number(item.value("counted_qty", json(nullptr)), "counted_qty");
    // Keeps counts between 0 and 1e12; NaN fails both comparisons and is refused as well.
    if (counted && !(*counted >= 0 && *counted <= 1e12)) http::refuse_field("counted_qty", "counted_qty must be 0 or more");
    std::optional<std::string> reason;
    if (auto r = item.find("variance_reason"); r != item.end() && !r->is_null())
      reason = http::one_of(*r, "variance_reason", variance_reasons);
    // Only lines that existed before this request are checked, and only when a version is sent;
    // without one, the last save wins.
    if (line && item.contains("version") && !item["version"].is_null()) {
      auto version = http::optional_whole(item["version"], "version");
      // A stale version leaves the stored line as it is and reports it, with who saved it, so that
      // device can show the other entry.
      if (version && *version != line->version) {
        conflicts.push_back({{"org_ingredient_id", id},
                             {"counted_qty", line->counted_milli ? json(q(*line->counted_milli)) : json(nullptr)},
                             {"variance_reason", http::optional(line->variance_reason)},
                             {"version", line->version},
                             {"updated_by_name", http::optional(line->updated_by_name)}});
        continue;
      }
    }
    // A reason is stored only together with a count, so clearing the count also clears the reason.
    inv(ctx).put_stocktake_line(t.id, id, counted ? std::optional(inventory::to_milli(*counted)) : std::nullopt,
                                counted ? reason : std::nullopt, ctx.caller().user_id);
    // Reports the snapshot version plus one, since the store moves it on by one; a line added in
    // this request started at 1 and comes back as 2.
    saved.push_back({{"org_ingredient_id", id}, {"version", (line ? line->version : 1) + 1}});
  }
  // Published even when every item came back as a conflict.
  ctx.publish(stock_event, {{"change", "count_saved"}, {"stocktake_id", t.id}, {"branch_id", t.branch_id}}, t.org_id,
              t.branch_id, "inventory");
  return http::response::json(200, http::json_text(json{{"saved", saved}, {"conflicts", conflicts}}));
}

http::response finalize(request_context& ctx) {
  const auto& t = ctx.loaded<inventory::stocktake>();
  require_open(t);
  auto lines = inv(ctx).stocktake_lines(t);
  // `v`'s rows point into `lines`, which stays alive until this handler returns.
  auto v = variance_of(t, lines);
  json missing = json::array();
  // Collects every flagged line without a reason before posting anything, so a 422 leaves the
  // ledger and the count unchanged.
  for (const auto& r : v.rows)
    if (r.flagged && !r.line->variance_reason) missing.push_back(r.line->org_ingredient_id);
  if (!missing.empty())
    throw http::api_error(422, "VARIANCE_REASON_REQUIRED", "every flagged line needs a reason",
                          json{{"field", "variance_reason"}, {"org_ingredient_ids", missing}});
  for (const auto& r : v.rows) {
    const auto& l = *r.line;
    // Book stock of uncounted lines is kept, not set to zero.
    if (!r.variance_milli) continue;  // not counted: left alone
    inventory::posting p;
    p.org_id = t.org_id;
    p.branch_id = t.branch_id;
    p.org_ingredient_id = l.org_ingredient_id;
    p.movement_type = "stock_count";
    // Posting counted minus book brings the balance to the counted figure: book 10.000, counted
    // 9.500 posts -500 thousandths.
    p.quantity_milli = *r.variance_milli;
    p.reason = l.variance_reason;
    p.source_type = "stocktake";
    p.source_id = t.id;
    p.created_by = ctx.caller().user_id;
    // Posts through the ledger first, then freezes the book figure and cost the variance was
    // measured against, so later reports match what was posted.
    inventory::post(inv(ctx), p);
    inv(ctx).settle_stocktake_line(t.id, l.org_ingredient_id, l.book_milli, l.unit_cost);
  }
  // Closed only after every line is posted.
  inv(ctx).close_stocktake(t.id, "finalized", ctx.caller().user_id);
  ctx.publish(stock_event, {{"change", "count_finalized"}, {"stocktake_id", t.id}, {"branch_id", t.branch_id}},
              t.org_id, t.branch_id, "inventory");
  // The report is the one computed before posting, so it shows the book figures the variances were
  // measured from.
  return http::response::json(200, http::json_text(report_json(v)));
}

// Cancelling posts nothing; the lines stay as they were saved.
http::response cancel(request_context& ctx) {
  const auto& t = ctx.loaded<inventory::stocktake>();
  require_open(t);
  inv(ctx).close_stocktake(t.id, "cancelled", ctx.caller().user_id);
  ctx.publish(stock_event, {{"change", "count_cancelled"}, {"stocktake_id", t.id}, {"branch_id", t.branch_id}},
              t.org_id, t.branch_id, "inventory");
  return http::response::json(200, http::json_text(stocktake_json(*inv(ctx).find_stocktake(t.id))));
}

}  // namespace

void add_stocktake_routes(http::router& r) {
  using http::access;
  using http::method;
  // Listing accepts one branch or all the caller may see; starting needs one branch, loaded by
  // `branch_in_path`.
  r.add(method::get, "/stocktakes/branches/{branch}", "listStocktakes",
        access::needs("inventory.counts.read").on(inventory::branch_or_all_in_path("branch")), list_stocktakes);
  r.add(method::post, "/stocktakes/branches/{branch}", "startStocktake",
        access::needs("inventory.counts.create").on(branch_in_path("branch")).publishes(stock_event),
        start_stocktake);
  r.add(method::get, "/stocktakes/{id}", "getStocktake",
        access::needs("inventory.counts.read").on(stocktake_in_path("id")), get_stocktake);
  // Saving, finalising and cancelling all need the edit permission on the count's own org and
  // branch scope.
  r.add(method::put, "/stocktakes/{id}/items", "saveStocktakeItems",
        access::needs("inventory.counts.edit").on(stocktake_in_path("id")).publishes(stock_event), save_lines);
  r.add(method::post, "/stocktakes/{id}/finalize", "finalizeStocktake",
        access::needs("inventory.counts.edit").on(stocktake_in_path("id")).publishes(stock_event), finalize);
  r.add(method::post, "/stocktakes/{id}/cancel", "cancelStocktake",
        access::needs("inventory.counts.edit").on(stocktake_in_path("id")).publishes(stock_event), cancel);
  r.add(method::get, "/stocktakes/{id}/variance-report", "stocktakeVarianceReport",
        access::needs("inventory.counts.read").on(stocktake_in_path("id")), variance_report);
}

}  // namespace tavro::service
