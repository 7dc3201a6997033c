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

// Finds the record a route acts on, answers 404 for one the caller may not know of, checks the route's capability at
// the record's organisation and branch, and leaves the record on the context for the handler.
struct access;
using record_loader = std::function<void(request_context&, const access&)>;
// Slow work a request may need before its unit of work (hashing a new password or PIN). Given the request, it answers
// the work to run, or nothing when this request has none; the work runs on the server's bounded worker pool, outside
// any transaction, and the unit of work follows it there.
using slow_step = std::function<std::function<void(request_context&)>(request_context&)>;

// What a caller must hold to reach a route, the record it acts on and the live-update events it may publish:
//   access::needs("branches.edit").on(branch_in_path("id")).publishes("branch.settings_changed")
struct access {
  enum class kind : std::uint8_t { open, signed_in, capability };
  kind level = kind::signed_in;
  std::string capability;  // a permission key such as "branches.read", for kind::capability
  std::vector<std::string> alternatives;  // other keys any one of which also lets the caller through
  // With a loader the capability is checked at the loaded record's organisation and branch instead of the request's
  // scope.
  record_loader loader;
  // The events the handler may queue; a route that declares any runs as one unit of work (one write transaction,
  // events handed to the bus after its commit).
  std::vector<std::string> events;
  bool unit_of_work = false;
  slow_step slow_first;

  [[nodiscard]] static access open_to_all() { return with(kind::open, {}, {}); }
  [[nodiscard]] static access any_signed_in() { return with(kind::signed_in, {}, {}); }
  [[nodiscard]] static access needs(std::string key) { return with(kind::capability, std::move(key), {}); }
  [[nodiscard]] static access needs_any(std::string key, std::vector<std::string> others) {
    return with(kind::capability, std::move(key), std::move(others));
  }
  [[nodiscard]] access on(record_loader load) && {
    loader = std::move(load);
    return std::move(*this);
  }
  [[nodiscard]] access publishes(std::string event) && {
    events.push_back(std::move(event));
    unit_of_work = true;
    return std::move(*this);
  }
  // A write that publishes nothing but must still run its checks and writes in one transaction.
  [[nodiscard]] access writes() && {
    unit_of_work = true;
    return std::move(*this);
  }
  [[nodiscard]] access first_off_the_network(slow_step step) && {
    slow_first = std::move(step);
    return std::move(*this);
  }
  // Every key that lets the caller through (for kind::capability).
  [[nodiscard]] std::vector<std::string> keys() const;
  [[nodiscard]] std::string describe() const;  // "public", "signed_in" or the keys joined by " or "

 private:
  static access with(kind level, std::string key, std::vector<std::string> others) {
    access a;
    a.level = level;
    a.capability = std::move(key);
    a.alternatives = std::move(others);
    return a;
  }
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
