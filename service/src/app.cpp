#include "app.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "authz/store.hpp"
#include "branches/store.hpp"
#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "http/log.hpp"
#include "http/static_files.hpp"
#include "inventory/store.hpp"
#include "menu/handlers.hpp"
#include "menu/store.hpp"
#include "orgs/store.hpp"
#include "realtime/event_bus.hpp"
#include "signup/store.hpp"
#include "staff/store.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

stores::stores() = default;
stores::stores(stores&&) noexcept = default;
stores& stores::operator=(stores&&) noexcept = default;
stores::~stores() = default;

stores make_sqlite_stores(db::pool& pool) {
  stores s;
  s.orgs = orgs::make_sqlite_store(pool);
  s.branches = branches::make_sqlite_store(pool);
  s.users = users::make_sqlite_store(pool);
  s.authz = authz::make_sqlite_store(pool);
  s.inventory = inventory::make_sqlite_store(pool);
  s.staff = staff::make_sqlite_store(pool);
  s.menu = menu::make_sqlite_store(pool);
  s.signups = signup::make_sqlite_store(pool);
  s.write = [&pool](const std::function<void()>& work) { pool.write(work); };
  s.sessions = auth::make_sqlite_session_store(pool);
  s.stamp = auth::make_sqlite_access_stamp(pool);
  return s;
}

app::app(services& svc) : svc_(svc) {
  add_auth_routes(router_);
  add_org_routes(router_);
  add_branch_routes(router_);
  add_realtime_routes(router_);
  add_timezone_routes(router_);
  add_authz_routes(router_);
  add_user_routes(router_);
  add_inventory_routes(router_);
  add_staff_rule_routes(router_);
  add_staff_employee_routes(router_);
  add_staff_shift_routes(router_);
  add_health_routes(router_);
  add_signup_routes(router_);
  menu::add_item_routes(router_);
  menu::add_addon_routes(router_);
}

namespace {
// Every request header the clients send that is not on the browsers' safe list; a preflight that lacks one makes the
// browser refuse the call before it leaves the window.
constexpr const char* cors_allowed_headers =
    "Authorization, Content-Type, Idempotency-Key, X-Org-Id, X-Branch-Id, X-Tavro-Export, Last-Event-ID, Accept";
}  // namespace

bool app::origin_allowed(const std::string& origin) const {
  if (origin == svc_.config.desktop_origin) return true;
  for (const auto& o : svc_.config.allowed_origins)
    if (o == origin) return true;
  return false;
}

void app::add_cors(const http::request& req, http::response& res) const {
  auto origin = req.header("Origin");
  if (!origin || !origin_allowed(*origin)) return;
  res.headers.set("Access-Control-Allow-Origin", *origin);
  res.headers.set("Vary", "Origin");
  res.headers.set("Access-Control-Expose-Headers", "Retry-After");
}

http::response app::handle(const http::request& req) {
  auth::request_view view;
  auto res = guarded(req, [&] {
    std::string_view path = req.path;
    if (path == "/api" || path.starts_with("/api/")) return handle_api(req, path.substr(4));
    if (!svc_.config.web_dir.empty() && (req.verb == http::method::get || req.verb == http::method::head))
      return http::serve_static(svc_.config.web_dir, path);
    return http::error_response(404, "NOT_FOUND", "no such resource");
  });
  if (res.deferred) {
    // The slow rest of the answer gets the same error handling and CORS headers; the server keeps `req` alive
    // until it has run.
    res.deferred = [this, &req, work = std::move(res.deferred)] {
      auth::request_view view;  // another thread, later: its own look at the stamp
      auto r = guarded(req, work);
      add_cors(req, r);
      return r;
    };
  } else {
    add_cors(req, res);
  }
  return res;
}

http::response app::guarded(const http::request& req, const std::function<http::response()>& work) const {
  try {
    return work();
  } catch (const http::api_error& e) {
    return http::error_response(e);
  } catch (const std::exception& e) {
    std::cerr << "error: " << http::method_name(req.verb) << ' ' << http::log_safe(req.path) << ": "
              << http::log_safe(e.what()) << '\n';
  } catch (...) {
    std::cerr << "error: " << http::method_name(req.verb) << ' ' << http::log_safe(req.path) << ": unknown failure\n";
  }
  return http::internal_error_response();
}

