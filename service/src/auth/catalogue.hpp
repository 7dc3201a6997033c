#pragma once
// The capability catalogue (api/capabilities.json, compiled in): every permission key with the role kinds that hold
// it by default, the kinds that can never lose it, whether a person without it may ask a manager, and the limits a
// grant of it may carry. The web app lists the same file, so the screens and the checks cannot drift apart.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::service::auth {

struct capability_entry {
  int id = 0;
  std::string key;
  std::string group;
  std::string tier;  // core, configurable, advanced, legacy
  std::vector<std::string> defaults;
  std::vector<std::string> core;
  bool approval = false;
  std::vector<std::string> limits;
  bool pos = false;
  bool is_protected = false;
  std::string en;
  std::string ar;

  [[nodiscard]] bool default_for(std::string_view kind) const;
  [[nodiscard]] bool core_for(std::string_view kind) const;
  [[nodiscard]] bool legacy() const { return tier == "legacy"; }
};

class catalogue {
 public:
  // Reads the catalogue document; throws std::invalid_argument when it is malformed (a build-time fault).
  [[nodiscard]] static catalogue parse(std::string_view json_text);

  [[nodiscard]] const std::vector<capability_entry>& entries() const { return entries_; }
  [[nodiscard]] const capability_entry* find(std::string_view key) const;
  [[nodiscard]] int version() const { return version_; }

 private:
  std::vector<capability_entry> entries_;
  std::map<std::string, std::size_t, std::less<>> by_key_;
  int version_ = 0;
};

// The compiled-in catalogue, parsed once.
[[nodiscard]] const catalogue& builtin_catalogue();

// The role kinds a custom role may be based on, and every kind a role may have.
[[nodiscard]] bool is_role_kind(std::string_view kind);

}  // namespace tavro::service::auth
