// The ingredient catalogue through the application's request path: a unit change converting every stored figure at
// once (or nothing), the refusals, who may do what, retried creates, folded search, and the seeded branch stock.

#include <gtest/gtest.h>

#include <cmath>

#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "inventory/unit_change.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// Fixture shared by every test in the suite: one world, the three user tokens and the three branch
// ids are set up once in SetUpTestSuite. Tests therefore see each other's writes, and each one
// creates the ingredients it checks instead of relying on a clean catalogue.
struct inventory_api : ::testing::Test {
  // Allocated once per suite and deleted in TearDownTestSuite, so it is null outside a suite run.
  static inline testing::world* w = nullptr;
  // A second business, used to check that ids belonging to it are refused or hidden from the demo
  // business.
  static inline testing::other_business other;
  // Bearer tokens of the three demo users, looked up by email when the suite starts.
  static inline std::string owner, manager, teller;
  // Branch ids matched by their names below; any name not found leaves its id as an empty string.
  static inline std::string zamalek, heliopolis, maadi;

  static void SetUpTestSuite() {
    w = new testing::world();
    other = testing::add_other_business(*w);
    owner = w->token_for("owner@demo.test");
    manager = w->token_for("manager@demo.test");
    teller = w->token_for("teller@demo.test");
    // Lists the demo org's branches through the store and keeps the ids of the three branches
    // whose names match.
    for (const auto& b : w->data.branches->list({w->demo.org_id, true, std::nullopt})) {
      if (b.name == "Zamalek") zamalek = b.id;
      if (b.name == "Heliopolis") heliopolis = b.id;
      if (b.name == "Maadi") maadi = b.id;
    }
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }

  // Builds an org-scoped inventory path: org_path("/catalog") gives /api/inventory/orgs/<demo org
  // id>/catalog.
  static std::string org_path(const std::string& rest) { return "/api/inventory/orgs/" + w->demo.org_id + rest; }
  // Calls as the owner unless a token is given; a null body is sent as an empty string rather than
  // the text null, which the delete requests rely on.
  static http::response send(method m, const std::string& target, const json& body = json::object(),
                             const std::string& token = owner,
                             std::vector<std::pair<std::string, std::string>> headers = {}) {
    return w->call(m, target, token, body.is_null() ? "" : body.dump(), std::move(headers));
  }
  // Finds a category id by slug through the categories endpoint and returns an empty string when
  // no category has that slug, which the deletion test checks for.
  static std::string category_slugged(const std::string& slug) {
    for (const auto& c : body_of(w->get(org_path("/categories"), owner)))
      if (c["slug"] == slug) return c["id"];
    return "";
  }
  // Records a failure without aborting unless the answer is 201, then returns the parsed body
  // either way.
  static json create_ingredient(json body, const std::string& token = owner) {
    auto r = send(method::post, org_path("/catalog"), body, token);
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r);
  }
  // Reads the branch stock row straight from the store and dereferences it, so the row must
  // already exist.
  static inventory::stock_row stock(const std::string& branch, const std::string& ingredient) {
    return *w->data.inventory->stock_of(branch, ingredient);
  }
  // Posts a stock_count movement through inventory::post, not the API, so the test sets the exact
  // figure; the quantity goes through to_milli first.
  static void post_count(const std::string& branch, const std::string& ingredient, double qty, const char*) {
    inventory::posting m;
    m.org_id = w->demo.org_id;
    m.branch_id = branch;
    m.org_ingredient_id = ingredient;
    m.movement_type = "stock_count";
    m.quantity_milli = inventory::to_milli(qty);
    inventory::post(*w->data.inventory, m);
  }
  // Returns each ledger movement of one ingredient as a quantity and unit pair, ordered by
  // created_at, read with raw SQL so a unit change can be checked row by row.
  static std::vector<std::pair<double, std::string>> ledger(const std::string& ingredient) {
    auto c = w->pool->acquire();
    auto s = c->prepare("SELECT quantity, unit FROM stock_movements WHERE org_ingredient_id = ? ORDER BY created_at");
    s.bind_all(ingredient);
    std::vector<std::pair<double, std::string>> out;
    while (s.step()) out.emplace_back(s.real(0), s.text(1));
    return out;
  }
  // Runs raw SQL on a pooled connection, to set up state or install a trigger outside the request
  // path.
  static void sql(const std::string& text) {
    auto c = w->pool->acquire();
    c->exec_script(text);
  }

  // Flour bought by the kilo, tracked at two branches with levels, a count and a branch cost.
  static std::string flour() {
    // Semolina at 2800 per kg in 25 kg sacks, so a change to g must multiply the pack size by 1000
    // and divide the cost by 1000.
    auto made = create_ingredient({{"name", "Semolina"}, {"unit", "kg"}, {"cost_per_unit", 2800},
                                   {"pack_unit", "sack"}, {"pack_size", 25}, {"category_id", category_slugged("bakery")}});
    std::string id = made["id"];
    // Zamalek gets both levels; Heliopolis below gets a fractional minimum and a null maximum, so
    // a conversion must leave that null as it is.
    EXPECT_EQ(send(method::put, "/api/inventory/branches/" + zamalek + "/stock/" + id + "/par",
                   {{"par_min", 5}, {"par_max", 12.5}}).status, 200u);
    EXPECT_EQ(send(method::put, "/api/inventory/branches/" + heliopolis + "/stock/" + id + "/par",
                   {{"par_min", 2.25}, {"par_max", nullptr}}).status, 200u);
    // The 12.5 kg count at Zamalek is the first ledger row, which the tests read back with
    // ledger(id).at(0).
    post_count(zamalek, id, 12.5, "kg");
    post_count(heliopolis, id, 0.75, "kg");
    // Gives Heliopolis a branch cost that differs from the catalogue cost, so the test can see
    // branch costs converted on their own.
    sql("UPDATE branch_stock SET cost_per_unit = 2750 WHERE org_ingredient_id = '" + id + "' AND branch_id = '" +
        heliopolis + "'");
    return id;
  }
};