http::response app::handle_api(const http::request& req, std::string_view api_path) {
  if (req.verb == http::method::options) {
    // CORS preflight: answered only for allowed origins; anything else gets no permission headers.
    auto origin = req.header("Origin");
    if (!origin || !origin_allowed(*origin)) return http::error_response(403, "FORBIDDEN", "origin not allowed");
    auto r = http::response::no_content();
    r.headers.set("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    r.headers.set("Access-Control-Allow-Headers", cors_allowed_headers);
    r.headers.set("Access-Control-Max-Age", "600");
    return r;
  }

  auto m = router_.match(req.verb, api_path.empty() ? std::string_view("/") : api_path);
  if (!m.matched) {
    if (!m.allowed.empty()) {
      http::api_error e{405, "METHOD_NOT_ALLOWED", "this resource does not take that method"};
      std::string allow;
      for (auto v : m.allowed) {
        if (!allow.empty()) allow += ", ";
        allow += http::method_name(v);
      }
      e.headers.set("Allow", allow);
      throw e;
    }
    throw http::not_found("NOT_FOUND", "no such resource");
  }

  request_context ctx{req, svc_, std::move(m.params), std::nullopt, {}, {}, {}, nullptr, {}};
  const auto& needs = m.matched->needs;
  ctx.route = &needs;
  if (needs.level != http::access::kind::open) {
    ctx.user = authenticate(svc_, req);
    ctx.scope = resolve_scope(svc_, *ctx.user, req);
    // A route with a loader checks its capability where its record lives, once the record is found; before that,
    // a caller who holds it nowhere in the organisation is refused without learning whether the record exists.
    if (needs.level == http::access::kind::capability) {
      auto where = needs.loader ? auth::scope{ctx.scope.org_id, std::nullopt} : ctx.scope;
      bool held = svc_.access.holds(*ctx.user, needs.capability, where);
      for (const auto& alt : needs.alternatives)
        if (!held) held = svc_.access.holds(*ctx.user, alt, where);
      if (!held) throw http::forbidden("this needs the " + needs.describe() + " permission");
    }
  }
  if (needs.slow_first) {
    if (auto step = needs.slow_first(ctx)) {
      // The slow part and then the unit of work run on the worker pool; the server keeps `req` alive meanwhile.
      auto held = std::make_shared<request_context>(std::move(ctx));
      http::response pending;
      pending.deferred = [this, held, route = m.matched, step = std::move(step)] {
        step(*held);
        return run_route(*held, *route);
      };
      return pending;
    }
  }
  return run_route(ctx, *m.matched);
}

http::response app::run_route(request_context& ctx, const http::route& r) {
  const auto& needs = r.needs;
  http::response res;
  auto run = [&] {
    ctx.events.clear();
    ctx.record.reset();
    if (needs.loader) needs.loader(ctx, needs);
    res = r.run(ctx);
  };
  if (needs.unit_of_work && svc_.data.write) {
    svc_.data.write(run);
    // Only a committed write is announced.
    for (auto& e : ctx.events)
      svc_.events.publish(std::move(e.name), e.data, std::move(e.org_id), std::move(e.branch_id), std::move(e.topic));
  } else {
    run();
  }
  if (ctx.req.verb == http::method::get && !res.headers.get("Cache-Control"))
    res.headers.set("Cache-Control", "no-store");
  return res;
}

void request_context::publish(std::string name, nlohmann::json data, std::string org_id,
                              std::optional<std::string> branch_id, std::string topic) {
  if (!route || std::find(route->events.begin(), route->events.end(), name) == route->events.end())
    throw std::logic_error("event " + name + " is not declared on the route");
  events.push_back({std::move(name), std::move(data), std::move(org_id), std::move(branch_id), std::move(topic)});
}

auth::principal authenticate(services& svc, const http::request& req) {
  auto header = req.header("Authorization");
  if (!header) throw http::unauthorized();
  std::string_view h = *header;
  constexpr std::string_view prefix = "Bearer ";
  if (h.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), h.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      }))
    throw http::unauthorized();
  return authenticate_token(svc, h.substr(prefix.size()));
}

auth::principal authenticate_token(services& svc, std::string_view token) {
  // Read before the account, so an entry is never newer than the stamp it is kept under.
  auto stamp = svc.data.stamp ? svc.data.stamp->current() : std::nullopt;
  if (stamp && svc.sign_ins) {
    if (auto hit = svc.sign_ins->find(token, *stamp)) {
      auto now_s = std::chrono::duration_cast<std::chrono::seconds>(svc.now().time_since_epoch()).count();
      if (now_s >= hit->exp) throw http::unauthorized("the sign-in has expired");
      return hit->who;
    }
  }
  auth::claims c;
  auto status = svc.tokens.verify(token, svc.now(), c);
  if (status == auth::token_status::expired) throw http::unauthorized("the sign-in has expired");
  if (status != auth::token_status::valid) throw http::unauthorized();
  // The stored account is the truth: a removed or switched-off account, or one whose organisation or role changed
  // since the token was issued, no longer signs in with it.
  auto u = svc.data.users->find(c.sub);
  if (!u || !u->is_active || u->role != c.role || u->org_id != c.org_id) throw http::unauthorized();
  // A password reset, a switch-off, a role change or a removal since the token was issued ended this sign-in.
  if (svc.data.sessions->version(u->id) != c.session) throw http::unauthorized("the sign-in has ended");
  auth::principal who{u->id, u->role, u->org_id, u->branch_id};
  if (stamp && svc.sign_ins) svc.sign_ins->keep(token, {who, c.exp, *stamp});
  return who;
}

auth::scope resolve_scope(services& svc, const auth::principal& who, const http::request& req) {
  auth::scope s;
  auto org_header = req.header("X-Org-Id");
  if (org_header && !org_header->empty()) {
    if (!svc.access.may_see_org(who, *org_header)) throw http::forbidden("not a member of that organisation");
    if (who.platform() && !svc.data.orgs->find(*org_header)) throw http::not_found("ORG_NOT_FOUND", "no such organisation");
    s.org_id = *org_header;
  } else if (who.org_id) {
    s.org_id = who.org_id;
  }

  auto branch_header = req.header("X-Branch-Id");
  if (branch_header && !branch_header->empty() && !util::is_nil_id(*branch_header)) {
    auto b = svc.data.branches->find(*branch_header);
    // An unknown branch and one the caller may not see get the same answer, so ids cannot be probed.
    if (!b || !svc.access.may_see_branch(who, {b->id, b->org_id})) throw http::forbidden("not permitted at that branch");
    if (s.org_id && *s.org_id != b->org_id) throw http::forbidden("that branch belongs to another organisation");
    s.org_id = b->org_id;
    s.branch_id = b->id;
  } else if (who.branch_bound() && who.branch_id) {
    s.branch_id = who.branch_id;
  }
  return s;
}

}  // namespace tavro::service
