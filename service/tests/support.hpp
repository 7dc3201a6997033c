/*
 * Builds a throwaway test environment: a temporary directory holding a SQLite file, migrated and
 * seeded with the demo business, with the stores, authorizer, token signer, login limiter, event
 * bus and application wired to it. Tests drive the application by building http::request values
 * and passing them to app::handle, with any deferred work run in line, so routing, authentication
 * and handlers are exercised without a socket. The services read the time through svc->now, which
 * returns the world's clock field, so a test can move time by changing it. Helpers issue tokens
 * for seeded users and add a second organisation for cross-organisation checks.
 */
#pragma once
// Shared fixture pieces: a temporary SQLite file with the migrations applied and the demo business seeded, the
// application wired to it, and helpers that send requests through the same path the server uses.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app.hpp"
#include "auth/access.hpp"
#include "authz/authorizer.hpp"
#include "branches/store.hpp"
#include "db/sqlite.hpp"
#include "orgs/store.hpp"
#include "realtime/event_bus.hpp"
#include "seed/seed.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::testing {

// The first eight characters of a new id keep directories from different runs apart.
inline std::filesystem::path temp_dir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() / ("tavro-" + tag + "-" + util::new_id().substr(0, 8));
  std::filesystem::create_directories(dir);
  return dir;
}

inline constexpr const char* demo_password = "correct horse battery";

// One seeded database and application per test suite (password hashing is deliberately slow).
struct world {
  std::filesystem::path dir = temp_dir("svc");
  settings config;
  std::unique_ptr<db::pool> pool;
  stores data;
  std::unique_ptr<auth::authorizer> access = authz::make_stored_authorizer(data);
  std::unique_ptr<auth::token_signer> tokens;
  std::unique_ptr<auth::login_limiter> limiter;
  std::shared_ptr<realtime::event_bus> bus = realtime::event_bus::create(8);
  std::unique_ptr<services> svc;
  std::unique_ptr<app> application;
  seed::demo_accounts demo;
  std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();

  // The connection is returned to the pool of four before the stores are made. Seeding comes last
  // because it goes through the stores and the services' PIN key.
  world() {
    config.db_path = (dir / "test.db").string();
    pool = std::make_unique<db::pool>(config.db_path, 4);
    {
      auto c = pool->acquire();
      db::migrate(*c);
    }
    data = make_sqlite_stores(*pool);
    tokens = std::make_unique<auth::token_signer>("a test secret that is long enough to sign with", std::chrono::hours(12));
    limiter = std::make_unique<auth::login_limiter>(auth::login_limits{3, 10, std::chrono::seconds(60)});
    svc = std::make_unique<services>(services{config, data, *access, *tokens, *limiter, *bus});
    svc->now = [this] { return clock; };
    svc->pin_key = "a test key for PIN tags";
    application = std::make_unique<app>(*svc);
    demo = seed::seed_demo(data, demo_password, svc->pin_key);
  }
  // Teardown runs in reverse: the application, then the stores, then the pool, then the directory.
  // Removal goes through an error_code so it does not throw.
  ~world() {
    application.reset();
    data = {};
    pool.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Dereferences the lookup, so the email must belong to a seeded or created user.
  [[nodiscard]] users::user user(const std::string& email) { return *data.users->find_by_email(email); }

  [[nodiscard]] std::string token_for(const std::string& email) {
    auto u = user(email);
    // The token carries the user's current session version, or 0 when none is stored.
    return tokens->issue(u.id, u.org_id, u.role, clock, data.sessions->version(u.id).value_or(0));
  }

  [[nodiscard]] http::response call(http::method m, const std::string& target, const std::string& token = "",
                                    const std::string& body = "",
                                    std::vector<std::pair<std::string, std::string>> headers = {}) {
    http::request r;
    r.verb = m;
    r.target = target;
    r.remote_address = "192.0.2.1";
    // Splits the target into path and query as the server would; a target that does not parse
    // stops the test.
    if (!http::parse_target(target, r.path, r.query)) throw std::runtime_error("bad test target " + target);
    // An empty token sends no Authorization header, so the request is unauthenticated.
    if (!token.empty()) r.headers.add("Authorization", "Bearer " + token);
    for (const auto& [k, v] : headers) r.headers.add(k, v);
    r.body = body;
    auto res = application->handle(r);
    if (res.deferred) res = res.deferred();  // the server runs it on its worker pool; here, in line
    return res;
  }

  [[nodiscard]] http::response get(const std::string& target, const std::string& token = "",
                                   std::vector<std::pair<std::string, std::string>> headers = {}) {
    return call(http::method::get, target, token, "", std::move(headers));
  }
};

// Throws if the body is not JSON.
inline nlohmann::json body_of(const http::response& r) { return nlohmann::json::parse(r.body); }

// Adds a second business with one branch and one owner, for cross-organisation checks.
struct other_business {
  orgs::org org;
  branches::branch branch;
  users::user owner;
};

// Makes an org_admin owner for the new organisation. The slug and email take a prefix of the org
// id, so each call produces different values.
inline other_business add_other_business(world& w) {
  other_business o;
  o.org.id = util::new_id();
  o.org.name = "Alex Bakery";
  o.org.slug = "alex-bakery-" + o.org.id.substr(0, 6);
  w.data.orgs->create(o.org);
  o.branch.id = util::new_id();
  o.branch.org_id = o.org.id;
  o.branch.name = "Smouha";
  w.data.branches->create(o.branch);
  o.owner.id = util::new_id();
  o.owner.org_id = o.org.id;
  o.owner.email = "owner-" + o.org.id.substr(0, 6) + "@alex.test";
  o.owner.name = "Hoda Nabil";
  o.owner.role = "org_admin";
  w.data.users->create(o.owner);
  return o;
}

}  // namespace tavro::service::testing