// First, while the catalogue holds only the seed (the suite shares one world when run in one process).
TEST_F(inventory_api, the_seeded_zamalek_stock_shows_ok_low_and_never_counted) {
  auto rows = body_of(w->get("/api/inventory/branches/" + zamalek + "/stock", owner));
  int low = 0, never = 0, ok = 0;
  for (const auto& r : rows) {
    // Rows never counted are tallied first, so below_par is checked only for rows that have been
    // counted.
    if (r["last_counted_at"].is_null()) ++never;
    else if (r["below_par"].get<bool>()) ++low;
    else ++ok;
  }
  EXPECT_EQ(low, 6);
  EXPECT_GE(never, 3);
  EXPECT_GT(ok, 25);
  auto catalog = body_of(w->get(org_path("/catalog"), owner));
  int without_cost = 0, inactive = 0, with_density = 0;
  for (const auto& i : catalog) {
    // A bool adds as 0 or 1, so each sum counts the catalogue entries that match.
    without_cost += i["cost_per_unit"].is_null();
    inactive += !i["is_active"].get<bool>();
    with_density += !i["density_g_per_ml"].is_null();
  }
  EXPECT_EQ(without_cost, 2);
  EXPECT_EQ(inactive, 1);
  EXPECT_GE(with_density, 1);
}

