// The content security policy applied to the served HTML page.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::host {

struct csp_settings {
    std::string custom_scheme;   // e.g. "tavro"  -> source "tavro:"
    std::string page_origin;     // e.g. "tavro://localhost" (the scheme serves the assets too)
    std::string ipc_scheme;      // e.g. "ipc"    -> source "ipc:"
    std::string ipc_origin;      // e.g. "ipc://localhost"
    std::string service_origin;  // the API origin the page talks to
    std::vector<std::string> map_script_sources;
    std::vector<std::string> map_connect_sources;
};

// The settings of this build (config.hpp).
[[nodiscard]] csp_settings default_csp_settings();

// Splits a space-separated list of sources (the form the build settings use).
[[nodiscard]] std::vector<std::string> split_sources(std::string_view list);

// The policy, one directive after another, with the page's inline-script digests added to script-src.
[[nodiscard]] std::string build_csp(const csp_settings& settings,
                                    std::span<const std::string_view> script_digests);

}  // namespace tavro::host
