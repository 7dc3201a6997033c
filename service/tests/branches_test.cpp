// Branch writes: the store against a temporary SQLite file, and POST/PATCH/DELETE through the application's request
// path (token, capability, validation, the kind and warehouse rules, the live-update event).

#include <gtest/gtest.h>

#include "branches/fields.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// Fixture shared by every test in the suite: one world is built in SetUpTestSuite and deleted in
// TearDownTestSuite, so rows made by one test are still there in the next. Tests therefore use
// distinct branch names and compare counts before and after rather than totals.
struct branch_writes : ::testing::Test {
  // Owned here and null outside the suite's lifetime, so the static helpers below work only
  // between SetUpTestSuite and TearDownTestSuite.
  static inline testing::world* w = nullptr;
  // A second business whose owner shows that writes and idempotency keys do not cross from one
  // business to another.
  static inline testing::other_business other;
  static inline std::string owner;
  static void SetUpTestSuite() {
    w = new testing::world();
    other = testing::add_other_business(*w);
    owner = w->token_for("owner@demo.test");
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  // The warehouse-limit test changes this value, so it is reset before each test; otherwise later
  // tests would inherit whatever limit that test left behind.
  void SetUp() override { w->config.warehouse_limit = 3; }

  // The token defaults to the owner's, and tests pass another token to check roles or businesses.
  static http::response send(method m, const std::string& target, const json& body, const std::string& token = owner,
                             std::vector<std::pair<std::string, std::string>> headers = {}) {
    return w->call(m, target, token, body.dump(), std::move(headers));
  }
  // The smallest body a create accepts. Tests change one field at a time on top of it, so a
  // refusal can be traced to that field.
  static json new_branch(const std::string& name) {
    return {{"org_id", w->demo.org_id}, {"kind", "branch"}, {"name", name}, {"timezone", "Africa/Cairo"}};
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
  // void.
  static std::string create(const std::string& name) {
    auto r = send(method::post, "/api/branches", new_branch(name));
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r)["id"];
  }
  // Writes rows the branch routes cannot make, such as tills, orders and devices, straight into
  // the test database.
  static void sql(const std::string& text) {
    auto c = w->pool->acquire();
    c->exec_script(text);
  }
};

// The name is sent padded with spaces and must read back trimmed ("  Dokki  " becomes "Dokki").
// The loop then compares every other field with what was sent and prints the field's name on a
// mismatch.
TEST_F(branch_writes, a_create_stores_every_field_sent_in_one_request) {
  json body = new_branch("  Dokki  ");
  body.update({{"address", "12 Mossadak St"}, {"phone", "0233334444"}, {"timezone", "Africa/Cairo"},
               {"is_active", false}, {"printer_brand", "epson"}, {"printer_ip", "192.168.1.100"},
               {"printer_port", 9100}, {"latitude", 30.04}, {"longitude", 31.21}, {"geo_radius_meters", 150},
               {"tax_rate", 0.14}, {"tax_inclusive", true}, {"service_charge_rate", 0.12},
               {"service_charge_taxable", false}, {"old_bill_hours", 6}, {"standard_float", 150000}});
  auto r = send(method::post, "/api/branches", body);
  ASSERT_EQ(r.status, 201u) << r.body;
  auto made = body_of(w->get("/api/branches/" + body_of(r)["id"].get<std::string>(), owner));
  EXPECT_EQ(made["name"], "Dokki");
  EXPECT_EQ(made["org_id"], w->demo.org_id);
  for (const char* f : {"address", "phone", "is_active", "printer_brand", "printer_ip", "printer_port", "latitude",
                        "longitude", "geo_radius_meters", "tax_rate", "tax_inclusive", "service_charge_rate",
                        "service_charge_taxable", "old_bill_hours", "standard_float"})
    EXPECT_EQ(made[f], body[f]) << f;
}

// Each case puts a single bad field into an otherwise valid body and expects 422 with that field
// named in vars.field. Several cases sit just past an accepted value: old_bill_hours 0 and 169 are
// refused where 6 passes, and tax_rate 14 is refused where 0.14 passes.
TEST_F(branch_writes, bad_fields_are_refused_naming_the_field_and_nothing_is_stored) {
  struct bad_case {
    json change;
    const char* field;
  };
  const std::vector<bad_case> cases = {
      {{{"name", "   "}}, "name"},
      {{{"name", 5}}, "name"},
      {{{"timezone", ""}}, "timezone"},
      {{{"timezone", "Cairo/Nowhere"}}, "timezone"},
      {{{"kind", "kiosk"}}, "kind"},
      {{{"tax_rate", 14}}, "tax_rate"},
      {{{"tax_rate", -0.01}}, "tax_rate"},
      {{{"service_charge_rate", 1.5}}, "service_charge_rate"},
      {{{"old_bill_hours", 0}}, "old_bill_hours"},
      {{{"old_bill_hours", 169}}, "old_bill_hours"},
      {{{"old_bill_hours", 3.5}}, "old_bill_hours"},
      {{{"old_bill_hours", nullptr}}, "old_bill_hours"},
      {{{"standard_float", -1}}, "standard_float"},
      {{{"standard_float", 12.34}}, "standard_float"},
      {{{"printer_brand", "zebra"}}, "printer_brand"},
      {{{"printer_ip", "192.168.1"}}, "printer_ip"},
      {{{"printer_ip", "192.168.1.256"}}, "printer_ip"},
      {{{"printer_port", 0}}, "printer_port"},
      {{{"printer_port", 65536}}, "printer_port"},
      {{{"latitude", 91}}, "latitude"},
      {{{"is_active", "yes"}}, "is_active"},
  };
  // The same listing is taken before and after the loop, so the check holds however many branches
  // earlier tests left behind.
  auto before = w->data.branches->list({w->demo.org_id, true, std::nullopt}).size();
  for (const auto& c : cases) {
    auto body = new_branch("Refused");
    body.update(c.change);
    auto r = send(method::post, "/api/branches", body);
    EXPECT_EQ(r.status, 422u) << c.change.dump();
    EXPECT_EQ(body_of(r)["vars"]["field"], c.field) << c.change.dump();
  }
  // A missing timezone is refused in the same way as an empty one, rather than being filled in
  // with a default.
  auto no_tz = new_branch("Refused");
  no_tz.erase("timezone");
  EXPECT_EQ(body_of(send(method::post, "/api/branches", no_tz))["vars"]["field"], "timezone");
  EXPECT_EQ(w->data.branches->list({w->demo.org_id, true, std::nullopt}).size(), before);
}

// The second send with the same key must answer 200 with the first branch's id and store no second
// row. Counting the branches named "Zayed" checks the row count, so no other test may use that
// name.
TEST_F(branch_writes, a_retried_create_with_the_same_key_answers_the_first_branch) {
  auto body = new_branch("Zayed");
  auto first = send(method::post, "/api/branches", body, owner, {{"Idempotency-Key", "create-zayed-1"}});
  auto retry = send(method::post, "/api/branches", body, owner, {{"Idempotency-Key", "create-zayed-1"}});
  ASSERT_EQ(first.status, 201u);
  EXPECT_EQ(retry.status, 200u);
  EXPECT_EQ(body_of(retry)["id"], body_of(first)["id"]);
  int named = 0;
  for (const auto& b : w->data.branches->list({w->demo.org_id, true, std::nullopt})) named += b.name == "Zayed";
  EXPECT_EQ(named, 1);
  // The same key in another business is a different create.
  json theirs = {{"org_id", other.org.id}, {"name", "Zayed"}, {"timezone", "Africa/Cairo"}};
  // The other business's body leaves out "kind" and is still accepted with 201.
  auto their_owner = w->tokens->issue(other.owner.id, other.owner.org_id, other.owner.role, w->clock);
  auto r = send(method::post, "/api/branches", theirs, their_owner, {{"Idempotency-Key", "create-zayed-1"}});
  EXPECT_EQ(r.status, 201u);
  EXPECT_NE(body_of(r)["id"], body_of(first)["id"]);
}

// Fields left out of a PATCH keep their values, and the response carries the whole branch after
// each change.
TEST_F(branch_writes, a_patch_changes_only_what_it_sends_and_null_clears) {
  auto id = create("Nasr City");
  auto path = "/api/branches/" + id;
  ASSERT_EQ(send(method::patch, path, {{"latitude", 30.05}, {"longitude", 31.33}, {"address", "Abbas El Akkad"}}).status, 200u);
  // The follow-up older callers send after a create.
  auto r = send(method::patch, path, {{"old_bill_hours", 5}, {"standard_float", 1234}});
  ASSERT_EQ(r.status, 200u) << r.body;
  // A null and an empty string both clear a field: the address sent as "" reads back as null, not
  // as "".
  r = send(method::patch, path, {{"latitude", nullptr}, {"address", ""}});
  auto b = body_of(r);
  EXPECT_EQ(b["name"], "Nasr City");
  EXPECT_EQ(b["old_bill_hours"], 5);
  EXPECT_EQ(b["standard_float"], 1234);
  EXPECT_TRUE(b["latitude"].is_null());
  EXPECT_EQ(b["longitude"], 31.33);
  EXPECT_TRUE(b["address"].is_null());
  EXPECT_EQ(send(method::patch, "/api/branches/missing", {{"name", "x"}}).status, 404u);
  // A PATCH is validated with the same rules as a create: old_bill_hours 200 is refused with 422.
  EXPECT_EQ(send(method::patch, path, {{"old_bill_hours", 200}}).status, 422u);
}

TEST_F(branch_writes, a_branch_still_selling_cannot_become_a_warehouse) {
  auto id = create("Sheikh Zayed");
  auto path = "/api/branches/" + id;
  const auto org = w->demo.org_id;
  // Each pair starts one selling condition (a till, a billed order, a paired device) and then ends
  // it.
  const std::vector<std::pair<std::string, std::string>> selling = {
      {"INSERT INTO tills (id, org_id, branch_id) VALUES ('t1', '" + org + "', '" + id + "')",
       "UPDATE tills SET status = 'closed' WHERE id = 't1'"},
      {"INSERT INTO orders (id, org_id, branch_id, status) VALUES ('o1', '" + org + "', '" + id + "', 'billed')",
       "UPDATE orders SET status = 'paid' WHERE id = 'o1'"},
      {"INSERT INTO devices (id, org_id, branch_id, name, paired_at) VALUES ('d1', '" + org + "', '" + id +
           "', 'Till 1', '2026-01-01T00:00:00Z')",
       "UPDATE devices SET revoked_at = '2026-02-01T00:00:00Z' WHERE id = 'd1'"},
  };
  // Each start row on its own must block the change to a warehouse with 409 BRANCH_STILL_SELLING.
  // Its stop row runs before the next start, so only one condition is live at a time and each is
  // checked separately.
  for (const auto& [start, stop] : selling) {
    sql(start);
    auto r = send(method::patch, path, {{"kind", "warehouse"}});
    EXPECT_EQ(r.status, 409u) << start;
    EXPECT_EQ(body_of(r)["code"], "BRANCH_STILL_SELLING");
    sql(stop);
  }
  // With every condition stopped, the same PATCH succeeds, and the last line shows that turning it
  // back into a branch needs no such check.
  auto r = send(method::patch, path, {{"kind", "warehouse"}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(body_of(r)["kind"], "warehouse");
  EXPECT_EQ(body_of(send(method::patch, path, {{"kind", "branch"}}))["kind"], "branch");
}

TEST_F(branch_writes, the_warehouse_limit_holds_for_new_warehouses_and_kind_changes) {
  // The limit is set to the current warehouse count, so one more warehouse is over it. For
  // example, with 1 warehouse the limit becomes 1, a second is refused, and vars.limit is 1.
  w->config.warehouse_limit = w->data.branches->count_warehouses(w->demo.org_id);
  auto body = new_branch("Second store");
  body["kind"] = "warehouse";
  auto r = send(method::post, "/api/branches", body);
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "WAREHOUSE_LIMIT");
  EXPECT_EQ(body_of(r)["vars"]["limit"], w->config.warehouse_limit);
  auto id = create("Would-be store");
  // Turning an existing branch into a warehouse counts against the same limit as creating one.
  EXPECT_EQ(body_of(send(method::patch, "/api/branches/" + id, {{"kind", "warehouse"}}))["code"], "WAREHOUSE_LIMIT");
  // Raising the limit by one lets the same body through, which shows the earlier refusal came from
  // the limit alone.
  w->config.warehouse_limit += 1;
  EXPECT_EQ(send(method::post, "/api/branches", body).status, 201u);
}

TEST_F(branch_writes, writes_need_their_capability_and_stay_inside_the_business) {
  auto id = create("Maadi Degla");
  auto path = "/api/branches/" + id;
  // The manager lacks the write capability, so create, patch and delete all answer 403.
  auto manager = w->token_for("manager@demo.test");
  EXPECT_EQ(send(method::post, "/api/branches", new_branch("x"), manager).status, 403u);
  EXPECT_EQ(send(method::patch, "/api/branches/" + w->demo.home_branch_id, {{"name", "x"}}, manager).status, 403u);
  EXPECT_EQ(w->call(method::del, "/api/branches/" + w->demo.home_branch_id, manager).status, 403u);
  // The other business's owner gets 403 for a create that names this business. A patch or delete
  // of this business's branch gets 404, so the branch's existence is not revealed.
  auto theirs = w->tokens->issue(other.owner.id, other.owner.org_id, other.owner.role, w->clock);
  EXPECT_EQ(send(method::post, "/api/branches", new_branch("x"), theirs).status, 403u);
  EXPECT_EQ(send(method::patch, path, {{"name", "x"}}, theirs).status, 404u);
  EXPECT_EQ(w->call(method::del, path, theirs).status, 404u);
  // An empty token is refused with 401 before any capability is checked.
  EXPECT_EQ(send(method::post, "/api/branches", new_branch("x"), "").status, 401u);
  // A platform administrator may create for any business.
  EXPECT_EQ(send(method::post, "/api/branches", new_branch("By admin"), w->token_for("admin@demo.test")).status, 201u);
}

TEST_F(branch_writes, delete_hides_the_branch_and_keeps_its_past_orders_reportable) {
  auto id = create("Garden City");
  sql("INSERT INTO orders (id, org_id, branch_id, status, total) VALUES ('past-1', '" + w->demo.org_id + "', '" +
      id + "', 'paid', 4500)");
  // The sequence number of the last event before the delete is recorded (0 when the ring is
  // empty), so the event checked afterwards is known to be new.
  auto seq_before = w->bus->ring().empty() ? 0 : w->bus->ring().back().seq;
  EXPECT_EQ(w->call(method::del, "/api/branches/" + id, owner).status, 204u);
  EXPECT_EQ(w->get("/api/branches/" + id, owner).status, 404u);
  // A second delete answers 404, not 204.
  EXPECT_EQ(w->call(method::del, "/api/branches/" + id, owner).status, 404u);
  // The branch is absent from the listing even when warehouses are included.
  for (const auto& b : body_of(w->get("/api/branches?include_warehouses=true", owner))) EXPECT_NE(b["id"], id);
  auto c = w->pool->acquire();
  // The join still finds the branch row for its past order, with its name and total, so the delete
  // hides the branch without removing it.
  auto s = c->prepare("SELECT b.name, o.total FROM orders o JOIN branches b ON b.id = o.branch_id WHERE o.id = 'past-1'");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), "Garden City");
  EXPECT_EQ(s.int64(1), 4500);
  auto ring = w->bus->ring();
  ASSERT_FALSE(ring.empty());
  EXPECT_GT(ring.back().seq, seq_before);
  // The delete publishes a settings-changed event for the business with change "deleted".
  EXPECT_EQ(ring.back().name, "branch.settings_changed");
  EXPECT_EQ(ring.back().org_id, w->demo.org_id);
  EXPECT_EQ(json::parse(ring.back().data)["change"], "deleted");
}

TEST(branch_fields, printer_addresses_are_dotted_quads) {
  for (const char* good : {"192.168.1.100", "0.0.0.0", "255.255.255.255", "10.0.0.1"})
    EXPECT_TRUE(branches::is_dotted_quad(good)) << good;
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4", "1..2.3", "a.b.c.d", "1.2.3.4 ",
                          "1.2.3.-4", "1234.1.1.1"})
    EXPECT_FALSE(branches::is_dotted_quad(bad)) << bad;
}

}  // namespace
}  // namespace tavro::service
