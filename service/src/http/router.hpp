#pragma once
// Method + path pattern → handler, with the access each route declares. The route list is public so that tests can
// walk every route and its declared capability, and compare it with the API contract.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace tavro::service {
struct request_context;
}

namespace tavro::service::http {

// What a caller must hold to reach a route.
struct access {
  enum class kind : std::uint8_t { open, signed_in, capability };
  kind level = kind::signed_in;
  std::string capability;  // a permission key such as "branches.read", for kind::capability
  std::vector<std::string> alternatives;  // other keys any one of which also lets the caller through

  [[nodiscard]] static access open_to_all() { return {kind::open, {}, {}}; }
  [[nodiscard]] static access any_signed_in() { return {kind::signed_in, {}, {}}; }
  [[nodiscard]] static access needs(std::string key) { return {kind::capability, std::move(key), {}}; }
  [[nodiscard]] static access needs_any(std::string key, std::vector<std::string> others) {
    return {kind::capability, std::move(key), std::move(others)};
  }
  // Every key that lets the caller through (for kind::capability).
  [[nodiscard]] std::vector<std::string> keys() const;
  [[nodiscard]] std::string describe() const;  // "public", "signed_in" or the keys joined by " or "
};

using handler = std::function<response(request_context&)>;

struct route {
  method verb;
  std::string pattern;       // "/branches/{id}", relative to the API base
  std::string operation_id;  // the contract's operationId for this route
  access needs;
  handler run;
};

struct route_match {
  const route* matched = nullptr;
  std::map<std::string, std::string> params;
  std::vector<method> allowed;  // filled when the path exists under other methods only
};

class router {
 public:
  void add(method verb, std::string pattern, std::string operation_id, access needs, handler run);
  [[nodiscard]] route_match match(method verb, std::string_view path) const;
  [[nodiscard]] const std::vector<route>& routes() const { return routes_; }

 private:
  std::vector<route> routes_;
};

}  // namespace tavro::service::http
