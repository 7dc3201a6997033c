// The host's own log lines go to standard error; debug lines only when TAVRO_LOG=debug.
#pragma once

#include <string_view>

namespace tavro::host {

[[nodiscard]] bool debug_enabled() noexcept;
void log_debug(std::string_view message);
void log_error(std::string_view message);

}  // namespace tavro::host
