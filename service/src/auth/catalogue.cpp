/*
 * Loads the capability catalogue from JSON into a list of entries plus a key-to-position map, so
 * `find` is one map lookup. `builtin_catalogue` parses the embedded text once, on first use, and
 * every caller shares that one result. A malformed document surfaces as `std::invalid_argument`,
 * whether a field is missing, has the wrong type, or a key appears twice.
 */
#include "auth/roles.hpp"
#include "auth/catalogue.hpp"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tavro::service::auth {

namespace detail {
std::string_view capability_catalogue_json();  // generated from api/capabilities.json
}

namespace {

// Exact, case-sensitive match against the listed role kinds.
bool contains(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

std::vector<std::string> strings(const nlohmann::json& j) {
  std::vector<std::string> out;
  for (const auto& v : j) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

bool capability_entry::default_for(std::string_view kind) const { return contains(defaults, kind); }
bool capability_entry::core_for(std::string_view kind) const { return contains(core, kind); }

catalogue catalogue::parse(std::string_view json_text) {
  catalogue c;
  try {
    // Every field is required through `at`, so a missing or mistyped field throws a JSON
    // exception. The catch below rethrows that exception as `invalid_argument`.
    auto doc = nlohmann::json::parse(json_text);
    c.version_ = doc.at("version").get<int>();
    for (const auto& e : doc.at("capabilities")) {
      capability_entry x;
      x.id = e.at("id").get<int>();
      x.key = e.at("key").get<std::string>();
      x.group = e.at("group").get<std::string>();
      x.tier = e.at("tier").get<std::string>();
      x.defaults = strings(e.at("defaults"));
      x.core = strings(e.at("core"));
      x.approval = e.at("approval").get<bool>();
      x.limits = strings(e.at("limits"));
      x.pos = e.at("pos").get<bool>();
      x.is_protected = e.at("protected").get<bool>();
      x.en = e.at("en").get<std::string>();
      x.ar = e.at("ar").get<std::string>();
      // The duplicate check throws `invalid_argument` directly, so the JSON-only catch lets it
      // pass through unchanged.
      if (c.by_key_.count(x.key)) throw std::invalid_argument("capability listed twice: " + x.key);
      // The size is taken before `push_back`, so it equals the new entry's position. For example,
      // the third entry is stored under index 2.
      c.by_key_.emplace(x.key, c.entries_.size());
      c.entries_.push_back(std::move(x));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(std::string("capability catalogue: ") + e.what());
  }
  return c;
}

const capability_entry* catalogue::find(std::string_view key) const {
  auto it = by_key_.find(key);
  // The pointer stays valid for as long as this catalogue lives unchanged.
  return it == by_key_.end() ? nullptr : &entries_[it->second];
}

const catalogue& builtin_catalogue() {
  // If parsing throws, the static is left uninitialised and the exception propagates. The next
  // call then tries to parse again.
  static const catalogue c = catalogue::parse(detail::capability_catalogue_json());
  return c;
}

bool is_role_kind(std::string_view kind) {
  // Every base role but the platform's.
  auto r = base_role_of(kind);
  return r && *r != base_role::super_admin;
}

}  // namespace tavro::service::auth
