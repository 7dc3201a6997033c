// The menu: the cost routine over recipe lines, search folding, and categories, items, sizes, add-ons and branch
// overrides through the application's request path (token, capability, validation, one transaction, the event).

#include <gtest/gtest.h>

#include "menu/costing.hpp"
#include "menu/fields.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// ---- costs --------------------------------------------------------------------------------------

menu::recipe_line line(const std::string& ingredient, double qty, const std::string& unit) {
  // Sets only the ingredient id, usable quantity and unit; every other field keeps its default.
  menu::recipe_line l;
  l.ingredient_id = ingredient;
  l.usable_quantity = qty;
  l.unit = unit;
  return l;
}

TEST(menu_costs, a_size_costs_its_lines_added_before_rounding) {
  // Each entry gives id, name, unit and cost, then two optional figures that the cases below use
  // as a density (milk, 1.03) and a yield percent (mint, 80); ice has no cost.
  menu::ingredient_map ingredients{
      {"beans", {"beans", "Beans", "g", 2.5, std::nullopt, std::nullopt}},
      {"cup", {"cup", "Cup", "pcs", 20, std::nullopt, std::nullopt}},
      {"milk", {"milk", "Milk", "g", 0.5, 1.03, std::nullopt}},
      {"syrup", {"syrup", "Syrup", "g", 1, std::nullopt, std::nullopt}},
      {"mint", {"mint", "Mint", "g", 4, std::nullopt, 80}},
      {"ice", {"ice", "Ice", "g", std::nullopt, std::nullopt, std::nullopt}},
  };
  struct cost_case {
    const char* name;
    std::vector<menu::recipe_line> lines;
    menu::cost_figure expect;
  };
  // Worked: 0.01 kg is 10 g at 2.5, giving 25; 100 ml of milk times 1.03 is 103 g at 0.5, which is
  // 51.5 and rounds to 52; 100 g of mint divided by 0.8 is 125 g at 4, giving 500; two 2.5 lines
  // make 5 when added before rounding, where rounding each first would give 6. The second field
  // marks a partial or missing cost.
  const std::vector<cost_case> cases = {
      {"15 g at 2.5 pt/g is 37.5, rounded once", {line("beans", 15, "g")}, {38, false}},
      {"two eighths of a cup at 20 pt each make 5, not 3 + 3", {line("cup", 0.125, "pcs"), line("cup", 0.125, "pcs")},
       {5, false}},
      {"kilograms convert to the ingredient's grams", {line("beans", 0.01, "kg")}, {25, false}},
      {"millilitres of a weighed ingredient go through its density", {line("milk", 100, "ml")}, {52, false}},
      {"millilitres of a weighed ingredient without a density are refused", {line("syrup", 10, "ml")}, {0, true}},
      {"an 80 % yield draws 125 g for 100 g on the plate", {line("mint", 100, "g")}, {500, false}},
      {"an ingredient without a cost leaves the rest counted and the total partial",
       {line("beans", 10, "g"), line("ice", 50, "g")}, {25, true}},
      {"an unknown ingredient is a missing cost", {line("gone", 1, "g")}, {0, true}},
      {"an empty recipe costs nothing and is complete", {}, {0, false}},
  };
  // cost_figure equality compares both the rounded total and the partial flag.
  for (const auto& c : cases) EXPECT_EQ(menu::cost_of(c.lines, ingredients), c.expect) << c.name;
  // drawn_quantity applies only the yield: 100 divided by 0.8 is 125 g; millilitres of a weighed
  // ingredient with no density give nullopt.
  EXPECT_EQ(menu::drawn_quantity(100, "g", ingredients.at("mint")), 125);
  EXPECT_EQ(menu::drawn_quantity(10, "ml", ingredients.at("syrup")), std::nullopt);
}

TEST(menu_search, folding_drops_vowel_marks_accents_and_case) {
  // Folding removes vowel marks, so the marked and bare spellings compare equal.
  EXPECT_EQ(menu::fold("قَهْوَة"), menu::fold("قهوة"));
  // Outer spaces are trimmed, case is lowered and the accent is stripped.
  EXPECT_EQ(menu::fold("  Café LATTE "), "cafe latte");
  EXPECT_EQ(menu::fold("لاتيـــه"), menu::fold("لاتيه"));  // tatweel
  // Different words must stay different after folding.
  EXPECT_NE(menu::fold("شاي"), menu::fold("قهوة"));
}

