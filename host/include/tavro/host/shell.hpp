// The window shell: one native window with a web view, a custom scheme that answers asset requests, a
// script message channel to the host, and the event loop. The rest of the host talks only to this
// interface; each platform backend lives in its own source file (src/gtk_shell.cpp for WebKitGTK).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tavro/host/assets.hpp"

namespace tavro::host {

struct window_spec {
    std::string label;
    std::string title;
    std::string entry;  // asset path of the page the window opens on
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

struct app_identity {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::string package_name;
};

// Answers one request on the custom scheme (the path and query of the request URL).
using scheme_handler = std::function<asset_response(std::string_view target)>;

// One message from the page on a named channel; `reply` may be called later and from any thread.
using message_handler = std::function<void(std::string_view message, std::function<void(std::string)> reply)>;

struct shell_config {
    app_identity identity;
    std::vector<window_spec> windows;
    std::string scheme;                  // custom scheme the page is served on ("tavro")
    std::string scheme_host;             // host part of the page's origin ("localhost")
    std::string start_path = "/";        // in-app address the window opens on (the entry page answers "/")
    std::string data_directory;          // where the web view keeps its storage between runs
    std::vector<std::string> icons_png;  // window icons (PNG bytes) at their sizes; none: the platform's
    scheme_handler on_request;
};

// Raised by a backend that cannot start or run; its text follows the program's failure line.
class shell_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class shell {
  public:
    virtual ~shell() = default;

    // Registers a channel for the page. The page reaches it only from its top frame on its own origin,
    // through the relay of tavro/host/page_channel.hpp.
    virtual void add_message_handler(std::string name, message_handler handler) = 0;

    // Creates the windows and runs the event loop on the calling thread until the last window closes.
    // Throws shell_error when the platform cannot start.
    virtual void run(const shell_config& config) = 0;
};

// The backend for this platform.
[[nodiscard]] std::unique_ptr<shell> make_platform_shell();

}  // namespace tavro::host
