// Requests through the application's one request path (token, scope headers, capability, handler, errors),
// against a seeded temporary database.

#include <gtest/gtest.h>

#include <fstream>

#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// A single world is built for the whole suite and shared by its tests. Data the tests add, such as
// orgs or users, and the sign-in limiter's counts therefore carry from one test to the next.
struct handlers : ::testing::Test {
  static inline testing::world* w = nullptr;
  static inline testing::other_business other;
  static void SetUpTestSuite() {
    w = new testing::world();
    other = testing::add_other_business(*w);
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  // Resets the clock before each test, because one test moves it 12 hours ahead to expire a token.
  // Without this reset, that test would leave later tests' tokens expired.
  void SetUp() override { w->clock = std::chrono::system_clock::now(); }

  // Returns the first branch listed for the demo org whose id differs from the home branch, or an
  // empty string when there is none.
  static std::string other_branch_of_demo() {
    for (const auto& b : w->data.branches->list({w->demo.org_id, true, std::nullopt}))
      if (b.id != w->demo.home_branch_id) return b.id;
    return {};
  }
};

http::response login(testing::world& w, const std::string& email, const std::string& password) {
  return w.call(method::post, "/api/auth/login", "", json{{"email", email}, {"password", password}}.dump());
}

TEST_F(handlers, sign_in_answers_a_token_and_the_user) {
  // The address has spaces around it and capitals, yet the answer shows the trimmed, lower-cased
  // form, so sign-in normalises the e-mail before looking it up.
  auto r = login(*w, "  Manager@demo.test ", testing::demo_password);
  ASSERT_EQ(r.status, 200u) << r.body;
  auto b = body_of(r);
  EXPECT_EQ(b["user"]["email"], "manager@demo.test");
  EXPECT_EQ(b["user"]["role"], "branch_manager");
  EXPECT_EQ(b["user"]["org_id"], w->demo.org_id);
  EXPECT_EQ(b["user"]["branch_id"], w->demo.home_branch_id);
  EXPECT_TRUE(b["user"].contains("name"));
  auto me = w->get("/api/auth/me", b["token"].get<std::string>());
  ASSERT_EQ(me.status, 200u);
  EXPECT_EQ(body_of(me)["id"], b["user"]["id"]);
}

TEST_F(handlers, wrong_password_and_unknown_email_get_the_same_refusal) {
  auto wrong = login(*w, "owner@demo.test", "not the password");
  auto unknown = login(*w, "ghost@demo.test", testing::demo_password);
  EXPECT_EQ(wrong.status, 401u);
  EXPECT_EQ(unknown.status, 401u);
  // The bodies are identical, so the refusal does not tell a caller whether the e-mail exists.
  EXPECT_EQ(wrong.body, unknown.body);
  EXPECT_EQ(body_of(wrong)["code"], "INVALID_CREDENTIALS");
}

TEST_F(handlers, sign_in_input_errors_name_the_problem) {
  // A missing password and a wrongly typed email both give 422 with the offending field named.
  // Unparseable JSON and a top-level array give 400.
  auto r = w->call(method::post, "/api/auth/login", "", R"({"email": "owner@demo.test"})");
  EXPECT_EQ(r.status, 422u);
  EXPECT_EQ(body_of(r)["vars"]["field"], "password");
  r = w->call(method::post, "/api/auth/login", "", R"({"email": 5, "password": "x"})");
  EXPECT_EQ(r.status, 422u);
  EXPECT_EQ(body_of(r)["vars"]["field"], "email");
  r = w->call(method::post, "/api/auth/login", "", R"({"email": "owner@demo.test",)");
  EXPECT_EQ(r.status, 400u);
  EXPECT_EQ(body_of(r)["code"], "INVALID_JSON");
  r = w->call(method::post, "/api/auth/login", "", R"(["owner@demo.test"])");
  EXPECT_EQ(r.status, 400u);
}

TEST_F(handlers, repeated_failures_are_rate_limited_even_with_the_right_password) {
  // The fixture allows 3 failures per e-mail.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login(*w, "teller@demo.test", "guess " + std::to_string(i)).status, 401u);
  // The right password still gets 429 after three failures, so the limit is checked before the
  // password is.
  auto r = login(*w, "teller@demo.test", testing::demo_password);
  ASSERT_EQ(r.status, 429u);
  EXPECT_EQ(body_of(r)["code"], "RATE_LIMITED");
  ASSERT_TRUE(r.headers.get("Retry-After"));
  EXPECT_GT(std::stoi(*r.headers.get("Retry-After")), 0);
}

TEST_F(handlers, reads_need_a_valid_unexpired_untampered_token) {
  EXPECT_EQ(w->get("/api/branches").status, 401u);
  EXPECT_EQ(w->get("/api/branches", "not-a-token").status, 401u);
  auto token = w->token_for("owner@demo.test");
  EXPECT_EQ(w->get("/api/branches", token).status, 200u);

  auto tampered = token;
  // Changes the character three past the first dot, swapping between 'x' and 'y', so the token
  // always differs from the signed one.
  auto dot = tampered.find('.') + 3;
  tampered[dot] = tampered[dot] == 'x' ? 'y' : 'x';
  EXPECT_EQ(w->get("/api/branches", tampered).status, 401u);

  // Twelve hours later the same token is refused with UNAUTHORIZED; SetUp moves the clock back for
  // the next test.
  w->clock += std::chrono::hours(12);
  auto r = w->get("/api/branches", token);
  EXPECT_EQ(r.status, 401u);
  EXPECT_EQ(body_of(r)["code"], "UNAUTHORIZED");
}

TEST_F(handlers, a_token_stops_working_when_the_account_changes) {
  users::user u;
  // A throwaway user is made here so that changing its role does not disturb the shared demo
  // accounts.
  u.id = util::new_id();
  u.org_id = w->demo.org_id;
  u.email = "temp-" + u.id + "@demo.test";
  u.name = "Temp";
  u.role = "org_admin";
  w->data.users->create(u);
  auto token = w->token_for(*u.email);
  EXPECT_EQ(w->get("/api/orgs", token).status, 200u);
  auto c = w->pool->acquire();
  // The role is changed straight in the database, outside the users store, and the token is still
  // refused afterwards.
  c->prepare("UPDATE users SET role = 'teller' WHERE id = ?").bind_all(u.id).run();
  EXPECT_EQ(w->get("/api/orgs", token).status, 401u);
}

TEST_F(handlers, branch_lists_follow_the_callers_reach) {
  auto owner = w->token_for("owner@demo.test");
  // The owner sees four branches when warehouses are included and three without them. A teller
  // sees only its home branch.
  auto all = body_of(w->get("/api/branches?include_warehouses=true", owner));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(body_of(w->get("/api/branches", owner)).size(), 3u);

  auto teller = body_of(w->get("/api/branches?include_warehouses=true", w->token_for("teller@demo.test")));
  ASSERT_EQ(teller.size(), 1u);
  EXPECT_EQ(teller[0]["id"], w->demo.home_branch_id);

  auto admin = w->token_for("admin@demo.test");
  // The admin has no org of its own, so one must be named by header or query. Without one the
  // answer is 422 naming org_id. The flag accepts "true" and "1" but rejects "maybe" with 400.
  auto none = w->get("/api/branches", admin);
  EXPECT_EQ(none.status, 422u);
  EXPECT_EQ(body_of(none)["vars"]["field"], "org_id");
  EXPECT_EQ(body_of(w->get("/api/branches?include_warehouses=1", admin, {{"X-Org-Id", w->demo.org_id}})).size(), 4u);
  EXPECT_EQ(body_of(w->get("/api/branches?org_id=" + other.org.id, admin)).size(), 1u);
  EXPECT_EQ(w->get("/api/branches?include_warehouses=maybe", owner).status, 400u);
}

TEST_F(handlers, one_business_never_reads_another) {
  auto theirs = w->token_for(*other.owner.email);
  const auto& ours = w->demo;
  struct probe {
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    unsigned status;
  };
  // Reading another business's branch or org by id answers 404. Naming its org or branch through a
  // query or header answers 403. No body may contain "Qahwa".
  std::vector<probe> probes = {
      {"/api/branches/" + ours.home_branch_id, {}, 404},
      // Another business's organisation is answered as one that does not exist.
      {"/api/orgs/" + ours.org_id, {}, 404},
      {"/api/orgs/" + ours.org_id + "/onboarding", {}, 404},
      {"/api/branches?org_id=" + ours.org_id, {}, 403},
      {"/api/branches", {{"X-Org-Id", ours.org_id}}, 403},
      {"/api/branches", {{"X-Branch-Id", ours.home_branch_id}}, 403},
      {"/api/realtime/stream?branch_id=" + ours.home_branch_id, {}, 403},
  };
  for (const auto& p : probes) {
    auto r = w->get(p.target, theirs, p.headers);
    EXPECT_EQ(r.status, p.status) << p.target;
    EXPECT_EQ(r.body.find("Qahwa"), std::string::npos) << p.target;
  }
  auto mine = body_of(w->get("/api/orgs", theirs));
  ASSERT_EQ(mine["data"].size(), 1u);
  EXPECT_EQ(mine["data"][0]["id"], other.org.id);
}

TEST_F(handlers, branch_staff_are_held_to_their_home_branch) {
  auto teller = w->token_for("teller@demo.test");
  // other_branch_of_demo returns an empty string when the demo has no second branch, so this test
  // relies on the seed having one.
  auto elsewhere = other_branch_of_demo();
  EXPECT_EQ(w->get("/api/branches/" + w->demo.home_branch_id, teller).status, 200u);
  EXPECT_EQ(w->get("/api/branches/" + elsewhere, teller).status, 403u);
  EXPECT_EQ(w->get("/api/branches", teller, {{"X-Branch-Id", elsewhere}}).status, 403u);
  EXPECT_EQ(w->get("/api/branches", teller, {{"X-Branch-Id", "00000000-0000-0000-0000-000000000000"}}).status, 200u);
  EXPECT_EQ(w->get("/api/realtime/stream?branch_id=" + elsewhere, teller).status, 403u);
  auto owner = w->token_for("owner@demo.test");
  EXPECT_EQ(w->get("/api/branches/" + elsewhere, owner).status, 200u);
  EXPECT_EQ(w->get("/api/branches/missing", owner).status, 404u);
}

TEST_F(handlers, org_lists_are_paged) {
  // Adds 25 orgs with two-digit numbered names to the shared world, and every fifth has source
  // "self", so five do. These orgs remain for later tests in the suite.
  for (int i = 1; i <= 25; ++i) {
    orgs::org o;
    o.id = util::new_id();
    char name[32];
    std::snprintf(name, sizeof name, "Paging Cafe %02d", i);
    o.name = name;
    o.slug = "paging-" + o.id;
    o.source = i % 5 == 0 ? "self" : "admin";
    w->data.orgs->create(o);
  }
  auto admin = w->token_for("admin@demo.test");
  auto p2 = body_of(w->get("/api/orgs?q=Paging&page=2&per_page=10", admin));
  // With 10 per page, 25 rows make 3 pages. Page 2 starting at "Paging Cafe 11" shows the list is
  // sorted by name, and page 3 holds the last 5.
  EXPECT_EQ(p2["total"], 25);
  EXPECT_EQ(p2["total_pages"], 3);
  ASSERT_EQ(p2["data"].size(), 10u);
  EXPECT_EQ(p2["data"][0]["name"], "Paging Cafe 11");
  EXPECT_EQ(body_of(w->get("/api/orgs?q=Paging&page=3&per_page=10", admin))["data"].size(), 5u);
  // A page past the end is an empty list, not an error. A very large per_page still returns all
  // 25.
  EXPECT_EQ(body_of(w->get("/api/orgs?q=Paging&page=9&per_page=10", admin))["data"].size(), 0u);
  EXPECT_EQ(body_of(w->get("/api/orgs?q=Paging&source=self", admin))["total"], 5);
  EXPECT_EQ(body_of(w->get("/api/orgs?q=Paging&per_page=100000", admin))["data"].size(), 25u);
  // Zero, non-numeric, negative and exponent-form paging values are malformed (400), while an
  // unknown source is a validation error (422).
  for (const char* bad : {"page=0", "page=abc", "per_page=-1", "per_page=1e3"}) {
    auto r = w->get(std::string("/api/orgs?") + bad, admin);
    EXPECT_EQ(r.status, 400u) << bad;
  }
  EXPECT_EQ(w->get("/api/orgs?source=elsewhere", admin).status, 422u);
}

TEST_F(handlers, onboarding_reports_the_demo_business_as_set_up) {
  auto r = w->get("/api/orgs/" + w->demo.org_id + "/onboarding", w->token_for("owner@demo.test"));
  ASSERT_EQ(r.status, 200u);
  auto b = body_of(r);
  EXPECT_EQ(b["completed"], true);
  // The seeded demo business counts as fully set up, with six steps, the first being "business".
  ASSERT_EQ(b["steps"].size(), 6u);
  EXPECT_EQ(b["steps"][0], (json{{"key", "business"}, {"done", true}}));
}

TEST_F(handlers, time_zones_are_sorted_and_include_cairo) {
  auto r = w->get("/api/timezones", w->token_for("teller@demo.test"));
  ASSERT_EQ(r.status, 200u);
  auto zones = body_of(r).get<std::vector<std::string>>();
  // More than 300 zones, sorted, so binary_search can look up Cairo. The list still needs a token.
  EXPECT_GT(zones.size(), 300u);
  EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));
  EXPECT_TRUE(std::binary_search(zones.begin(), zones.end(), "Africa/Cairo"));
  EXPECT_EQ(w->get("/api/timezones").status, 401u);
}

