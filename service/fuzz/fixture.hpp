#pragma once
// One seeded service in process for the fuzz targets: a database in a temporary folder with the demo business, the
// application wired to it, and a signed-in owner. Built once per fuzzing process.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app.hpp"
#include "authz/authorizer.hpp"
#include "db/sqlite.hpp"
#include "realtime/event_bus.hpp"
#include "seed/seed.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::fuzzing {

struct fixture {
  std::filesystem::path dir;
  settings config;
  std::unique_ptr<db::pool> pool;
  stores data;
  std::unique_ptr<auth::authorizer> access;
  std::unique_ptr<auth::token_signer> tokens;
  std::unique_ptr<auth::login_limiter> limiter;
  std::shared_ptr<realtime::event_bus> bus = realtime::event_bus::create(64);
  std::unique_ptr<services> svc;
  std::unique_ptr<app> application;
  seed::demo_accounts demo;
  std::string owner_token;

  fixture() {
    dir = std::filesystem::temp_directory_path() / ("tavro-fuzz-" + util::new_id().substr(0, 8));
    std::filesystem::create_directories(dir);
    config.db_path = (dir / "fuzz.db").string();
    pool = std::make_unique<db::pool>(config.db_path, 2);
    {
      auto c = pool->acquire();
      db::migrate(*c);
    }
    data = make_sqlite_stores(*pool);
    access = authz::make_stored_authorizer(data);
    tokens = std::make_unique<auth::token_signer>(util::base64url_encode(util::random_bytes(32)));
    limiter = std::make_unique<auth::login_limiter>();
    svc = std::make_unique<services>(services{config, data, *access, *tokens, *limiter, *bus});
    svc->pin_key = "the fuzzing key for PIN tags";
    application = std::make_unique<app>(*svc);
    demo = seed::seed_demo(data, "fuzzing password", svc->pin_key);
    auto owner = *data.users->find_by_email("owner@demo.test");
    owner_token = tokens->issue(owner.id, owner.org_id, owner.role, std::chrono::system_clock::now(),
                                data.sessions->version(owner.id).value_or(0));
  }

  ~fixture() {
    application.reset();
    data = {};
    pool.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Answers like the server does (slow work included) and stops the run on a 500: malformed input must get a
  // client error, never an internal one.
  http::response answer(const http::request& req) {
    auto res = application->handle(req);
    if (res.deferred) res = res.deferred();
    if (res.stream) res.stream->detach();
    if (res.status >= 500) {
      std::fprintf(stderr, "%u for %s %s\n%s\n", res.status, std::string(http::method_name(req.verb)).c_str(),
                   req.target.c_str(), res.body.c_str());
      std::abort();
    }
    return res;
  }
};

}  // namespace tavro::service::fuzzing