// ---- through the request path -------------------------------------------------------------------

struct menu_writes : ::testing::Test {
  // One world per suite, deleted in TearDownTestSuite; the tests share it and see each other's
  // items and categories.
  static inline testing::world* w = nullptr;
  static inline testing::other_business other;
  static inline std::string owner, manager, teller;
  static void SetUpTestSuite() {
    w = new testing::world();
    other = testing::add_other_business(*w);
    owner = w->token_for("owner@demo.test");
    manager = w->token_for("manager@demo.test");
    teller = w->token_for("teller@demo.test");
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  // The body has no default here: pass nullptr for requests without a body, which go out as an
  // empty string.
  static http::response send(method m, const std::string& target, const json& body, const std::string& token = owner,
                             std::vector<std::pair<std::string, std::string>> headers = {}) {
    return w->call(m, target, token, body.is_null() ? "" : body.dump(), std::move(headers));
  }
  // GETs as the owner unless a token is given, records a failure unless the answer is 200, and
  // returns the parsed body either way.
  static json get(const std::string& target, const std::string& token = owner) {
    auto r = w->get(target, token);
    EXPECT_EQ(r.status, 200u) << target << ": " << r.body;
    return body_of(r);
  }
  static std::string org() { return w->demo.org_id; }
  // The org id travels in the body, not in the path.
  static std::string new_category(const std::string& name) {
    auto r = send(method::post, "/api/categories", {{"org_id", org()}, {"name", name}});
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r)["id"];
  }
  // The price is an integer amount, and the created item comes back with its sizes.
  static json new_item(const std::string& name, std::int64_t price, const std::string& token = owner) {
    auto r = send(method::post, "/api/menu-items", {{"org_id", org()}, {"name", name}, {"base_price", price}}, token);
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r);
  }
  // Returns an empty id when no branch has that name.
  static std::string branch_named(const std::string& name) {
    for (const auto& b : w->data.branches->list({org(), true, std::nullopt}))
      if (b.name == name) return b.id;
    return {};
  }
};

TEST_F(menu_writes, categories_keep_till_order_and_refuse_an_order_that_is_not_exactly_theirs) {
  // New categories go to the end of the till order, so a and b should be the last two listed.
  auto a = new_category("Cold drinks");
  auto b = new_category("Desserts");
  std::vector<std::string> ids;
  for (const auto& c : get("/api/categories?org_id=" + org())) ids.push_back(c["id"]);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[ids.size() - 2], a);
  EXPECT_EQ(ids.back(), b);
  // Reversing the full current list is an exact permutation, so the server accepts it and b comes
  // first.
  std::vector<std::string> reversed(ids.rbegin(), ids.rend());
  EXPECT_EQ(send(method::put, "/api/categories/order", {{"org_id", org()}, {"ordered_ids", reversed}}).status, 204u);
  EXPECT_EQ(get("/api/categories?org_id=" + org())[0]["id"], b);

  // Three near misses follow: one id left out, the last id replaced by a repeat of the first, and
  // an unknown id added. Each must be refused as a mismatch.
  auto missing_one = reversed;
  missing_one.pop_back();
  auto repeated = reversed;
  repeated.back() = repeated.front();
  auto foreign = reversed;
  foreign.push_back("not-a-category");
  for (const auto& bad : {missing_one, repeated, foreign}) {
    auto r = send(method::put, "/api/categories/order", {{"org_id", org()}, {"ordered_ids", bad}});
    EXPECT_EQ(r.status, 409u);
    EXPECT_EQ(body_of(r)["code"], "CATEGORY_ORDER_MISMATCH");
  }
  // Removing a category keeps its items on sale without one.
  auto item = send(method::post, "/api/menu-items", {{"org_id", org()}, {"name", "Pudding"}, {"base_price", 4500},
                                                     {"category_id", b}});
  ASSERT_EQ(item.status, 201u);
  EXPECT_EQ(send(method::del, "/api/categories/" + b, nullptr).status, 204u);
  auto after = get("/api/menu-items/" + body_of(item)["id"].get<std::string>());
  // The item loses its category but stays active.
  EXPECT_TRUE(after["category_id"].is_null());
  EXPECT_TRUE(after["is_active"].get<bool>());
}