TEST_F(inventory_api, changing_kg_to_g_converts_pack_levels_balances_ledger_and_costs_at_once) {
  auto id = flour();
  // pack_size and cost_per_unit are sent with the values already stored, so the server treats them
  // as not retyped.
  auto r = send(method::patch, org_path("/catalog/" + id), {{"unit", "g"}, {"pack_size", 25}, {"cost_per_unit", 2800}});
  ASSERT_EQ(r.status, 200u) << r.body;
  auto saved = body_of(r);
  EXPECT_EQ(saved["unit"], "g");
  EXPECT_DOUBLE_EQ(saved["pack_size"].get<double>(), 25000);     // sent unchanged: converted
  EXPECT_DOUBLE_EQ(saved["cost_per_unit"].get<double>(), 2.8);   // inversely: 28 EGP/kg is 2.8 pt/g
  // kg to g multiplies every quantity by 1000: Zamalek 12.5 becomes 12500 and par levels 5 and
  // 12.5 become 5000 and 12500; Heliopolis 0.75 becomes 750 and 2.25 becomes 2250.
  auto z = stock(zamalek, id);
  EXPECT_DOUBLE_EQ(z.on_hand, 12500);
  EXPECT_DOUBLE_EQ(*z.par_min, 5000);
  EXPECT_DOUBLE_EQ(*z.par_max, 12500);
  auto h = stock(heliopolis, id);
  EXPECT_DOUBLE_EQ(h.on_hand, 750);
  EXPECT_DOUBLE_EQ(*h.par_min, 2250);
  EXPECT_FALSE(h.par_max);
  // The branch cost converts inversely, like the catalogue cost: 2750 per kg becomes 2.75 per g.
  EXPECT_DOUBLE_EQ(*h.cost_per_unit, 2.75);
  // Every ledger row must now carry g, not only the first one.
  for (const auto& [qty, unit] : ledger(id)) EXPECT_EQ(unit, "g");
  EXPECT_DOUBLE_EQ(ledger(id).at(0).first, 12500);
  // And back: a cost typed in the new unit is kept as typed.
  r = send(method::patch, org_path("/catalog/" + id), {{"unit", "kg"}, {"cost_per_unit", 3000}});
  ASSERT_EQ(r.status, 200u) << r.body;
  // 3000 is not the stored 2.8 converted back (that would be 2800), so it is kept as typed.
  EXPECT_DOUBLE_EQ(body_of(r)["cost_per_unit"].get<double>(), 3000);
  // pack_size was not sent this time and still converts back: 25000 g becomes 25 kg.
  EXPECT_DOUBLE_EQ(body_of(r)["pack_size"].get<double>(), 25);
  EXPECT_DOUBLE_EQ(stock(zamalek, id).on_hand, 12.5);
}

