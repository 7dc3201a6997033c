// JSON bodies for every route that takes one. The first byte picks the route (its path parameters filled with the
// demo business's own ids), the rest is the body, sent by the signed-in owner.

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.hpp"

using namespace tavro::service;

namespace {

struct target {
  http::method verb;
  std::string path;
};

std::vector<target> body_routes(fuzzing::fixture& f) {
  auto teller = f.data.users->find_by_email("teller@demo.test")->id;
  std::vector<target> out;
  for (const auto& r : f.application->routes().routes()) {
    if (r.verb != http::method::post && r.verb != http::method::put && r.verb != http::method::patch) continue;
    // Fill each {param}: user-like names get a person, everything else the home branch (a wrong kind of id must
    // get a 404 or 422 like any other).
    std::string path = "/api";
    for (std::size_t i = 0; i < r.pattern.size();) {
      if (r.pattern[i] == '{') {
        auto end = r.pattern.find('}', i);
        auto name = r.pattern.substr(i + 1, end - i - 1);
        bool person = r.pattern.find("/users/") != std::string::npos && name == "id";
        path += person ? teller : f.demo.home_branch_id;
        i = end + 1;
      } else {
        path += r.pattern[i++];
      }
    }
    out.push_back({r.verb, path});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::fixture f;
  static const std::vector<target> routes = body_routes(f);
  if (size == 0 || routes.empty()) return 0;
  const auto& t = routes[data[0] % routes.size()];
  http::request req;
  req.verb = t.verb;
  req.target = t.path;
  req.path = t.path;
  req.remote_address = "192.0.2.8";
  req.headers.add("Authorization", "Bearer " + f.owner_token);
  req.headers.add("Content-Type", "application/json");
  req.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)f.answer(req);
  return 0;
}
