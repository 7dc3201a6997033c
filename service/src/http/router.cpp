/*
 * Matches a method and path against registered patterns and describes each route's access. match
 * splits the path and every pattern into segments, scores each route that fits, keeps the
 * best-scoring route for the request's method and collects the other methods that fit the path.
 * Parameter values are filled in only for the winning route by scoring it again.
 */
#include "http/router.hpp"

#include <stdexcept>

namespace tavro::service::http {

namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // Runs of slashes and a trailing slash yield no segments, so "/branches/" splits the same as
  // "/branches".
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

bool is_param(std::string_view seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

// Scores a match: literal segments earlier in the path win over parameters ("/users/pin-suggestion" beats
// "/users/{id}"). Returns -1 when the route does not match.
long score(const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& path,
           std::map<std::string, std::string>* params) {
  if (pattern.size() != path.size()) return -1;
  long s = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Each segment shifts the score left and a literal sets the low bit, so earlier literals weigh
    // more: on "/users/pin-suggestion", "/users/pin-suggestion" scores 0b11 = 3 and "/users/{id}"
    // scores 0b10 = 2.
    s <<= 1;
    if (is_param(pattern[i])) {
      if (path[i].empty()) return -1;
      if (params) (*params)[std::string(pattern[i].substr(1, pattern[i].size() - 2))] = std::string(path[i]);
    } else if (pattern[i] == path[i]) {
      s |= 1;
    } else {
      return -1;
    }
  }
  return s;
}

}  // namespace

std::string access::describe() const {
  switch (level) {
    case kind::open: return "public";
    case kind::signed_in: return "signed_in";
    case kind::capability: {
      std::string out = capability;
      for (const auto& a : alternatives) out += " or " + a;
      return out;
    }
  }
  return {};
}

std::vector<std::string> access::keys() const {
  // The first key is `capability` whatever the level, then the alternatives in order.
  std::vector<std::string> out{capability};
  out.insert(out.end(), alternatives.begin(), alternatives.end());
  return out;
}

void router::add(method verb, std::string pattern, std::string operation_id, access needs, handler run) {
  for (const auto& r : routes_)
    if (r.verb == verb && r.pattern == pattern) throw std::logic_error("route declared twice: " + pattern);
  routes_.push_back({verb, std::move(pattern), std::move(operation_id), std::move(needs), std::move(run)});
}

route_match router::match(method verb, std::string_view path) const {
  route_match out;
  // A trailing slash is not a different resource, but an empty segment in the middle is not a path we serve.
  if (path.find("//") != std::string_view::npos) return out;
  auto segs = split(path);
  long best = -1;
  for (const auto& r : routes_) {
    auto s = score(split(r.pattern), segs, nullptr);
    if (s < 0) continue;
    // HEAD is served by a GET route.
    bool same_verb = r.verb == verb || (verb == method::head && r.verb == method::get);
    if (!same_verb) {
      // A path fitting only under other methods leaves matched null with `allowed` listing those
      // methods.
      out.allowed.push_back(r.verb);
      continue;
    }
    // Strictly greater, so of two routes with equal scores the one added first wins.
    if (s > best) {
      best = s;
      out.matched = &r;
    }
  }
  if (out.matched) {
    // Once a route matches, the other methods are not reported.
    out.allowed.clear();
    score(split(out.matched->pattern), segs, &out.params);
  }
  return out;
}

}  // namespace tavro::service::http
