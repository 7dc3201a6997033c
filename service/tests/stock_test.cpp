// The stock ledger and waste through the application's request path: balances that always equal the sum of what
// was posted, the branch cost as a weighted average of stock in, and recording waste (limits, refusals, retries,
// who may do it where).

#include <gtest/gtest.h>

#include <random>

#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// Fixture that shares one seeded world across every test in the suite, so ledger rows from earlier
// tests stay in the database; each test therefore makes its own ingredient and checks figures for
// that ingredient only.
struct stock_api : ::testing::Test {
  static inline testing::world* w = nullptr;
  // Bearer tokens for the three demo accounts, issued once per suite; a test that changes
  // someone's rights issues a fresh token instead, as the limit test does after its grant.
  static inline std::string owner, manager, teller;
  // Branch ids matched by name among the demo branches; either stays empty if no branch has that
  // name.
  static inline std::string zamalek, maadi;

  // The world comes first because the tokens and branch lookup read its stores. Passing true lists
  // the warehouse as well, as the store tests show with four entries against three.
  static void SetUpTestSuite() {
    w = new testing::world();
    owner = w->token_for("owner@demo.test");
    manager = w->token_for("manager@demo.test");
    teller = w->token_for("teller@demo.test");
    for (const auto& b : w->data.branches->list({w->demo.org_id, true, std::nullopt})) {
      if (b.name == "Zamalek") zamalek = b.id;
      if (b.name == "Maadi") maadi = b.id;
    }
  }
  // Deleting the world also removes its temporary directory and database.
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }

  // A null body is sent as an empty string, which the GET cases use; every other body is
  // serialised. The owner token is the default.
  static http::response send(method m, const std::string& target, const json& body = json::object(),
                             const std::string& token = owner,
                             std::vector<std::pair<std::string, std::string>> headers = {}) {
    return w->call(m, target, token, body.is_null() ? "" : body.dump(), std::move(headers));
  }
  // Creates the ingredient through the catalogue endpoint and returns its id. With no cost the
  // field is left out, so the catalogue has no cost for it.
  static std::string ingredient(const std::string& name, const char* unit, std::optional<double> cost) {
    json body = {{"name", name}, {"unit", unit}};
    if (cost) body["cost_per_unit"] = *cost;
    auto r = send(method::post, "/api/inventory/orgs/" + w->demo.org_id + "/catalog", body);
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r)["id"];
  }
  // Posts straight to the ledger through inventory::post, with no request or permission check, so
  // tests can set up stock freely. Quantities are thousandths of the unit: 2,500 is 2.5 kg for a
  // kg ingredient.
  static inventory::movement post(const std::string& branch, const std::string& id, const char* type,
                                  std::int64_t milli, std::optional<double> cost = std::nullopt) {
    inventory::posting p;
    p.org_id = w->demo.org_id;
    p.branch_id = branch;
    p.org_ingredient_id = id;
    p.movement_type = type;
    p.quantity_milli = milli;
    p.unit_cost = cost;
    return inventory::post(*w->data.inventory, p);
  }
  // An ingredient with no balance row yet reads as a default-constructed balance rather than
  // failing.
  static inventory::balance held(const std::string& branch, const std::string& id) {
    return w->data.inventory->balance_of(branch, id).value_or(inventory::balance{});
  }
  // Counts raw ledger rows, so a test can prove that a refused request wrote nothing.
  static std::int64_t ledger_count(const std::string& branch, const std::string& id) {
    auto c = w->pool->acquire();
    auto s = c->prepare("SELECT COUNT(*) FROM stock_movements WHERE branch_id = ? AND org_ingredient_id = ?");
    s.bind_all(branch, id);
    EXPECT_TRUE(s.step());
    return s.int64(0);
  }
  static std::string waste_path(const std::string& branch) { return "/api/inventory/branches/" + branch + "/waste"; }
};

