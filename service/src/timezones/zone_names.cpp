#include "timezones/zone_names.hpp"

#include <algorithm>
#include <fstream>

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
  // The system's compact tz source until the core's embedded table is available to the service.
  static const std::vector<std::string> names = [] {
    auto v = read_tzdata_zi("/usr/share/zoneinfo/tzdata.zi");
    if (v.empty()) v = {"Africa/Cairo", "UTC"};
    return v;
  }();
  return names;
}

}  // namespace tavro::service::timezones