TEST_F(handlers, unknown_routes_and_methods_answer_json) {
  auto owner = w->token_for("owner@demo.test");
  auto r = w->get("/api/no-such-thing", owner);
  EXPECT_EQ(r.status, 404u);
  EXPECT_EQ(body_of(r)["code"], "NOT_FOUND");
  r = w->call(method::del, "/api/branches", owner);
  // DELETE on a known path is 405 rather than 404, and the Allow header lists the methods the
  // route does have.
  EXPECT_EQ(r.status, 405u);
  EXPECT_EQ(r.headers.get("Allow"), std::optional<std::string>("GET, POST"));
  EXPECT_EQ(w->get("/elsewhere").status, 404u);  // no web build configured
}

TEST_F(handlers, cors_answers_only_allowed_origins) {
  auto owner = w->token_for("owner@demo.test");
  // An allowed origin is echoed back in the CORS header. Any other origin gets no header on normal
  // requests and a 403 on preflight.
  auto ok = w->get("/api/branches", owner, {{"Origin", "tavro://localhost"}});
  EXPECT_EQ(ok.headers.get("Access-Control-Allow-Origin"), std::optional<std::string>("tavro://localhost"));
  auto evil = w->get("/api/branches", owner, {{"Origin", "https://evil.example"}});
  EXPECT_FALSE(evil.headers.get("Access-Control-Allow-Origin"));
  auto pre = w->call(method::options, "/api/branches", "", "", {{"Origin", "tavro://localhost"}});
  EXPECT_EQ(pre.status, 204u);
  EXPECT_TRUE(pre.headers.get("Access-Control-Allow-Headers"));
  EXPECT_EQ(w->call(method::options, "/api/branches", "", "", {{"Origin", "https://evil.example"}}).status, 403u);
}

