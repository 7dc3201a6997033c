// Sign-ins that end, streams that re-check their caller, the sign-in limiter under parallel attempts, password and
// PIN hashing kept off the network threads, log lines, file modes and the served web build's headers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "auth/password.hpp"
#include "http/log.hpp"
#include "http/static_files.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

struct hardening : ::testing::Test {
  std::unique_ptr<testing::world> w = std::make_unique<testing::world>();

  users::user change(const std::string& email, const std::function<void(users::user&)>& edit) {
    auto u = w->user(email);
    edit(u);
    EXPECT_TRUE(w->data.users->update(u));
    return u;
  }
  unsigned me(const std::string& token) { return w->get("/api/auth/me", token).status; }
};

TEST_F(hardening, a_change_to_what_a_sign_in_stands_on_ends_it_for_good) {
  struct step {
    const char* what;
    std::function<void(users::user&)> edit;
  };
  const std::vector<step> steps = {
      {"password reset", [](users::user& u) { u.password_hash = auth::hash_password("a brand new password"); }},
      {"role change", [](users::user& u) { u.role = "branch_manager"; }},
      {"switched off", [](users::user& u) { u.is_active = false; }},
  };
  for (const auto& s : steps) {
    auto old_token = w->token_for("teller@demo.test");
    ASSERT_EQ(me(old_token), 200u) << s.what;
    auto before = w->user("teller@demo.test");
    change("teller@demo.test", s.edit);
    EXPECT_EQ(me(old_token), 401u) << s.what;
    // Putting the account back as it was (switched on again, the old role, even the old hash) does not bring the
    // earlier sign-in back.
    ASSERT_TRUE(w->data.users->update(before));
    EXPECT_EQ(me(old_token), 401u) << s.what << ", then undone";
    EXPECT_EQ(me(w->token_for("teller@demo.test")), 200u) << s.what << ": a new sign-in works";
  }

  // An edit that changes nothing a sign-in stands on keeps it.
  auto token = w->token_for("teller@demo.test");
  change("teller@demo.test", [](users::user& u) { u.name = "Renamed Teller"; });
  EXPECT_EQ(me(token), 200u);

  // Removal ends it too.
  ASSERT_TRUE(w->data.users->remove(w->user("teller@demo.test").id));
  EXPECT_EQ(me(token), 401u);
}

TEST_F(hardening, a_signed_in_login_carries_the_current_session_version) {
  change("owner@demo.test", [](users::user& u) { u.password_hash = auth::hash_password(testing::demo_password); });
  auto r = w->call(method::post, "/api/auth/login", "", json{{"email", "owner@demo.test"}, {"password", testing::demo_password}}.dump());
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(me(body_of(r)["token"].get<std::string>()), 200u);
}

TEST_F(hardening, a_live_stream_ends_when_its_caller_is_switched_off_removed_or_expired) {
  auto open = [&](const std::string& email) {
    auto r = w->get("/api/realtime/stream?branch_id=" + w->demo.home_branch_id, w->token_for(email));
    EXPECT_EQ(r.status, 200u);
    return r.stream;
  };
  auto publish = [&] {
    w->bus->publish("access.changed", json::object(), w->demo.org_id, w->demo.home_branch_id, "access");
  };

  auto kept = open("owner@demo.test");
  auto teller = open("teller@demo.test");
  ASSERT_TRUE(kept && teller);
  publish();
  EXPECT_NE(teller->take().find("access.changed"), std::string::npos);

  change("teller@demo.test", [](users::user& u) { u.is_active = false; });
  publish();
  EXPECT_EQ(teller->take(), "");
  EXPECT_TRUE(teller->ended());
  EXPECT_NE(kept->take().find("access.changed"), std::string::npos);
  EXPECT_FALSE(kept->ended());

  auto manager = open("manager@demo.test");
  ASSERT_TRUE(manager);
  ASSERT_TRUE(w->data.users->remove(w->user("manager@demo.test").id));
  publish();
  EXPECT_EQ(manager->take(), "");
  EXPECT_TRUE(manager->ended());

  // The heartbeat's pull finds the token expired even when nothing is published.
  w->clock += std::chrono::hours(13);
  EXPECT_EQ(kept->take(), "");
  EXPECT_TRUE(kept->ended());
  for (auto* s : {&kept, &teller, &manager}) (*s)->detach();
}

