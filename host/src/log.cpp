#include "tavro/host/log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavro::host {

namespace {

// Milliseconds since the first log call of the process, which the program makes at its very start, so
// the timestamps read as time since start-up.
long long elapsed_ms() {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin)
        .count();
}

void write_line(std::string_view level, std::string_view message) {
    const std::string line = "tavro-dashboard " + std::string(level) + " +" + std::to_string(elapsed_ms()) +
                             "ms " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool debug_enabled() noexcept {
    static const bool enabled = [] {
        const char* level = std::getenv("TAVRO_LOG");
        return level != nullptr && std::string_view(level) == "debug";
    }();
    return enabled;
}

void log_debug(std::string_view message) {
    (void)elapsed_ms();
    if (debug_enabled()) write_line("debug", message);
}

void log_error(std::string_view message) {
    write_line("error", message);
}

}  // namespace tavro::host