TEST_F(menu_writes, a_new_item_sells_in_one_size_and_sizes_match_by_id_then_label) {
  auto made = new_item("Spanish Latte", 6500);
  std::string id = made["id"];
  // A new item starts with a single size labelled one_size at the base price.
  ASSERT_EQ(made["sizes"].size(), 1u);
  EXPECT_EQ(made["sizes"][0]["label"], "one_size");
  EXPECT_EQ(made["sizes"][0]["price"], 6500);

  auto put = [&](const json& sizes) { return send(method::put, "/api/menu-items/" + id + "/sizes", {{"sizes", sizes}}); };
  // " S " is trimmed to S, which the label matching below relies on.
  auto r = put(json::array({{{"label", " S "}, {"price", 5500}}, {{"label", "M"}, {"price", 6500}},
                            {{"label", "L"}, {"price", 7500}}}));
  ASSERT_EQ(r.status, 200u) << r.body;
  std::string small_id, large_id;
  auto stored = body_of(r);
  for (const auto& z : stored["sizes"]) {
    if (z["label"] == "S") small_id = z["id"].get<std::string>();
    if (z["label"] == "L") large_id = z["id"].get<std::string>();
    // Sizes sent without an id are matched by label; one_size was not sent, so it is switched off.
    if (z["label"] == "one_size") EXPECT_FALSE(z["is_active"].get<bool>());
  }
  // base_price now equals the price of S, 5500, which is both the first and the lowest active
  // size.
  EXPECT_EQ(get("/api/menu-items/" + id)["base_price"], 5500);

  // A branch price on L survives L being renamed by id.
  auto heliopolis = branch_named("Heliopolis");
  // A branch price on the L size id; a null is_available leaves availability unset.
  auto priced = send(method::put, "/api/menu-price-overrides",
                     {{"scope", "branch"}, {"branch_id", heliopolis}, {"target_type", "menu_item_size"},
                      {"target_id", large_id}, {"price", 8000}, {"is_available", nullptr}});
  ASSERT_EQ(priced.status, 200u) << priced.body;
  // Sizes sent with ids are matched by id even under new labels, so L becomes Large and keeps its
  // Heliopolis price.
  r = put(json::array({{{"id", small_id}, {"label", "Small"}, {"price", 5000}},
                       {{"id", large_id}, {"label", "Large"}, {"price", 7500}}}));
  ASSERT_EQ(r.status, 200u) << r.body;
  auto studio = get("/api/menu-items/" + id + "/studio");
  bool kept = false;
  // Looks through every branch's sizes for the Heliopolis row of the old L id that is still priced
  // at 8000.
  for (const auto& b : studio["availability"]["branches"])
    for (const auto& z : b["sizes"]) kept = kept || (b["branch_id"] == heliopolis && z["size_id"] == large_id && z["price"] == 8000);
  EXPECT_TRUE(kept);
  // M was left out: switched off, not deleted; sending its label again brings the same size back.
  auto item = get("/api/menu-items/" + id);
  // Only Small and Large are active; all_sizes also keeps the switched-off one_size and M, four in
  // all.
  EXPECT_EQ(item["sizes"].size(), 2u);
  EXPECT_EQ(item["all_sizes"].size(), 4u);
  EXPECT_EQ(item["base_price"], 5000);

  struct bad_case {
    json sizes;
    const char* field;
  };
  // Each bad set names the field the refusal must point at: labels that are equal after trimming,
  // an empty label, a negative or fractional price, an id from another item, and no sizes at all.
  const std::vector<bad_case> cases = {
      {json::array({{{"label", "A"}, {"price", 100}}, {{"label", " A"}, {"price", 200}}}), "label"},
      {json::array({{{"label", ""}, {"price", 100}}}), "label"},
      {json::array({{{"label", "A"}, {"price", -1}}}), "price"},
      {json::array({{{"label", "A"}, {"price", 10.5}}}), "price"},
      {json::array({{{"id", "not-this-items-size"}, {"label", "A"}, {"price", 100}}}), "id"},
      {json::array(), "sizes"},
  };
  for (const auto& c : cases) {
    auto bad = put(c.sizes);
    EXPECT_EQ(bad.status, 422u) << c.sizes.dump();
    EXPECT_EQ(body_of(bad)["vars"]["field"], c.field) << c.sizes.dump();
  }
  // The refused writes left the two active sizes untouched.
  EXPECT_EQ(get("/api/menu-items/" + id)["sizes"].size(), 2u);
}

