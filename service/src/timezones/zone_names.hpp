#pragma once
#include <string>
#include <vector>

namespace tavro::service::timezones {

// The IANA zone names the service offers, sorted. One place, so the source can change without touching callers.
[[nodiscard]] const std::vector<std::string>& zone_names();

// Whether a branch or organisation may be set to this zone: one the calendar can convert.
[[nodiscard]] bool is_known(const std::string& name);

// Reads "Z <name> ..." lines of a compact tzdata.zi file (exposed for tests).
[[nodiscard]] std::vector<std::string> read_tzdata_zi(const std::string& path);

}  // namespace tavro::service::timezones
