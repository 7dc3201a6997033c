// GET /timezones: the zone names the time zone pickers offer.

#include "app.hpp"
#include "http/errors.hpp"
#include "timezones/zone_names.hpp"

namespace tavro::service {

namespace {
http::response list_timezones(request_context&) {
  static const std::string body = http::json_text(timezones::zone_names());
  auto r = http::response::json(200, body);
  r.headers.set("Cache-Control", "private, max-age=3600");
  return r;
}
}  // namespace

void add_timezone_routes(http::router& r) {
  r.add(http::method::get, "/timezones", "listTimezones", http::access::any_signed_in(), list_timezones);
}

}  // namespace tavro::service