TEST_F(inventory_api, a_unit_change_that_fails_part_way_changes_nothing) {
  auto id = flour();
  // The ledger refuses its update: everything written before it (the levels) must be undone with it.
  sql("CREATE TRIGGER ledger_fails BEFORE UPDATE ON stock_movements BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
  // The trigger aborts any update of stock_movements, so the ledger step of the unit change fails
  // after earlier steps have run.
  auto r = send(method::patch, org_path("/catalog/" + id), {{"unit", "g"}});
  // The trigger is dropped before any assertion, so a failed check cannot leave it in place for
  // later tests in the shared world.
  sql("DROP TRIGGER ledger_fails;");
  // The aborted statement surfaces to the caller as a 500.
  EXPECT_EQ(r.status, 500u) << r.body;
  // Each figure below is read from the store, not from the response: the catalogue unit, pack size
  // and cost, the branch levels, the branch cost and the first ledger row must all keep their kg
  // values.
  auto kept = *w->data.inventory->find_ingredient(id);
  EXPECT_EQ(kept.unit, "kg");
  EXPECT_DOUBLE_EQ(*kept.pack_size, 25);
  EXPECT_DOUBLE_EQ(*kept.cost_per_unit, 2800);
  EXPECT_DOUBLE_EQ(stock(zamalek, id).on_hand, 12.5);
  EXPECT_DOUBLE_EQ(*stock(zamalek, id).par_min, 5);
  EXPECT_DOUBLE_EQ(*stock(heliopolis, id).cost_per_unit, 2750);
  EXPECT_EQ(ledger(id).at(0).second, "kg");
}

TEST_F(inventory_api, unit_costs_convert_inversely_and_keep_eight_places) {
  // A cost scales opposite to a quantity: 2500 per kg divided by 1000 is 2.5 per g, and g to kg
  // multiplies, so 3.25 becomes 3250.
  EXPECT_DOUBLE_EQ(inventory::unit_cost_in(2500, "kg", "g"), 2.5);
  EXPECT_DOUBLE_EQ(inventory::unit_cost_in(3.25, "g", "kg"), 3250);
  // Volume works the same way: 0.0325 per ml times 1000 is 32.5 per l.
  EXPECT_DOUBLE_EQ(inventory::unit_cost_in(0.0325, "ml", "l"), 32.5);
  // 0.123456789 pt/kg is 0.000123456789 pt/g: kept to 8 places, rounded half away from zero.
  EXPECT_DOUBLE_EQ(inventory::unit_cost_in(0.123456789, "kg", "g"), 0.00012346);
  // With the same unit on both sides the cost comes back unchanged.
  EXPECT_DOUBLE_EQ(inventory::unit_cost_in(7, "pcs", "pcs"), 7);
}

TEST_F(inventory_api, refusals_name_what_is_wrong) {
  // The general category is the default, which cannot be deleted; milk is a category that
  // ingredients already use.
  auto general = category_slugged("general");
  auto milk = category_slugged("milk");
  // A pcs ingredient, so moving it to g crosses unit families.
  auto cups = create_ingredient({{"name", "Cup holder"}, {"unit", "pcs"}})["id"].get<std::string>();
  // A category written straight into the other business's org, so a cross-business reference can
  // be tested.
  inventory::category foreign;
  foreign.id = util::new_id();
  foreign.org_id = other.org.id;
  foreign.name = "Theirs";
  foreign.slug = "theirs";
  w->data.inventory->create_category(foreign);
  // Each case gives the expected status, error code and the vars.field the refusal must name; an
  // empty field skips the field check.
  struct refusal {
    const char* what;
    method m;
    std::string target;
    json body;
    unsigned status;
    std::string code;
    std::string field;
  };
  // The cost with nine decimals is one place beyond the eight that costs keep; the tolerance is
  // refused just above 100 and just below 0.
  const std::vector<refusal> cases = {
      {"unit outside its family", method::patch, org_path("/catalog/" + cups), {{"unit", "g"}}, 422,
       "VALIDATION_FAILED", "unit"},
      {"unknown unit", method::post, org_path("/catalog"), {{"name", "Salt"}, {"unit", "lb"}}, 422,
       "VALIDATION_FAILED", "unit"},
      {"blank name", method::post, org_path("/catalog"), {{"name", "  "}}, 422, "VALIDATION_FAILED", "name"},
      {"nine decimals", method::post, org_path("/catalog"), {{"name", "Saffron"}, {"cost_per_unit", 0.123456789}},
       422, "VALIDATION_FAILED", "cost_per_unit"},
      {"negative cost", method::post, org_path("/catalog"), {{"name", "Saffron"}, {"cost_per_unit", -1}}, 422,
       "VALIDATION_FAILED", "cost_per_unit"},
      {"another business's category", method::post, org_path("/catalog"),
       {{"name", "Salt"}, {"category_id", foreign.id}}, 422, "VALIDATION_FAILED", "category_id"},
      {"deleting the default category", method::del, org_path("/categories/" + general), nullptr, 409,
       "CATEGORY_IS_DEFAULT", ""},
      {"deleting a used category without a target", method::del, org_path("/categories/" + milk), nullptr, 409,
       "CATEGORY_IN_USE", ""},
      {"moving to another business's category", method::del,
       org_path("/categories/" + milk + "?reassign_to=" + foreign.id), nullptr, 422, "VALIDATION_FAILED",
       "reassign_to"},
      {"moving to itself", method::del, org_path("/categories/" + milk + "?reassign_to=" + milk), nullptr, 422,
       "VALIDATION_FAILED", "reassign_to"},
      {"packaging switch where there is none", method::patch, org_path("/categories/" + general),
       {{"is_packaging", true}}, 422, "VALIDATION_FAILED", "is_packaging"},
      {"tolerance above 100", method::put, org_path("/settings"), {{"stocktake_variance_threshold_pct", 100.5}}, 422,
       "SETTING_OUT_OF_RANGE", "stocktake_variance_threshold_pct"},
      {"negative tolerance", method::put, org_path("/settings"), {{"stocktake_variance_threshold_pct", -1}}, 422,
       "SETTING_OUT_OF_RANGE", "stocktake_variance_threshold_pct"},
      {"order-up-to below the reorder point", method::put,
       "/api/inventory/branches/" + zamalek + "/stock/" + cups + "/par", {{"par_min", 10}, {"par_max", 5}}, 422,
       "VALIDATION_FAILED", "par_max"},
      {"negative reorder point", method::put, "/api/inventory/branches/" + zamalek + "/stock/" + cups + "/par",
       {{"par_min", -1}}, 422, "VALIDATION_FAILED", "par_min"},
      {"an ingredient of another business", method::put,
       "/api/inventory/branches/" + other.branch.id + "/stock/" + cups + "/par", {{"par_min", 1}}, 404, "", ""},
  };
  for (const auto& c : cases) {
    auto r = send(c.m, c.target, c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // A 404 carries no error body worth checking, so only its status is compared.
    if (c.status == 404) continue;
    auto b = body_of(r);
    EXPECT_EQ(b.value("code", ""), c.code) << c.what;
    if (!c.field.empty()) EXPECT_EQ(b["vars"].value("field", ""), c.field) << c.what;
  }
  // milk is still present because its deletion was refused; the in-use refusal reports how many
  // ingredients hold the category, 9 here.
  EXPECT_EQ(body_of(send(method::del, org_path("/categories/" + milk), nullptr))["vars"]["count"], 9);
  // None of the refused settings writes changed the stored tolerance, which stays at 5.
  EXPECT_EQ(w->data.inventory->settings_of(w->demo.org_id).stocktake_variance_threshold_pct, 5);
}

TEST_F(inventory_api, who_may_read_and_write_where) {
  auto id = create_ingredient({{"name", "Pistachio paste"}, {"unit", "g"}})["id"].get<std::string>();
  // Builds the par-levels path of the new ingredient at the given branch.
  auto par = [&](const std::string& branch) { return "/api/inventory/branches/" + branch + "/stock/" + id + "/par"; };
  struct access_case {
    const char* what;
    method m;
    std::string target;
    std::string token;
    unsigned status;
  };
  // For the manager, Zamalek and Heliopolis are within reach and Maadi is not.
  const std::vector<access_case> cases = {
      {"the manager reads the catalogue", method::get, org_path("/catalog"), manager, 200},
      {"a teller does not", method::get, org_path("/catalog"), teller, 403},
      {"nor the categories", method::get, org_path("/categories"), teller, 403},
      {"another business's catalogue is not there", method::get,
       "/api/inventory/orgs/" + other.org.id + "/catalog", owner, 404},
      {"a teller adds no ingredient", method::post, org_path("/catalog"), teller, 403},
      {"the manager sets levels at home", method::put, par(zamalek), manager, 200},
      {"and at a branch given to them", method::put, par(heliopolis), manager, 200},
      {"not at a branch out of reach", method::put, par(maadi), manager, 403},
      {"nor reads its stock", method::get, "/api/inventory/branches/" + maadi + "/stock", manager, 403},
      {"a teller sets no levels", method::put, par(zamalek), teller, 403},
      {"the manager reads suppliers", method::get, "/api/purchasing/orgs/" + w->demo.org_id + "/suppliers", manager,
       200},
      {"a teller saves no settings", method::put, org_path("/settings"), teller, 403},
  };
  for (const auto& c : cases) {
    // Picks a valid body for each route, so any refusal can only come from access rules: levels
    // for par PUTs, a tolerance for the settings PUT, a name for POSTs and nothing for GETs.
    json body = c.m == method::put && c.target.ends_with("/par") ? json{{"par_min", 1}, {"par_max", 2}}
                : c.m == method::put                              ? json{{"stocktake_variance_threshold_pct", 3}}
                : c.m == method::post                             ? json{{"name", "Nope"}}
                                                                  : json(nullptr);
    EXPECT_EQ(send(c.m, c.target, body, c.token).status, c.status) << c.what;
  }
}

TEST_F(inventory_api, a_retried_create_answers_what_the_first_made) {
  // Counts the demo org's whole catalogue through the store, not the API.
  auto count = [] { return w->data.inventory->catalog({w->demo.org_id}).size(); };
  auto before = count();
  // Sending the same key on both calls marks the second call as a retry.
  std::vector<std::pair<std::string, std::string>> key = {{"Idempotency-Key", "ing-retry-1"}};
  json body = {{"name", "Tahini"}, {"unit", "g"}, {"cost_per_unit", 9.5}};
  auto first = send(method::post, org_path("/catalog"), body, owner, key);
  auto again = send(method::post, org_path("/catalog"), body, owner, key);
  ASSERT_EQ(first.status, 201u) << first.body;
  // The replay answers 200 rather than 201 and carries the first call's id, and no second row is
  // added.
  EXPECT_EQ(again.status, 200u) << again.body;
  EXPECT_EQ(body_of(first)["id"], body_of(again)["id"]);
  EXPECT_EQ(count(), before + 1);
  // No category_id was sent, so the ingredient falls into the general category.
  EXPECT_EQ(body_of(first)["category_id"], category_slugged("general"));

  std::vector<std::pair<std::string, std::string>> cat_key = {{"Idempotency-Key", "cat-retry-1"}};
  auto c1 = send(method::post, org_path("/categories"), {{"name", "Nuts & seeds"}}, owner, cat_key);
  auto c2 = send(method::post, org_path("/categories"), {{"name", "Nuts & seeds"}}, owner, cat_key);
  ASSERT_EQ(c1.status, 201u) << c1.body;
  EXPECT_EQ(c2.status, 200u);
  EXPECT_EQ(body_of(c1)["id"], body_of(c2)["id"]);
  // The slug comes from the name: lower case, with the ampersand and the spaces around it
  // collapsed into one underscore.
  EXPECT_EQ(body_of(c1)["slug"], "nuts_seeds");
}

TEST_F(inventory_api, a_slug_survives_a_rename_and_a_deleted_category_moves_its_ingredients) {
  auto made = body_of(send(method::post, org_path("/categories"), {{"name", "Spices"}}));
  std::string id = made["id"];
  // No unit is given; only the category link matters here.
  auto pepper = create_ingredient({{"name", "Black pepper"}, {"category_id", id}})["id"].get<std::string>();
  auto renamed = send(method::patch, org_path("/categories/" + id), {{"name", "Spices & herbs"}});
  ASSERT_EQ(renamed.status, 200u) << renamed.body;
  // The rename keeps the slug made at creation, and the count includes the pepper.
  EXPECT_EQ(body_of(renamed)["slug"], "spices");
  EXPECT_EQ(body_of(renamed)["ingredient_count"], 1);
  auto general = category_slugged("general");
  // reassign_to moves the category's ingredients to general before the delete, which answers 204.
  EXPECT_EQ(send(method::del, org_path("/categories/" + id + "?reassign_to=" + general), nullptr).status, 204u);
  EXPECT_EQ(w->data.inventory->find_ingredient(pepper)->category_id, general);
  // An empty result means no category has the old slug any more.
  EXPECT_EQ(category_slugged("spices"), "");
}

TEST_F(inventory_api, search_folds_vowel_signs_accents_and_case) {
  create_ingredient({{"name", "قَهْوَة تركي"}});
  create_ingredient({{"name", "Café crème"}});
  auto names = [](const std::string& q) {
    std::vector<std::string> out;
    // q is appended as it is, so the caller must percent-encode any non-ASCII query.
    for (const auto& i : body_of(w->get(org_path("/catalog?q=" + q), owner))) out.push_back(i["name"]);
    return out;
  };
  // The query has none of the stored name's vowel marks and still finds it.
  EXPECT_EQ(names("%D9%82%D9%87%D9%88%D8%A9"), std::vector<std::string>{"قَهْوَة تركي"});  // قهوة
  // Upper case with no accent still matches the accented, lower-case name.
  EXPECT_EQ(names("CAFE"), std::vector<std::string>{"Café crème"});
}

}  // namespace
}  // namespace tavro::service
