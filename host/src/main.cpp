// tavro-dashboard: one window whose web view shows the dashboard served from the embedded asset table.
#include <iostream>
#include <memory>
#include <string>

#include "tavro/host/bridge.hpp"
#include "tavro/host/config.hpp"
#include "tavro/host/failure_dialog.hpp"
#include "tavro/host/log.hpp"
#include "tavro/host/shell.hpp"
#include "tavro/host/startup.hpp"

int main() {
    using namespace tavro::host;
    log_debug("starting " + std::string(config::package_name) + " " + std::string(config::version));

    std::unique_ptr<shell> window_shell;
    std::unique_ptr<http_bridge> bridge;

    const startup_steps steps{
        .register_bridge =
            [&] {
                window_shell = make_platform_shell();
                bridge = std::make_unique<http_bridge>(
                    bridge_options{.origin = std::string(config::bridge_origin)});
                window_shell->add_message_handler(std::string(config::ipc_channel),
                                                  [b = bridge.get()](std::string_view message, auto reply) {
                                                      handle_bridge_message(*b, message, std::move(reply));
                                                  });
            },
        .build_config =
            [] { return build_config(embedded_assets(), [](std::string_view line) { log_debug(line); }); },
        .run_shell = [&](const shell_config& cfg) { window_shell->run(cfg); },
        .report_failure = [](const std::string& text) { (void)show_failure_dialog(text); },
    };
    const int status = run_startup(steps, config::config_thread_stack, std::cerr);
    log_debug("exiting with status " + std::to_string(status));
    return status;
}
