// libFuzzer target over the command line's line handler: any bytes must come back as exactly one answer line,
// {"ok": ...} or {"refusal": "..."}, that is itself valid JSON, and never crash.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "bind/line_handler.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto answer = tavro::core::bind::handle_line(line);
    if (answer.find('\n') != std::string::npos) std::abort();
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 1) std::abort();
    if (!parsed.contains("ok") && !(parsed.contains("refusal") && parsed["refusal"].is_string())) std::abort();
    return 0;
}
