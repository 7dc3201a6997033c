#include "record/record.hpp"

namespace tavro::service::record {

void check_version(const nlohmann::json& body, std::int64_t stored) {
  auto it = body.find("version");
  if (it == body.end() || it->is_null()) return;
  auto v = http::optional_whole(*it, "version");
  if (v && *v != stored)
    throw http::conflict("RECORD_CHANGED", "someone else changed this record; reload it and try again",
                         {{"version", stored}});
}

}  // namespace tavro::service::record