TEST_F(handlers, the_stream_answers_an_event_source_that_replays) {
  auto owner = w->token_for("owner@demo.test");
  // This event is published before the stream opens, and with no Last-Event-ID it is not replayed.
  // Its id is kept only to be discarded below.
  auto id = w->bus->publish("branch.settings_changed", {{"branch_id", w->demo.home_branch_id}}, w->demo.org_id,
                            w->demo.home_branch_id, "branches");
  auto r = w->get("/api/realtime/stream?branch_id=" + w->demo.home_branch_id + "&topics=floor,tills", owner);
  ASSERT_EQ(r.status, 200u);
  EXPECT_EQ(r.headers.get("Content-Type"), std::optional<std::string>("text/event-stream; charset=utf-8"));
  ASSERT_TRUE(r.stream);
  EXPECT_EQ(r.stream->take(), "");  // no Last-Event-ID: live events only
  w->bus->publish("till.opened", json::object(), w->demo.org_id, w->demo.home_branch_id, "tills");
  w->bus->publish("kitchen.ticket", json::object(), w->demo.org_id, w->demo.home_branch_id, "kitchen");
  // The topics=floor,tills filter lets the till event through and keeps the kitchen one out.
  // detach then removes the reader from the shared bus.
  auto text = r.stream->take();
  EXPECT_NE(text.find("event: till.opened"), std::string::npos);
  EXPECT_EQ(text.find("kitchen.ticket"), std::string::npos);
  r.stream->detach();
  (void)id;
}

