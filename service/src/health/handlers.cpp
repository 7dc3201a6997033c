// GET /health: whether this instance answers at all, for load balancers and the start-up scripts. Open, and reads
// nothing per request, so it measures the HTTP path alone.

#include "app.hpp"

namespace tavro::service {

namespace {
http::response health(request_context&) {
  static const std::string body = R"({"status":"ok"})";
  return http::response::json(200, body);
}
}  // namespace

void add_health_routes(http::router& r) {
  r.add(http::method::get, "/health", "getHealth", http::access::open_to_all(), health);
}

}  // namespace tavro::service