TEST_F(stock_api, on_hand_is_the_sum_of_the_ledger_and_its_last_balance_after_whatever_the_mix) {
  auto id = ingredient("Ledger probe", "g", 2.5);
  // A fixed seed makes the 400 movements identical on every run, so a failure at movement n can be
  // replayed.
  std::mt19937_64 rng(20261216);
  const char* in[] = {"purchase_in", "transfer_in", "void_restock", "adjustment_add"};
  const char* out[] = {"sale", "waste", "transfer_out", "adjustment_remove"};
  std::int64_t sum = 0;
  for (int n = 0; n < 400; ++n) {
    auto q = static_cast<std::int64_t>(rng() % 5'000'001);  // up to 5,000 g in thousandths
    // pick 0 to 3 chooses an inbound type, 4 to 7 an outbound one, and 8 a stock count.
    auto pick = rng() % 9;
    const char* type = pick < 4 ? in[pick] : pick < 8 ? out[pick - 4] : "stock_count";
    // Outbound quantities are negated. A stock count is shifted by 2,500,000 so it can go either
    // way: q = 1,000,000 posts -1,500,000.
    std::int64_t signed_q = pick < 4 ? q : pick < 8 ? -q : q - 2'500'000;
    // Only purchase_in (pick 0) carries a cost, from 1 + (0..399)/100, which is 1.00 to 4.99.
    auto m = post(zamalek, id, type, signed_q, pick == 0 ? std::optional<double>(1 + static_cast<double>(rng() % 400) / 100) : std::nullopt);
    // Outbound amounts are not limited by what is held, so the running sum can go negative; the
    // direct posting path accepts that, unlike the waste endpoint.
    sum += signed_q;
    ASSERT_EQ(m.balance_after_milli, sum) << "movement " << n;
  }
  EXPECT_EQ(held(zamalek, id).on_hand_milli, sum);
  auto c = w->pool->acquire();
  // Compares the sum of every row with the balance_after of the last inserted row (highest rowid);
  // both must equal the running sum.
  auto s = c->prepare("SELECT SUM(quantity_milli), (SELECT balance_after_milli FROM stock_movements WHERE"
                      " org_ingredient_id = ?1 ORDER BY rowid DESC LIMIT 1) FROM stock_movements WHERE"
                      " org_ingredient_id = ?1");
  s.bind_all(id);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.int64(0), sum);
  EXPECT_EQ(s.int64(1), sum);
  // The stock row shows the same figure.
  auto rows = body_of(w->get("/api/inventory/branches/" + zamalek + "/stock", owner));
  // from_milli turns thousandths back into units for the JSON figure.
  for (const auto& r : rows)
    if (r["org_ingredient_id"] == id) EXPECT_DOUBLE_EQ(r["on_hand"].get<double>(), inventory::from_milli(sum));
}

