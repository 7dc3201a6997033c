#pragma once
// The application: its services (stores, authorizer, event bus, limits), its routes, and the one request path that
// every call takes — CORS, route match, token, scope headers, capability, handler, and one error renderer.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <any>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/access.hpp"
#include "auth/access_stamp.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/sessions.hpp"
#include "auth/sign_in_cache.hpp"
#include "auth/token.hpp"
#include "http/message.hpp"
#include "http/router.hpp"
#include "settings.hpp"

namespace tavro::service {

namespace db {
class pool;
}
namespace orgs {
class store;
}
namespace branches {
class store;
}
namespace users {
class store;
}
namespace authz {
class store;
}
namespace menu {
class store;
}
namespace realtime {
class event_bus;
}
namespace inventory {
class store;
}
namespace staff {
class store;
}
namespace signup {
class store;
}

// The data-access families. Each is an interface; this bundle is what a different database backend provides.
struct stores {
  std::unique_ptr<orgs::store> orgs;
  std::unique_ptr<branches::store> branches;
  std::unique_ptr<users::store> users;
  std::unique_ptr<authz::store> authz;
  std::unique_ptr<inventory::store> inventory;
  std::unique_ptr<staff::store> staff;
  std::unique_ptr<menu::store> menu;
  std::unique_ptr<signup::store> signups;
  // Runs `work` as one write transaction across every family above (a write started inside joins it); a backend that
  // may be asked to retry a transaction runs `work` again from the start, so it must not act outside the stores.
  std::function<void(const std::function<void()>& work)> write;
  std::unique_ptr<auth::session_store> sessions;
  // What callers' sign-ins and access answers are cached against; none: nothing is cached.
  std::unique_ptr<auth::access_stamp> stamp;
  stores();
  stores(stores&&) noexcept;
  stores& operator=(stores&&) noexcept;
  ~stores();
};

[[nodiscard]] stores make_sqlite_stores(db::pool& pool);

struct services {
  const settings& config;
  stores& data;
  const auth::authorizer& access;
  const auth::token_signer& tokens;
  auth::login_limiter& login_limits;
  realtime::event_bus& events;
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
  std::string pin_key{};  // keys the PIN tags; must stay the same for the life of the database
  std::shared_ptr<auth::sign_in_cache> sign_ins = std::make_shared<auth::sign_in_cache>();
  // Requests to the open sign-up routes, counted per address (and per e-mail when a code is asked for).
  std::shared_ptr<auth::login_limiter> signup_limits =
      std::make_shared<auth::login_limiter>(auth::login_limits{.per_email = 10, .per_address = 30, .window = std::chrono::hours(1)});
};

struct request_context {
  const http::request& req;
  services& svc;
  std::map<std::string, std::string> params;
  std::optional<auth::principal> user;  // set on every route but public ones
  auth::scope scope;                    // the checked X-Org-Id / X-Branch-Id

  std::any record;                      // what the route's loader found
  std::any prepared;                    // what the route's slow step made (hashes), for the handler
  const http::access* route = nullptr;  // the matched route's declaration

  // A live-update event queued on the unit of work, handed to the bus after it commits.
  struct queued_event {
    std::string name;
    nlohmann::json data;
    std::string org_id;
    std::optional<std::string> branch_id;
    std::string topic;
  };
  std::vector<queued_event> events;

  [[nodiscard]] const std::string& param(const std::string& name) const { return params.at(name); }
  [[nodiscard]] const auth::principal& caller() const { return *user; }
  // The record the route's loader found.
  template <class T>
  [[nodiscard]] T& loaded() {
    return std::any_cast<T&>(record);
  }
  // Queues an event the route declares (an undeclared one is a programming fault).
  void publish(std::string name, nlohmann::json data, std::string org_id, std::optional<std::string> branch_id,
               std::string topic);
};

class app {
 public:
  explicit app(services& svc);

  // Answers one request. Never throws.
  [[nodiscard]] http::response handle(const http::request& req);

  [[nodiscard]] const http::router& routes() const { return router_; }

 private:
  [[nodiscard]] http::response handle_api(const http::request& req, std::string_view api_path);
  [[nodiscard]] http::response run_route(request_context& ctx, const http::route& r);
  void add_cors(const http::request& req, http::response& res) const;
  // Runs `work`, turning any failure into its error answer (never throws).
  [[nodiscard]] http::response guarded(const http::request& req, const std::function<http::response()>& work) const;
  [[nodiscard]] bool origin_allowed(const std::string& origin) const;

  services& svc_;
  http::router router_;
};

// Route registration, one function per family (each in its family's handlers.cpp).
void add_auth_routes(http::router& r);
void add_org_routes(http::router& r);
void add_branch_routes(http::router& r);
void add_realtime_routes(http::router& r);
void add_timezone_routes(http::router& r);
void add_authz_routes(http::router& r);
void add_user_routes(http::router& r);
void add_inventory_routes(http::router& r);
void add_staff_rule_routes(http::router& r);
void add_staff_employee_routes(http::router& r);
void add_staff_shift_routes(http::router& r);
void add_health_routes(http::router& r);
void add_signup_routes(http::router& r);

// Checks the bearer token and loads the caller; throws 401 when there is no valid sign-in.
[[nodiscard]] auth::principal authenticate(services& svc, const http::request& req);
// The same check for a bare token: signature, expiry, and the account still live, unchanged and on the same
// session version.
[[nodiscard]] auth::principal authenticate_token(services& svc, std::string_view token);
// Checks X-Org-Id and X-Branch-Id against what the caller may see; throws 403/404.
[[nodiscard]] auth::scope resolve_scope(services& svc, const auth::principal& who, const http::request& req);

}  // namespace tavro::service
