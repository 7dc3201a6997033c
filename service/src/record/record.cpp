/*
 * Keeps a process-wide cache of compiled regular expressions for pattern checks, and refuses a
 * record write whose body names a version other than the stored one.
 */
#include "record/record.hpp"

#include <map>
#include <mutex>
#include <regex>

namespace tavro::service::record {

namespace detail {

bool matches(const std::string& text, std::string_view pattern) {
  static std::mutex guard;
  // The transparent comparator lets a string_view pattern find its entry without building a
  // string, and the mutex serialises lookups and first-time compiles across concurrent requests.
  static std::map<std::string, std::regex, std::less<>> compiled;
  const std::regex* re;
  {
    std::lock_guard lock(guard);
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.emplace(std::string(pattern), std::regex(std::string(pattern))).first;
    re = &it->second;  // entries are never removed, so the pointer stays valid
  }
  // The search runs outside the lock, so only the cache lookup is shared.
  return std::regex_search(text, *re);
}

}  // namespace detail

void check_version(const nlohmann::json& body, std::int64_t stored) {
  auto it = body.find("version");
  if (it == body.end() || it->is_null()) return;
  auto v = http::optional_whole(*it, "version");
  if (v && *v != stored)
    throw http::conflict("RECORD_CHANGED", "someone else changed this record; reload it and try again",
                         {{"version", stored}});
}

}  // namespace tavro::service::record