TEST(handlers_faults, a_database_fault_is_a_generic_500) {
  // Uses its own world, not the suite's, because it drops a table. Foreign keys are switched off
  // so the drop is allowed.
  testing::world w;
  auto owner = w.token_for("owner@demo.test");
  {
    auto c = w.pool->acquire();
    c->exec_script("PRAGMA foreign_keys=OFF; DROP TABLE branches;");
  }
  auto r = w.get("/api/branches", owner);
  EXPECT_EQ(r.status, 500u);
  EXPECT_EQ(body_of(r)["code"], "INTERNAL");
  // The 500 body is generic: neither the table name nor the database's error text appears in it.
  EXPECT_EQ(r.body.find("branches"), std::string::npos);
  EXPECT_EQ(r.body.find("no such table"), std::string::npos);
}

TEST(static_files, serve_the_build_with_fallback_and_never_leave_the_root) {
  // Builds a web root inside a temporary directory, with a secret file beside the root and a
  // symlink inside the root that points at that secret.
  auto dir = testing::temp_dir("web");
  auto root = dir / "web";
  std::filesystem::create_directories(root / "assets");
  std::ofstream(root / "index.html") << "<!doctype html><title>Tavro</title>";
  std::ofstream(root / "assets" / "app-1234.js") << "console.log(1)";
  std::ofstream(dir / "secret.txt") << "top secret";
  std::filesystem::create_symlink(dir / "secret.txt", root / "leak.txt");

  testing::world w;
  w.config.web_dir = root.string();
  auto page = w.get("/");
  EXPECT_EQ(page.status, 200u);
  EXPECT_NE(page.body.find("Tavro"), std::string::npos);
  auto js = w.get("/assets/app-1234.js");
  EXPECT_EQ(js.body, "console.log(1)");
  EXPECT_EQ(js.headers.get("Content-Type"), std::optional<std::string>("text/javascript; charset=utf-8"));
  EXPECT_NE(js.headers.get("Cache-Control")->find("immutable"), std::string::npos);
  // A path with no file behind it, query included, falls back to index.html.
  EXPECT_NE(w.get("/inventory/transfers?edit=new").body.find("Tavro"), std::string::npos);
  // Parent steps, a percent-encoded parent, a nested escape, the symlink, and backslash separators
  // must each fail to return the secret's contents.
  for (const char* bad : {"/../secret.txt", "/%2e%2e/secret.txt", "/assets/../../secret.txt", "/leak.txt", "/a\\..\\secret.txt"}) {
    auto r = w.get(bad);
    EXPECT_EQ(r.body.find("top secret"), std::string::npos) << bad;
  }
  EXPECT_EQ(w.get("/api/nothing").status, 404u);  // the API is never shadowed by the fallback
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavro::service