TEST_F(hardening, parallel_failed_sign_ins_cannot_pass_the_limit) {
  // The fixture allows 3 failures per e-mail. Every attempt below is wrong and they all run at once: the limit
  // is counted before the (slow) password check, so no more than 3 are checked.
  std::atomic<int> checked{0}, limited{0};
  std::vector<std::thread> attempts;
  for (int i = 0; i < 12; ++i)
    attempts.emplace_back([&] {
      auto r = w->call(method::post, "/api/auth/login", "", json{{"email", "teller@demo.test"}, {"password", "wrong"}}.dump());
      if (r.status == 401u) ++checked;
      if (r.status == 429u) ++limited;
    });
  for (auto& t : attempts) t.join();
  EXPECT_EQ(checked.load(), 3);
  EXPECT_EQ(limited.load(), 9);
}

TEST_F(hardening, a_right_password_gives_its_reserved_attempt_back) {
  auto login = [&](const char* pass) {
    return w->call(method::post, "/api/auth/login", "", json{{"email", "owner@demo.test"}, {"password", pass}}.dump()).status;
  };
  EXPECT_EQ(login("wrong"), 401u);
  EXPECT_EQ(login("wrong"), 401u);
  // Right answers do not use up the allowance, however many there are.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(login(testing::demo_password), 200u);
  EXPECT_EQ(login("wrong"), 401u);
  EXPECT_EQ(login("wrong"), 401u);
  EXPECT_EQ(login("wrong"), 401u);
  EXPECT_EQ(login(testing::demo_password), 429u);
}

// What the network thread runs for a request: the application's answer, which may leave slow work for the pool. The
// request stays alive with it, as the server keeps it until that work has run.
struct network_call {
  http::request req;
  http::response res;
};

std::unique_ptr<network_call> on_network_thread(testing::world& w, method m, const std::string& target,
                                                const std::string& token, const json& body) {
  auto c = std::make_unique<network_call>();
  c->req.verb = m;
  c->req.target = target;
  c->req.remote_address = "192.0.2.1";
  EXPECT_TRUE(http::parse_target(target, c->req.path, c->req.query));
  c->req.headers.add("Authorization", "Bearer " + token);
  c->req.body = body.dump();
  c->res = w.application->handle(c->req);
  return c;
}

