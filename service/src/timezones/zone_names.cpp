#include "timezones/zone_names.hpp"

#include <algorithm>
#include <fstream>

// The core carries the tz database the screens compute with; when it is built in, the service offers exactly the
// zones the core can convert, so a zone picked in a picker always works in the calendar.
#if __has_include(<tavro/core/calendar.hpp>)
#include <tavro/core/calendar.hpp>
#define TAVRO_SERVICE_CORE_TZ 1
#endif

namespace tavro::service::timezones {

std::vector<std::string> read_tzdata_zi(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[0] != 'Z' || line[1] != ' ') continue;
    auto end = line.find(' ', 2);
    auto name = line.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    // "Factory" is a placeholder zone, not a place anyone lives.
    if (name.empty() || name == "Factory") continue;
    out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const std::vector<std::string>& zone_names() {
  static const std::vector<std::string> names = [] {
#ifdef TAVRO_SERVICE_CORE_TZ
    std::vector<std::string> core_names;
    for (auto n : tavro::core::tz_names()) core_names.emplace_back(n);
    std::sort(core_names.begin(), core_names.end());
    if (!core_names.empty()) return core_names;
#endif
    // Without the core's table, the system's compact tz source.
    auto v = read_tzdata_zi("/usr/share/zoneinfo/tzdata.zi");
    if (v.empty()) v = {"Africa/Cairo", "UTC"};
    return v;
  }();
  return names;
}

bool is_known(const std::string& name) {
#ifdef TAVRO_SERVICE_CORE_TZ
  return tavro::core::is_known_zone(name);
#else
  const auto& names = zone_names();
  return std::binary_search(names.begin(), names.end(), name);
#endif
}

}  // namespace tavro::service::timezones
