// Start-up: the order of the steps, the configuration thread and the program's failure texts.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tavro/host/assets.hpp"
#include "tavro/host/shell.hpp"

namespace tavro::host {

enum class startup_failure : unsigned char {
    config_thread,  // the thread that builds the configuration could not be created
    config,         // building the configuration failed
    shell,          // the shell failed to start or to run
};

// The line the program prints for a failure; `detail` is the cause where there is one.
[[nodiscard]] std::string failure_text(startup_failure failure, std::string_view detail = {});

// Raised while building the configuration.
class config_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs `work` on a new thread with the given stack size and joins it. Returns false when the thread
// cannot be created; an exception thrown by `work` is rethrown on the calling thread.
[[nodiscard]] bool run_on_thread(std::size_t stack_size, const std::function<void()>& work);

// $XDG_DATA_HOME/<identifier>, else $HOME/.local/share/<identifier>; nullopt when neither is set.
[[nodiscard]] std::optional<std::string> data_directory_for(std::string_view identifier);

// The program's configuration from the fixed settings and an asset table; throws config_error when the
// table or the environment cannot give a working program. TAVRO_START_PATH (a developer aid, used by the
// window test) opens the window on another in-app address, such as "/login?redirect=%2Forders".
[[nodiscard]] shell_config build_config(const asset_table& table, const debug_log& log);

struct startup_steps {
    std::function<void()> register_bridge;
    std::function<shell_config()> build_config;
    std::function<void(const shell_config&)> run_shell;
    // Also shows a failure where a person sees it (a desktop shortcut has no terminal); may be empty.
    std::function<void(const std::string& text)> report_failure;
};

// Runs the steps in order (bridge, configuration on its own thread, shell) and returns the process exit
// status: 0 when the shell ends normally, the failure status otherwise, with the failure text on `err`
// and given to `report_failure`.
[[nodiscard]] int run_startup(const startup_steps& steps, std::size_t config_stack, std::ostream& err);

}  // namespace tavro::host