TEST_F(hardening, new_passwords_and_pins_are_hashed_off_the_network_thread_before_the_write) {
  auto owner = w->token_for("owner@demo.test");
  auto teller = w->user("teller@demo.test");
  auto before = teller;
  auto accounts = [&] { return w->data.users->list({w->demo.org_id, "", 1, 0, std::nullopt}).total; };
  auto count = accounts();
  struct write_case {
    const char* what;
    method verb;
    std::string target;
    json body;
    unsigned status;
  };
  const std::vector<write_case> cases = {
      {"a new account's PIN", method::post, "/api/users",
       json{{"name", "Rania Adel"}, {"role", "teller"}, {"org_id", w->demo.org_id},
            {"branch_id", w->demo.home_branch_id}, {"pin", "592731"}},
       201},
      {"a changed password", method::patch, "/api/users/" + teller.id, json{{"password", "a brand new password"}}, 200},
      {"a changed PIN", method::patch, "/api/users/" + teller.id, json{{"pin", "481537"}}, 200},
      // The PIN's uniqueness is still checked in the write, after the hash is made.
      {"a PIN another account uses", method::patch, "/api/users/" + teller.id, json{{"pin", "592731"}}, 409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto call = on_network_thread(*w, c.verb, c.target, owner, c.body);
    auto& res = call->res;
    ASSERT_TRUE(res.deferred) << "answered on the network thread: " << res.status << ' ' << res.body;
    // Nothing is written until the pool has run the hashing and then the write.
    EXPECT_EQ(w->data.users->find(teller.id)->password_hash, before.password_hash);
    EXPECT_EQ(w->data.users->find(teller.id)->pin_hash, before.pin_hash);
    EXPECT_EQ(accounts(), count);
    auto done = res.deferred();
    EXPECT_EQ(done.status, c.status) << done.body;
    before = *w->data.users->find(teller.id);
    count = accounts();
  }
  auto saved = w->data.users->find(teller.id);
  EXPECT_TRUE(auth::verify_password(*saved->password_hash, "a brand new password"));
  EXPECT_TRUE(auth::verify_password(*saved->pin_hash, "481537"));
  EXPECT_FALSE(auth::verify_password(*saved->pin_hash, "592731"));

  // Edits with nothing to hash, and bodies refused before any hashing, are answered on the spot.
  auto renamed = on_network_thread(*w, method::patch, "/api/users/" + teller.id, owner, json{{"name", "Sherif T."}});
  EXPECT_FALSE(renamed->res.deferred);
  EXPECT_EQ(renamed->res.status, 200u) << renamed->res.body;
  auto bad_pin = on_network_thread(*w, method::patch, "/api/users/" + teller.id, owner, json{{"pin", "12"}});
  EXPECT_FALSE(bad_pin->res.deferred);
  EXPECT_EQ(bad_pin->res.status, 422u) << bad_pin->res.body;
}

TEST(log_lines, control_characters_cannot_forge_a_line) {
  struct row {
    std::string in, out;
  };
  for (const auto& r : std::vector<row>{{"/api/branches", "/api/branches"},
                                        {"/x\r\n200 GET /admin", "/x\\x0d\\x0a200 GET /admin"},
                                        {std::string("/a\0b", 4), "/a\\x00b"},
                                        {"/tab\there\x1b[31m", "/tab\\x09here\\x1b[31m"},
                                        {"/del\x7f", "/del\\x7f"},
                                        {"/back\\x0a", "/back\\\\x0a"},
                                        {"/قائمة", "/قائمة"}})
    EXPECT_EQ(http::log_safe(r.in), r.out);
}

TEST_F(hardening, the_database_and_its_journal_are_private) {
  // A write makes sure the -wal and -shm files exist.
  change("owner@demo.test", [](users::user& u) { u.name = "Owner"; });
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat st{};
    auto path = w->config.db_path + suffix;
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600) << path;
  }
}

TEST(web_build, hidden_files_are_not_served_and_pages_carry_the_policy) {
  auto dir = testing::temp_dir("web");
  std::filesystem::create_directories(dir / "assets");
  std::filesystem::create_directories(dir / ".git");
  const std::string inline_script = "window.__boot=1;";
  std::ofstream(dir / "index.html") << "<html><head><script type=\"module\" src=\"/assets/app.js\"></script><script>"
                                    << inline_script << "</script></head></html>";
  std::ofstream(dir / "assets" / "app.js") << "console.log(1)";
  std::ofstream(dir / ".env") << "SECRET=1";
  std::ofstream(dir / ".git" / "config") << "[core]";
  std::ofstream(dir / "assets" / ".hidden.js") << "x";

  for (const char* path : {"/.env", "/.git/config", "/assets/.hidden.js", "/assets/../.env"}) {
    auto r = http::serve_static(dir.string(), path);
    EXPECT_EQ(r.status, 404u) << path;
    EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << path;
  }

  auto page = http::serve_static(dir.string(), "/orders");
  ASSERT_EQ(page.status, 200u);
  auto csp = page.headers.get("Content-Security-Policy").value_or("");
  EXPECT_NE(csp.find("default-src 'self'"), std::string::npos) << csp;
  EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << csp;
  EXPECT_NE(csp.find("connect-src 'self'"), std::string::npos) << csp;
  EXPECT_NE(csp.find("worker-src 'self' blob:"), std::string::npos) << csp;
  // The inline script's digest (sha256 of "window.__boot=1;", base64) is among the script sources.
  EXPECT_NE(csp.find("'sha256-sTxpoo7hV6zhrqyrLZXJSpuRVxb9l17F0O/0j7W5vBE='"), std::string::npos) << csp;
  EXPECT_EQ(csp.find("'sha256-", csp.find("'sha256-") + 1), std::string::npos) << "only the inline script is hashed";
  EXPECT_EQ(page.headers.get("X-Content-Type-Options"), std::optional<std::string>("nosniff"));

  auto script = http::serve_static(dir.string(), "/assets/app.js");
  ASSERT_EQ(script.status, 200u);
  EXPECT_FALSE(script.headers.get("Content-Security-Policy"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavro::service
