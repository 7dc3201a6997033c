// The program's fixed configuration: identity, the one window, the scheme the page is served on, and the
// build settings (service origin, bridge origin, map hosts) that CMake passes in as compile definitions.
// Everything a packager or a reviewer needs to know about what the program is lives in this one header.
#pragma once

#include <cstddef>
#include <string_view>

// Build settings. CMake sets these from cache variables of the same names; the defaults here keep a
// stand-alone compile of a single file meaningful.
#ifndef TAVRO_SERVICE_ORIGIN
#define TAVRO_SERVICE_ORIGIN "http://127.0.0.1:8787"
#endif
#ifndef TAVRO_BRIDGE_ORIGIN
#define TAVRO_BRIDGE_ORIGIN "https://127.0.0.1:8787"
#endif
#ifndef TAVRO_MAP_SCRIPT_SOURCES
#define TAVRO_MAP_SCRIPT_SOURCES \
    "https://maps.googleapis.com https://maps.gstatic.com https://*.googleapis.com"
#endif
#ifndef TAVRO_MAP_CONNECT_SOURCES
#define TAVRO_MAP_CONNECT_SOURCES                                                 \
    "https://maps.googleapis.com https://*.googleapis.com https://*.gstatic.com " \
    "https://*.tile.openstreetmap.org"
#endif

namespace tavro::host::config {

// Application identity.
inline constexpr std::string_view product_name = "Tavro Dashboard";
inline constexpr std::string_view version = "1.4.20";
inline constexpr std::string_view identifier = "com.tavro.dashboard";
inline constexpr std::string_view package_name = "tavro-dashboard";
inline constexpr std::string_view package_authors = "Tavro";
inline constexpr std::string_view package_description = "Tavro \u2014 Dashboard desktop client";

// The one window, created at start.
inline constexpr std::string_view window_label = "main";
inline constexpr std::string_view window_title = "Tavro \u2014 Dashboard";
inline constexpr std::string_view entry_page = "index.html";
inline constexpr int window_width = 1400;
inline constexpr int window_height = 900;
inline constexpr int window_min_width = 1024;
inline constexpr int window_min_height = 700;

// Where the page lives. The page's origin is what the local service must allow for cross-origin calls.
inline constexpr std::string_view scheme = "tavro";
inline constexpr std::string_view page_origin = "tavro://localhost";
// The page reaches the host through a script message channel of this name. The policy also names an IPC
// scheme and origin so a backend that carries messages over a URL scheme (WebView2) needs no policy change.
inline constexpr std::string_view ipc_channel = "ipc";
inline constexpr std::string_view ipc_scheme = "ipc";
inline constexpr std::string_view ipc_origin = "ipc://localhost";

// Build settings.
inline constexpr std::string_view service_origin = TAVRO_SERVICE_ORIGIN;
inline constexpr std::string_view bridge_origin = TAVRO_BRIDGE_ORIGIN;
inline constexpr std::string_view map_script_sources = TAVRO_MAP_SCRIPT_SOURCES;
inline constexpr std::string_view map_connect_sources = TAVRO_MAP_CONNECT_SOURCES;

// The configuration is built on its own thread with this stack size (8 MiB).
inline constexpr std::size_t config_thread_stack = 8u * 1024u * 1024u;

// Process exit status for every start-up failure.
inline constexpr int failure_exit_status = 101;

}  // namespace tavro::host::config