TEST_F(stock_api, the_branch_cost_is_the_weighted_average_of_stock_in) {
  auto id = ingredient("Cost probe", "g", 0.9);
  // valued_at is the unit_cost stored on the movement; branch_cost_after is the balance's
  // cost_per_unit once it is posted.
  struct step {
    const char* type;
    std::int64_t milli;
    std::optional<double> cost;
    std::optional<double> branch_cost_after;
    std::optional<double> valued_at;
  };
  // The rows run in order and each depends on the balance the previous one left. Inbound rows are
  // valued at their own cost while the branch cost becomes the average: the second row is valued
  // at 0.3 but leaves the branch at 0.4.
  const step steps[] = {
      // Nothing held: the first delivery sets the cost.
      {"purchase_in", 1'000'000, 0.5, 0.5, 0.5},
      // 1,000 g at 0.5 and 1,000 g at 0.3: 800 pt over 2,000 g.
      {"purchase_in", 1'000'000, 0.3, 0.4, 0.3},
      // Stock going out is valued at the branch cost and leaves it alone.
      {"waste", -500'000, std::nullopt, 0.4, 0.4},
      {"sale", -1'500'000, std::nullopt, 0.4, 0.4},
      // Nothing left: the next delivery's cost is the branch's, not an average with an empty shelf.
      {"transfer_in", 300'000, 1.25, 1.25, 1.25},
      // 300 g at 1.25 (375 pt) and 700 g at 0.25 (175 pt): 550 pt over 1,000 g.
      {"purchase_in", 700'000, 0.25, 0.55, 0.25},
  };
  for (const auto& s : steps) {
    auto m = post(zamalek, id, s.type, s.milli, s.cost);
    EXPECT_EQ(m.unit_cost, s.valued_at) << s.type;
    EXPECT_EQ(held(zamalek, id).cost_per_unit, s.branch_cost_after) << s.type;
  }
  // Before any stock came in, a movement is valued at the catalogue cost.
  auto other = ingredient("Cost probe 2", "g", 0.9);
  EXPECT_EQ(post(zamalek, other, "stock_count", 1000).unit_cost, 0.9);
  // A quantity against its type's direction is the caller's fault, and posts nothing.
  EXPECT_THROW(post(zamalek, other, "waste", 5), std::logic_error);
  EXPECT_THROW(post(zamalek, other, "purchase_in", -5), std::logic_error);
  // Only the stock count above is in the ledger; neither rejected post left a row.
  EXPECT_EQ(ledger_count(zamalek, other), 1);
}

TEST_F(stock_api, waste_takes_stock_out_at_its_value_and_refuses_more_than_on_hand) {
  // Costs are in hundredths of the currency: 3,000 per kg is 30 EGP, as the waste value check
  // below shows.
  auto id = ingredient("Waste probe", "kg", 3000);
  // 2,500 thousandths is 2.5 kg on hand.
  post(zamalek, id, "stock_count", 2500);
  struct waste_case {
    const char* what;
    json body;
    unsigned status;
    // field is the request field that the error names under vars.field.
    const char* field;
  };
  // 0.0004 kg is 0.4 thousandths, which rounds to 0 and is refused like zero. An id that does not
  // belong to the organisation is reported on org_ingredient_id, as a missing one is.
  const std::vector<waste_case> cases = {
      {"3 with 2.5 on hand", {{"org_ingredient_id", id}, {"quantity", 3}, {"reason", "expired"}}, 422, "quantity"},
      {"nothing", {{"org_ingredient_id", id}, {"quantity", 0}, {"reason", "expired"}}, 422, "quantity"},
      {"a thousandth rounds to nothing", {{"org_ingredient_id", id}, {"quantity", 0.0004}, {"reason", "expired"}},
       422, "quantity"},
      {"an unknown reason", {{"org_ingredient_id", id}, {"quantity", 1}, {"reason", "refund"}}, 422, "reason"},
      {"no ingredient", {{"quantity", 1}, {"reason", "expired"}}, 422, "org_ingredient_id"},
      {"another business's ingredient", {{"org_ingredient_id", "nope"}, {"quantity", 1}, {"reason", "expired"}},
       422, "org_ingredient_id"},
  };
  for (const auto& c : cases) {
    auto r = send(method::post, waste_path(zamalek), c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(body_of(r)["vars"]["field"], c.field) << c.what;
  }
  // Six refusals later the ledger still holds only the stock count and the full 2.5 kg.
  EXPECT_EQ(ledger_count(zamalek, id), 1);
  EXPECT_EQ(held(zamalek, id).on_hand_milli, 2500);

  // Exactly what is on hand may go; a repeated key records it once.
  json all = {{"org_ingredient_id", id}, {"quantity", 2.5}, {"reason", "spoiled"}, {"note", "  Fridge failed  "}};
  // The first request creates the entry (201). The repeat with the same Idempotency-Key returns
  // 200 with the same id, so the ledger gains one row, not two, and the balance drops once to 0.
  auto first = send(method::post, waste_path(zamalek), all, manager, {{"Idempotency-Key", "waste-1"}});
  ASSERT_EQ(first.status, 201u) << first.body;
  auto again = send(method::post, waste_path(zamalek), all, manager, {{"Idempotency-Key", "waste-1"}});
  EXPECT_EQ(again.status, 200u) << again.body;
  EXPECT_EQ(body_of(again)["id"], body_of(first)["id"]);
  EXPECT_EQ(ledger_count(zamalek, id), 2);
  EXPECT_EQ(held(zamalek, id).on_hand_milli, 0);

  // data[0] is expected to be this entry, so the log must list the newest first.
  auto log = body_of(w->get(waste_path(zamalek) + "?limit=5", manager));
  ASSERT_GE(log["total"].get<int>(), 1);
  const auto& e = log["data"][0];
  EXPECT_EQ(e["org_ingredient_id"], id);
  // Waste appears as a negative movement. The note is stored with its surrounding spaces trimmed.
  EXPECT_DOUBLE_EQ(e["quantity"].get<double>(), -2.5);
  EXPECT_EQ(e["reason"], "spoiled");
  EXPECT_EQ(e["note"], "Fridge failed");
  // Entries recorded through this request path are marked as coming from the dashboard.
  EXPECT_EQ(e["waste_source"], "dashboard");
  EXPECT_EQ(e["created_by_name"], w->user("manager@demo.test").name);
  EXPECT_EQ(e["waste_value"], 7500);  // 2.5 kg at 30 EGP

  // Waste by reason: spoiled carries this entry's value.
  auto report = body_of(w->get("/api/reports/branches/" + zamalek + "/waste-report", manager));
  bool found = false;
  for (const auto& r : report)
    if (r["reason"] == "spoiled") found = r["waste_value"].get<std::int64_t>() >= 7500;
  EXPECT_TRUE(found) << report.dump();
}

TEST_F(stock_api, who_may_record_and_read_waste_where_and_up_to_what_value) {
  auto id = ingredient("Limit probe", "g", 10);
  // 1,000 g at each branch, so no case below fails for lack of stock.
  post(zamalek, id, "stock_count", 1'000'000);
  post(maadi, id, "stock_count", 1'000'000);
  // One gram at a cost of 10 per gram is worth 10, that is 0.10 EGP.
  json one_gram = {{"org_ingredient_id", id}, {"quantity", 1}, {"reason", "damaged"}};
  const std::string all = "00000000-0000-0000-0000-000000000000";
  struct access_case {
    const char* what;
    method m;
    std::string target;
    std::string token;
    unsigned status;
  };
  // The cases run in order, and each 201 takes one gram out of that branch's stock.
  const std::vector<access_case> cases = {
      {"the manager records at home", method::post, waste_path(zamalek), manager, 201},
      {"not at a branch out of reach", method::post, waste_path(maadi), manager, 403},
      {"nor reads its log", method::get, waste_path(maadi), manager, 403},
      {"all branches is the ones in reach", method::get, waste_path(all), manager, 200},
      {"a teller records none", method::post, waste_path(zamalek), teller, 403},
      {"nor reads the log", method::get, waste_path(zamalek), teller, 403},
      {"nor for all branches", method::get, waste_path(all), teller, 403},
      {"the owner records anywhere", method::post, waste_path(maadi), owner, 201},
  };
  // POST cases send the one-gram body; GET cases send none.
  for (const auto& c : cases)
    EXPECT_EQ(send(c.m, c.target, c.m == method::post ? one_gram : json(nullptr), c.token).status, c.status) << c.what;
  // The owner recorded waste at Maadi above, yet the manager's all-branches log must not show it.
  for (const auto& e : body_of(w->get(waste_path(all) + "?limit=500", manager))["data"])
    EXPECT_NE(e["branch_id"], maadi) << "a branch out of reach in the all-branches log";

  // Given the right with a limit of 50 EGP at Zamalek: 500 g (50 EGP) may go, 501 g may not.
  auto teller_id = w->user("teller@demo.test").id;
  // Grants the teller the waste capability at Zamalek only, capped at max_value 5,000, which is 50
  // EGP.
  auto grant = send(method::put, "/api/authz/users/" + teller_id + "/overrides",
                    {{"capability", "inventory.waste.record"}, {"effect", "allow"}, {"branch_id", zamalek},
                     {"limits", {{"max_value", 5000}}}});
  ASSERT_EQ(grant.status, 200u) << grant.body;
  // This token is issued after the grant, so it carries the session version current at that point.
  auto teller_now = w->token_for("teller@demo.test");
  // 501 g at 10 is 5,010, over the 5,000 cap, so it is refused with ABOVE_LIMIT.
  auto over = send(method::post, waste_path(zamalek), {{"org_ingredient_id", id}, {"quantity", 501}, {"reason", "theft"}},
                   teller_now);
  EXPECT_EQ(over.status, 403u) << over.body;
  EXPECT_EQ(body_of(over)["code"], "ABOVE_LIMIT");
  // 500 g at 10 is exactly 5,000 and is accepted, so the cap includes its own value.
  auto within = send(method::post, waste_path(zamalek),
                     {{"org_ingredient_id", id}, {"quantity", 500}, {"reason", "theft"}}, teller_now);
  EXPECT_EQ(within.status, 201u) << within.body;
}

TEST_F(stock_api, an_ingredients_history_is_newest_first_with_each_balance) {
  auto id = ingredient("History probe", "ml", 4);
  // 10 ml, then -0.25 ml, then 1,000.5 ml: the newest balance is 10 - 0.25 + 1,000.5 = 1,010.25.
  post(zamalek, id, "stock_count", 10'000);
  post(zamalek, id, "sale", -250);
  post(zamalek, id, "purchase_in", 1'000'500, 3.5);
  auto rows = body_of(w->get("/api/inventory/branches/" + zamalek + "/movements?org_ingredient_id=" + id, owner));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["movement_type"], "purchase_in");
  EXPECT_DOUBLE_EQ(rows[0]["quantity"].get<double>(), 1000.5);
  EXPECT_DOUBLE_EQ(rows[0]["balance_after"].get<double>(), 1010.25);
  EXPECT_DOUBLE_EQ(rows[1]["quantity"].get<double>(), -0.25);
  EXPECT_EQ(rows[2]["movement_type"], "stock_count");
  // The history needs an org_ingredient_id; without it the request gets 400.
  EXPECT_EQ(w->get("/api/inventory/branches/" + zamalek + "/movements", owner).status, 400u);
}

TEST_F(stock_api, low_stock_is_at_or_under_the_reorder_point_and_valuation_follows_the_ledger) {
  auto id = ingredient("Par probe", "kg", 2000);
  // Reorder point 5 kg, order-up-to level 12 kg.
  ASSERT_EQ(send(method::put, "/api/inventory/branches/" + zamalek + "/stock/" + id + "/par",
                 {{"par_min", 5}, {"par_max", 12}}).status, 200u);
  // Returns this ingredient's row from the branch low-stock report, or null when it is not listed.
  auto low_row = [&]() -> json {
    for (const auto& r : body_of(w->get("/api/reports/branches/" + zamalek + "/low-stock", manager)))
      if (r["org_ingredient_id"] == id) return r;
    return nullptr;
  };
  auto value = [&] {
    return body_of(w->get("/api/reports/branches/" + zamalek + "/inventory-valuation", manager))["total_value"]
        .get<std::int64_t>();
  };
  // The valuation total covers every ingredient at the branch, so the test checks the change
  // rather than the total.
  auto worth = value();
  // 5,000 thousandths is 5 kg. As the first delivery it sets the branch cost to 1,800, and 5 ×
  // 1,800 adds 9,000.
  post(zamalek, id, "purchase_in", 5'000, 1800);
  // Exactly at the reorder point is low: order up to 12.
  auto row = low_row();
  ASSERT_FALSE(row.is_null());
  // 12 - 5 = 7 kg to reach the order-up-to level.
  EXPECT_DOUBLE_EQ(row["suggested_qty"].get<double>(), 7);
  EXPECT_EQ(value(), worth + 9'000);  // 5 kg at the branch cost of 18 EGP
  // One more thousandth gives 5.001 kg, just over the reorder point, so the row leaves the report.
  post(zamalek, id, "purchase_in", 1, 1800);
  EXPECT_TRUE(low_row().is_null());
  // The stock row says the same.
  for (const auto& r : body_of(w->get("/api/inventory/branches/" + zamalek + "/stock", owner)))
    if (r["org_ingredient_id"] == id) EXPECT_FALSE(r["below_par"].get<bool>());
  // The organisation's list covers only the branches the caller may read.
  for (const auto& r : body_of(w->get("/api/reports/orgs/" + w->demo.org_id + "/low-stock", manager)))
    EXPECT_NE(r["branch_id"], maadi);
}

// ---- counts -------------------------------------------------------------------------------------------------------

TEST_F(stock_api, a_count_compares_with_book_stock_when_finalised_so_sales_meanwhile_are_no_shrinkage) {
  // 150 per piece, starting from 10 pieces held.
  auto id = ingredient("Count probe", "pcs", 150);
  post(zamalek, id, "stock_count", 10'000);
  // Opens a count for this one ingredient. A second count at the same branch is refused with 409
  // while this one is open.
  auto start = send(method::post, "/api/stocktakes/branches/" + zamalek,
                    {{"note", nullptr}, {"category_id", nullptr}, {"org_ingredient_ids", {id}}}, manager);
  ASSERT_EQ(start.status, 201u) << start.body;
  std::string count = body_of(start)["id"];
  auto again = send(method::post, "/api/stocktakes/branches/" + zamalek, {{"note", nullptr}}, manager);
  EXPECT_EQ(again.status, 409u);
  EXPECT_EQ(body_of(again)["code"], "STOCKTAKE_ALREADY_OPEN");

  // 3,000 thousandths is three pieces, sold after the count started.
  post(zamalek, id, "sale", -3'000);  // three sold while counting
  auto sheet = body_of(w->get("/api/stocktakes/" + count, manager));
  ASSERT_EQ(sheet["items"].size(), 1u);
  // Opening is the 10 held when the count started; book is the live 7 after the sale.
  EXPECT_DOUBLE_EQ(sheet["items"][0]["opening_qty"].get<double>(), 10);
  EXPECT_DOUBLE_EQ(sheet["items"][0]["book_qty"].get<double>(), 7);
  // Each save must send the line's version; a save carrying an older version is reported as a
  // conflict instead of being applied.
  auto version = sheet["items"][0]["version"].get<std::int64_t>();

  // Two devices on one line: the first save wins, the second comes back as a conflict naming who saved.
  auto first = send(method::put, "/api/stocktakes/" + count + "/items",
                    {{"items", {{{"org_ingredient_id", id}, {"counted_qty", 7}, {"version", version}}}}}, manager);
  ASSERT_EQ(first.status, 200u) << first.body;
  EXPECT_EQ(body_of(first)["conflicts"].size(), 0u);
  // The owner sends the same, now stale, version. The request still returns 200 but lists the line
  // as a conflict with the stored 7 and who saved it.
  auto second = send(method::put, "/api/stocktakes/" + count + "/items",
                     {{"items", {{{"org_ingredient_id", id}, {"counted_qty", 6}, {"version", version}}}}}, owner);
  ASSERT_EQ(second.status, 200u) << second.body;
  auto conflicts = body_of(second)["conflicts"];
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_DOUBLE_EQ(conflicts[0]["counted_qty"].get<double>(), 7);
  EXPECT_EQ(conflicts[0]["updated_by_name"], w->user("manager@demo.test").name);

  // The open count's report is what finalising posts: counted 7 against book 7 is no difference.
  auto preview = body_of(w->get("/api/stocktakes/" + count + "/variance-report", manager));
  // Counted 7 against book 7 is zero. Against the opening 10 it would have been -3 and wrongly
  // read as shrinkage.
  EXPECT_DOUBLE_EQ(preview["rows"][0]["variance"].get<double>(), 0);
  EXPECT_FALSE(preview["rows"][0]["is_flagged"].get<bool>());
  auto done = send(method::post, "/api/stocktakes/" + count + "/finalize", json::object(), manager);
  ASSERT_EQ(done.status, 200u) << done.body;
  // Finalising returns exactly the report the preview showed, and sets on hand to the counted 7.
  EXPECT_EQ(body_of(done), preview);
  EXPECT_EQ(held(zamalek, id).on_hand_milli, 7'000);
  EXPECT_TRUE(w->data.inventory->stock_of(zamalek, id)->last_counted_at);

  // Once finalised the count accepts no save, finalise or cancel. Each gets 409
  // STOCKTAKE_NOT_OPEN; the same body is sent to all three.
  for (const auto& [what, target] : std::vector<std::pair<const char*, std::string>>{
           {"save", "/items"}, {"finalize", "/finalize"}, {"cancel", "/cancel"}}) {
    auto r = send(target == "/items" ? method::put : method::post, "/api/stocktakes/" + count + target,
                  {{"items", json::array()}}, manager);
    EXPECT_EQ(r.status, 409u) << what;
    EXPECT_EQ(body_of(r)["code"], "STOCKTAKE_NOT_OPEN") << what;
  }
}

TEST_F(stock_api, a_flagged_line_needs_a_reason_and_the_difference_is_posted_at_its_cost) {
  auto id = ingredient("Flag probe", "kg", 150);
  post(zamalek, id, "stock_count", 10'000);
  auto start = send(method::post, "/api/stocktakes/branches/" + zamalek, {{"org_ingredient_ids", {id}}}, owner);
  ASSERT_EQ(start.status, 201u) << start.body;
  std::string count = body_of(start)["id"];
  // The refused finalise below must leave this count of ledger rows unchanged.
  auto before = ledger_count(zamalek, id);
  // 9 against a book of 10 is 10 % off, above the tolerance.
  ASSERT_EQ(send(method::put, "/api/stocktakes/" + count + "/items",
                 {{"items", {{{"org_ingredient_id", id}, {"counted_qty", 9}}}}}).status, 200u);
  auto refused = send(method::post, "/api/stocktakes/" + count + "/finalize", json::object());
  EXPECT_EQ(refused.status, 422u) << refused.body;
  EXPECT_EQ(body_of(refused)["code"], "VARIANCE_REASON_REQUIRED");
  EXPECT_EQ(ledger_count(zamalek, id), before);
  // The same count saved again with a reason; no version is sent on these saves.
  ASSERT_EQ(send(method::put, "/api/stocktakes/" + count + "/items",
                 {{"items", {{{"org_ingredient_id", id}, {"counted_qty", 9}, {"variance_reason", "spoilage"}}}}})
                .status,
            200u);
  auto done = send(method::post, "/api/stocktakes/" + count + "/finalize", json::object());
  ASSERT_EQ(done.status, 200u) << done.body;
  auto report = body_of(done);
  // One kg short at 150 gives 150 of shrinkage and a net variance of -150.
  EXPECT_EQ(report["total_shrinkage_value"], 150);
  EXPECT_EQ(report["net_variance_value"], -150);
  EXPECT_TRUE(report["rows"][0]["is_flagged"].get<bool>());
  EXPECT_EQ(held(zamalek, id).on_hand_milli, 9'000);
  // Asking for one movement returns the newest: the -1 kg correction, carrying the line's reason.
  auto last = w->data.inventory->movements(zamalek, id, 1).at(0);
  EXPECT_EQ(last.quantity_milli, -1'000);
  EXPECT_EQ(last.reason, "spoilage");
  // The finalised report keeps the book figure it was compared with, whatever sells afterwards.
  post(zamalek, id, "sale", -2'000);
  // The stored report still matches the one returned at finalising, even though the book stock has
  // moved by 2 kg since.
  EXPECT_EQ(body_of(w->get("/api/stocktakes/" + count + "/variance-report", owner)), report);

  const std::vector<std::tuple<const char*, method, std::string, std::string, unsigned>> cases = {
      {"a teller sees no counts", method::get, "/api/stocktakes/branches/" + zamalek, teller, 403},
      {"nor this one", method::get, "/api/stocktakes/" + count, teller, 403},
      {"the manager starts none out of reach", method::post, "/api/stocktakes/branches/" + maadi, manager, 403},
      {"the manager reads the list at home", method::get, "/api/stocktakes/branches/" + zamalek, manager, 200},
  };
  // Only POST cases send a body, a null note; GET cases send none.
  for (const auto& [what, m, target, token, status] : cases)
    EXPECT_EQ(send(m, target, m == method::post ? json{{"note", nullptr}} : json(nullptr), token).status, status)
        << what;
}

}  // namespace
}  // namespace tavro::service
