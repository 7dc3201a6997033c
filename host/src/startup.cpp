/*
 * Runs the program's start-up as three steps, and turns any failure into one message and an exit
 * status. run_startup registers the bridge, builds the shell_config on a thread with a chosen
 * stack size through run_on_thread, then runs the shell. An exception from a step is printed to
 * the error stream and passed to report_failure, and the start-up returns the failure status.
 * build_config checks the embedded asset table and the configured origin, and finds the storage
 * directory. It also wires each web request to serve_asset with a CSP built from default settings.
 */
#include "tavro/host/startup.hpp"

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>

#include "tavro/host/config.hpp"
#include "tavro/host/csp.hpp"

namespace tavro::host {

// For example (config, "bad") gives "the generated configuration failed during its creation: bad";
// an empty detail adds no colon.
std::string failure_text(startup_failure failure, std::string_view detail) {
    std::string text;
    switch (failure) {
        case startup_failure::config_thread:
            text = "unable to create thread with 8MiB stack";
            break;
        case startup_failure::config:
            text = "the generated configuration failed during its creation";
            break;
        case startup_failure::shell:
            text = "error while running " + std::string(config::package_name);
            break;
    }
    if (!detail.empty()) text += ": " + std::string(detail);
    return text;
}

bool run_on_thread(std::size_t stack_size, const std::function<void()>& work) {
    // The job stays in this stack frame; the thread may use it because pthread_join waits for the
    // thread before the function returns.
    struct job {
        const std::function<void()>* work;
        std::exception_ptr error;
    } task{&work, nullptr};

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    // The guard destroys the attributes on every return path, including the early false returns
    // below.
    const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> attr_guard(&attr, pthread_attr_destroy);
    if (pthread_attr_setstacksize(&attr, stack_size) != 0) return false;
    pthread_t thread;
    // Unary + converts the captureless lambda to a plain function pointer, the form pthread_create
    // takes.
    const auto body = +[](void* arg) -> void* {
        auto* t = static_cast<job*>(arg);
        try {
            (*t->work)();
        } catch (...) {
            // An exception cannot cross the thread boundary, so it is stored here and rethrown on
            // the caller's thread after the join.
            t->error = std::current_exception();
        }
        return nullptr;
    };
    // False means only that the thread could not be set up or started; a failure inside `work`
    // arrives as a rethrown exception instead.
    if (pthread_create(&thread, &attr, body, &task) != 0) return false;
    pthread_join(thread, nullptr);
    if (task.error) std::rethrow_exception(task.error);
    return true;
}

// For identifier "app": XDG_DATA_HOME=/data gives "/data/app"; otherwise HOME=/home/u gives
// "/home/u/.local/share/app"; if neither is absolute, nullopt.
std::optional<std::string> data_directory_for(std::string_view identifier) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + std::string(identifier);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/" + std::string(identifier);
    return std::nullopt;
}

shell_config build_config(const asset_table& table, const debug_log& log) {
    const auto entry_key = "/" + std::string(config::entry_page);
    if (table.find(entry_key) == nullptr) throw config_error("the asset table has no " + entry_key);
    // A strict < between neighbours rejects duplicate paths as well as out-of-order ones; an empty
    // table never gets here because the entry-page lookup already threw.
    for (std::size_t i = 1; i < table.entries.size(); ++i) {
        if (!(table.entries[i - 1].path < table.entries[i].path))
            throw config_error("the asset table is not sorted");
    }
    const auto scheme_prefix = std::string(config::scheme) + "://";
    if (!config::page_origin.starts_with(scheme_prefix))
        throw config_error("the page origin is not on the scheme");

    auto data_dir = data_directory_for(config::identifier);
    if (!data_dir)
        throw config_error("neither XDG_DATA_HOME nor HOME names a directory for the web view's storage");

    shell_config cfg;
    cfg.identity = {std::string(config::product_name), std::string(config::version),
                    std::string(config::identifier), std::string(config::package_name)};
    cfg.windows.push_back(window_spec{
        .label = std::string(config::window_label),
        .title = std::string(config::window_title),
        .entry = std::string(config::entry_page),
        .width = config::window_width,
        .height = config::window_height,
        .min_width = config::window_min_width,
        .min_height = config::window_min_height,
    });
    cfg.scheme = std::string(config::scheme);
    cfg.scheme_host = std::string(config::page_origin.substr(scheme_prefix.size()));
    cfg.data_directory = std::move(*data_dir);
    if (const char* start = std::getenv("TAVRO_START_PATH"); start != nullptr && start[0] != '\0') {
        // Only an address of the page itself: "//host" would be read as another origin.
        const std::string_view path(start);
        // "/orders?x=1" passes; "orders", "//evil.example" and "/a b" are rejected.
        const bool bad = path[0] != '/' || path.starts_with("//") ||
                         path.find_first_of("\\ \t\r\n") != std::string_view::npos;
        if (bad) throw config_error("TAVRO_START_PATH must be an in-app address beginning with one \"/\"");
        cfg.start_path = std::string(path);
    }
    // Every size: the window manager picks the one that fits (title bar, task switcher).
    for (const auto icon : window_icons()) cfg.icons_png.emplace_back(icon);
    // Shared so every copy of on_request reads one immutable settings object.
    const auto csp = std::make_shared<const csp_settings>(default_csp_settings());
    // The table is captured by reference, so it must outlive every call of on_request; `log` is
    // copied in.
    cfg.on_request = [&table, csp, log](std::string_view target) {
        return serve_asset(
            table, target, [&](std::span<const std::string_view> d) { return build_csp(*csp, d); }, log);
    };
    return cfg;
}

int run_startup(const startup_steps& steps, std::size_t config_stack, std::ostream& err) {
    // The text goes to `err` and is flushed before report_failure runs. Only exceptions derived
    // from std::exception are swallowed from report_failure.
    const auto fail = [&](startup_failure kind, std::string_view detail = {}) {
        const auto text = failure_text(kind, detail);
        err << text << '\n' << std::flush;
        if (steps.report_failure) {
            try {
                steps.report_failure(text);
            } catch (const std::exception&) {
                // The line on standard error stands.
            }
        }
        return config::failure_exit_status;
    };
    try {
        steps.register_bridge();
    } catch (const std::exception& e) {
        return fail(startup_failure::shell, e.what());
    }

    std::optional<shell_config> cfg;
    try {
        // A thread that cannot start is reported as config_thread; an exception from build_config
        // is rethrown here and reported as config.
        if (!run_on_thread(config_stack, [&] { cfg = steps.build_config(); })) {
            return fail(startup_failure::config_thread);
        }
    } catch (const std::exception& e) {
        return fail(startup_failure::config, e.what());
    }

    try {
        // `cfg` holds a value here because run_on_thread returned true only after build_config
        // finished without throwing.
        steps.run_shell(*cfg);
    } catch (const std::exception& e) {
        return fail(startup_failure::shell, e.what());
    }
    return 0;
}

}  // namespace tavro::host
