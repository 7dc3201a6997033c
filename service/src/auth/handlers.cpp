// POST /auth/login and GET /auth/me.

#include <algorithm>

#include "app.hpp"
#include "auth/password.hpp"
#include "http/errors.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

json user_json(const users::user& u) {
  return {{"id", u.id},
          {"name", u.name},
          {"email", u.email ? json(*u.email) : json(nullptr)},
          {"role", u.role},
          {"org_id", u.org_id ? json(*u.org_id) : json(nullptr)},
          {"branch_id", u.branch_id ? json(*u.branch_id) : json(nullptr)}};
}

struct login_request {
  std::string email;
  std::string password;
};

login_request parse_login(const http::request& req) {
  auto body = http::read_json_object(req);
  login_request r{http::require_string(body, "email"), http::require_string(body, "password")};
  auto first = r.email.find_first_not_of(" \t\r\n");
  auto last = r.email.find_last_not_of(" \t\r\n");
  r.email = first == std::string::npos ? std::string() : r.email.substr(first, last - first + 1);
  if (r.email.empty()) throw http::invalid_field("email", "email is required");
  if (r.email.size() > 254) throw http::invalid_field("email", "email is too long");
  if (r.password.empty()) throw http::invalid_field("password", "password is required");
  if (r.password.size() > 1024) throw http::invalid_field("password", "password is too long");
  return r;
}

http::response login(request_context& ctx) {
  auto in = parse_login(ctx.req);
  auto& svc = ctx.svc;
  auto address = ctx.req.remote_address;
  // The attempt counts as a failure from here on and is given back only once the password proves right, so
  // attempts sent in parallel cannot slip past the limit while their hashes are being checked.
  if (auto wait = svc.login_limits.reserve(address, in.email, auth::login_limiter::clock::now()); wait > 0)
    throw http::rate_limited(wait);

  auto u = svc.data.users->find_by_email(in.email);
  // The password check is the slow part (argon2id, on purpose): it runs on the server's bounded worker pool.
  http::response pending;
  pending.deferred = [&svc, address = std::move(address), in = std::move(in), u = std::move(u)] {
    bool ok = false;
    if (u && u->is_active && u->password_hash) {
      ok = auth::verify_password(*u->password_hash, in.password);
    } else {
      auth::verify_against_dummy(in.password);
    }
    // One answer for an unknown e-mail, a wrong password and a switched-off account.
    if (!ok) throw http::api_error(401, "INVALID_CREDENTIALS", "Invalid credentials");
    svc.login_limits.give_back(address, in.email);
    auto now = svc.now();
    auto token = svc.tokens.issue(u->id, u->org_id, u->role, now, svc.data.sessions->version(u->id).value_or(0));
    json body = {{"token", token},
                 {"expires_at", util::iso8601(now + svc.tokens.lifetime())},
                 {"user", user_json(*u)}};
    return http::response::json(200, http::json_text(body));
  };
  return pending;
}

http::response me(request_context& ctx) {
  auto u = ctx.svc.data.users->find(ctx.caller().user_id);
  if (!u) throw http::unauthorized();
  return http::response::json(200, http::json_text(user_json(*u)));
}

}  // namespace

void add_auth_routes(http::router& r) {
  r.add(http::method::post, "/auth/login", "login", http::access::open_to_all(), login);
  r.add(http::method::get, "/auth/me", "getCurrentUser", http::access::any_signed_in(), me);
}

}  // namespace tavro::service