TEST_F(menu_writes, the_card_studio_and_recipe_answers_agree_and_a_unit_change_converts_recipe_lines) {
  // An ingredient at 2.5 per g, created through the inventory route.
  auto ing = send(method::post, "/api/inventory/orgs/" + org() + "/catalog",
                  {{"name", "Test beans"}, {"unit", "g"}, {"cost_per_unit", 2.5}});
  ASSERT_EQ(ing.status, 201u) << ing.body;
  std::string bean = body_of(ing)["id"];
  auto made = new_item("Double Espresso", 4500);
  std::string id = made["id"];
  auto sizes = body_of(send(method::put, "/api/menu-items/" + id + "/sizes",
                            {{"sizes", json::array({{{"label", "S"}, {"price", 4500}}, {{"label", "L"}, {"price", 6000}}})}}));
  std::string small, large;
  for (const auto& z : sizes["sizes"]) {
    if (z["label"] == "S") small = z["id"].get<std::string>();
    if (z["label"] == "L") large = z["id"].get<std::string>();
  }
  auto put = send(method::put, "/api/menu-item-sizes/" + small + "/recipe",
                  {{"lines", json::array({{{"ingredient_id", bean}, {"quantity", 15}, {"unit", "g"}}})}});
  ASSERT_EQ(put.status, 200u) << put.body;
  EXPECT_EQ(body_of(put)["cost"], 38);  // 37.5 rounded once
  // 0.03 kg is 30 g at 2.5, giving 75.
  ASSERT_EQ(send(method::put, "/api/menu-item-sizes/" + large + "/recipe",
                 {{"lines", json::array({{{"ingredient_id", bean}, {"quantity", 0.03}, {"unit", "kg"}}})}})
                .status,
            200u);
  // Reads this item's cost for each size from the costing catalogue, found through search and
  // keyed by size label.
  auto costs_on_card = [&] {
    std::map<std::string, std::int64_t> out;
    auto page = get("/api/costing/catalog?org_id=" + org() + "&search=double%20espresso");
    for (const auto& row : page["data"])
      if (row["id"] == id)
        for (const auto& e : row["sku_costs"]) out[e["size_label"].get<std::string>()] = e["cost"].get<std::int64_t>();
    return out;
  };
  auto card = costs_on_card();
  EXPECT_EQ(card["S"], 38);
  EXPECT_EQ(card["L"], 75);
  auto before_change = get("/api/menu-items/" + id + "/studio");
  // For each active size, the studio must show the same cost as the costing catalogue.
  for (const auto& z : before_change["sizes"])
    if (z["is_active"].get<bool>())
      EXPECT_EQ(z["cost"].get<std::int64_t>(), card[z["label"].get<std::string>()]) << z["label"];

  // g → kg: the line typed in grams becomes kilograms, the one typed in kilograms stays, costs do not move.
  auto changed = send(method::patch, "/api/inventory/orgs/" + org() + "/catalog/" + bean, {{"unit", "kg"}});
  ASSERT_EQ(changed.status, 200u) << changed.body;
  auto studio = get("/api/menu-items/" + id + "/studio");
  for (const auto& z : studio["sizes"]) {
    if (z["id"] == small) {
      // 15 g becomes 0.015 kg.
      EXPECT_EQ(z["recipe"][0]["unit"], "kg");
      EXPECT_DOUBLE_EQ(z["recipe"][0]["usable_quantity"].get<double>(), 0.015);
    }
  }
  // The cost on the card does not move: 0.015 kg at 2500 per kg is still 37.5, which rounds to 38.
  EXPECT_EQ(costs_on_card(), card);
}

TEST_F(menu_writes, duplicating_with_is_active_false_never_puts_an_active_copy_on_the_tills) {
  auto made = new_item("Flat White", 6000);
  std::string id = made["id"];
  // The idempotency key makes a repeat of this duplicate return the same copy.
  auto r = send(method::post, "/api/menu-items/" + id + "/duplicate", {{"is_active", false}}, owner,
                {{"Idempotency-Key", "dup-flat-white"}});
  ASSERT_EQ(r.status, 201u) << r.body;
  auto copy = body_of(r);
  EXPECT_FALSE(copy["is_active"].get<bool>());
  EXPECT_NE(copy["id"], id);
  EXPECT_EQ(copy["sizes"].size(), 1u);
  // The copy's size has an id of its own, not the original's.
  EXPECT_NE(copy["sizes"][0]["id"], made["sizes"][0]["id"]);
  auto again = send(method::post, "/api/menu-items/" + id + "/duplicate", {{"is_active", false}}, owner,
                    {{"Idempotency-Key", "dup-flat-white"}});
  // The replay answers 200 and carries the first copy's id.
  EXPECT_EQ(again.status, 200u);
  EXPECT_EQ(body_of(again)["id"], copy["id"]);
}

TEST_F(menu_writes, search_folds_vowel_marks_and_a_retried_create_makes_one_item) {
  // The Arabic name is kept under ar in name_translations, and the search below must find it
  // there.
  json body = {{"org_id", org()}, {"name", "Latte"}, {"name_translations", {{"ar", "لَاتِيه"}}}, {"base_price", 5500}};
  auto first = send(method::post, "/api/menu-items", body, owner, {{"Idempotency-Key", "paste-row-7"}});
  auto retry = send(method::post, "/api/menu-items", body, owner, {{"Idempotency-Key", "paste-row-7"}});
  ASSERT_EQ(first.status, 201u) << first.body;
  EXPECT_EQ(retry.status, 200u);
  EXPECT_EQ(body_of(retry)["id"], body_of(first)["id"]);
  auto page = get("/api/costing/catalog?org_id=" + org() + "&search=%D9%84%D8%A7%D8%AA%D9%8A%D9%87");  // لاتيه
  // Matches are counted by id, since the shared world may hold other hits; exactly one row shows
  // the retry made no second item.
  int found = 0;
  for (const auto& row : page["data"])
    if (row["id"] == body_of(first)["id"]) {
      ++found;
      // One size cost, for the item's single default size.
      EXPECT_EQ(row["sku_costs"].size(), 1u);
    }
  EXPECT_EQ(found, 1);
}

TEST_F(menu_writes, capabilities_are_checked_at_the_menus_organisation) {
  auto made = new_item("Cortado", 5000);
  std::string id = made["id"];
  // A teller reads the menu but does not change it, and sees no costs.
  EXPECT_EQ(w->get("/api/menu-items/" + id, teller).status, 200u);
  EXPECT_EQ(send(method::patch, "/api/menu-items/" + id, {{"name", "X"}}, teller).status, 403u);
  EXPECT_EQ(send(method::post, "/api/menu-items", {{"org_id", org()}, {"name", "X"}}, teller).status, 403u);
  // The teller may list the costing catalogue, but every cost comes back null.
  auto page = get("/api/costing/catalog?org_id=" + org(), teller);
  for (const auto& row : page["data"])
    for (const auto& e : row["sku_costs"]) EXPECT_TRUE(e["cost"].is_null());
  // Filtering by recipe is refused for the teller outright.
  EXPECT_EQ(w->get("/api/costing/catalog?org_id=" + org() + "&has_recipe=true", teller).status, 403u);
  // Another business's owner cannot learn the item exists.
  auto theirs = w->token_for(*other.owner.email);
  // The item answers 404 rather than 403, so its existence is not revealed, while the category
  // list asked for by org id answers 403.
  EXPECT_EQ(w->get("/api/menu-items/" + id, theirs).status, 404u);
  EXPECT_EQ(send(method::del, "/api/menu-items/" + id, nullptr, theirs).status, 404u);
  EXPECT_EQ(w->get("/api/categories?org_id=" + org(), theirs).status, 403u);
  // A branch manager edits the menu of their organisation.
  EXPECT_EQ(send(method::patch, "/api/menu-items/" + id, {{"name", "Cortado Doble"}}, manager).status, 200u);
}

TEST_F(menu_writes, branch_overrides_hide_and_price_and_a_warehouse_cannot_sell) {
  auto made = new_item("Iced Mocha", 7000);
  std::string size_id = made["sizes"][0]["id"];
  auto maadi = branch_named("Maadi");
  // The fields that identify the override; each request below copies them and adds its own values.
  json key = {{"scope", "branch"}, {"branch_id", maadi}, {"target_type", "menu_item_size"}, {"target_id", size_id}};
  auto hide = key;
  // A null price with is_available false hides the size at Maadi without pricing it.
  hide.update({{"price", nullptr}, {"is_available", false}});
  ASSERT_EQ(send(method::put, "/api/menu-price-overrides", hide).status, 200u);
  auto rows = get("/api/branch-menu-overrides?branch_id=" + maadi);
  bool hidden = false;
  for (const auto& o : rows) hidden = hidden || (o["size_id"] == size_id && o["is_available"] == false);
  EXPECT_TRUE(hidden);
  // Both null removes the override.
  auto clear = key;
  clear.update({{"price", nullptr}, {"is_available", nullptr}});
  ASSERT_EQ(send(method::put, "/api/menu-price-overrides", clear).status, 200u);
  // Once cleared, no override row for this size remains at Maadi.
  for (const auto& o : get("/api/branch-menu-overrides?branch_id=" + maadi)) EXPECT_NE(o["size_id"], size_id);

  auto warehouse = key;
  // The warehouse branch is refused for a menu override.
  warehouse["branch_id"] = branch_named("Obour Warehouse");
  warehouse["is_available"] = false;
  auto r = send(method::put, "/api/menu-price-overrides", warehouse);
  EXPECT_EQ(r.status, 422u);
  EXPECT_EQ(body_of(r)["code"], "WAREHOUSE_CANNOT_SELL");
  auto negative = key;
  // A negative override price is refused.
  negative["price"] = -5;
  EXPECT_EQ(send(method::put, "/api/menu-price-overrides", negative).status, 422u);
  // The manager works at Zamalek and Heliopolis, not Maadi.
  EXPECT_EQ(send(method::put, "/api/menu-price-overrides", hide, manager).status, 403u);
}

TEST_F(menu_writes, pictures_are_checked_by_their_bytes_and_served_without_a_token) {
  auto made = new_item("Croissant", 3500);
  std::string id = made["id"];
  // Builds a one-part multipart body with boundary XyZ that always declares image/png, so only the
  // bytes decide whether the upload is accepted.
  auto form = [](const std::string& bytes) {
    return "--XyZ\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n" +
           bytes + "\r\n--XyZ--\r\n";
  };
  // The upload bytes: an eight-byte header that the server accepts as PNG, then 64 filler bytes.
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01');
  auto up = w->call(method::post, "/api/uploads/menu-items/" + id, owner, form(png),
                    {{"Content-Type", "multipart/form-data; boundary=XyZ"}});
  ASSERT_EQ(up.status, 201u) << up.body;
  std::string url = body_of(up)["image_url"];
  EXPECT_EQ(get("/api/menu-items/" + id)["image_url"], url);
  // The stored image is fetched with an empty token and must come back byte for byte with an
  // image/png Content-Type.
  auto served = w->call(method::get, "/api" + url, "", "");
  EXPECT_EQ(served.status, 200u);
  EXPECT_EQ(served.body, png);
  EXPECT_EQ(served.headers.get("Content-Type"), "image/png");

  // Same declared type but markup bytes, so it is refused as an unsupported image.
  auto html = w->call(method::post, "/api/uploads/menu-items/" + id, owner, form("<html><script>"),
                      {{"Content-Type", "multipart/form-data; boundary=XyZ"}});
  EXPECT_EQ(html.status, 422u);
  EXPECT_EQ(body_of(html)["code"], "UNSUPPORTED_IMAGE");
  // A valid header followed by 5 MiB of filler is refused as too large.
  auto big = w->call(method::post, "/api/uploads/menu-items/" + id, owner, form(png + std::string(5 * 1024 * 1024, 'x')),
                     {{"Content-Type", "multipart/form-data; boundary=XyZ"}});
  EXPECT_EQ(big.status, 422u);
  EXPECT_EQ(body_of(big)["code"], "FILE_TOO_LARGE");
}

}  // namespace
}  // namespace tavro::service
