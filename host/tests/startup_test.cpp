// Start-up order, the configuration thread and the failure texts.
#include "tavro/host/startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tavro/host/config.hpp"

namespace tavro::host {
namespace {

// The config_thread text is fixed and takes no detail, while the other two kinds put their own
// prefix before the detail text. The tests below show that run_startup writes these same texts
// followed by a newline.
TEST(failure_texts, are_the_programs_own_words) {
    EXPECT_EQ(failure_text(startup_failure::config_thread), "unable to create thread with 8MiB stack");
    EXPECT_EQ(failure_text(startup_failure::config, "no entry page"),
              "the generated configuration failed during its creation: no entry page");
    EXPECT_EQ(failure_text(startup_failure::shell, "cannot open a display"),
              "error while running tavro-dashboard: cannot open a display");
}

// Only the scheme is set, so run_shell can check that it receives the very configuration
// build_config returned.
shell_config minimal_config() {
    shell_config c;
    c.scheme = "tavro";
    return c;
}

// The lambdas record their order and the thread they run on, which lets one run check the step
// order, the separate thread and its stack size.
TEST(startup, runs_bridge_then_configuration_on_its_own_big_stack_then_the_shell) {
    std::vector<std::string> order;
    std::thread::id config_thread;
    std::size_t config_stack = 0;
    const startup_steps steps{
        .register_bridge = [&] { order.push_back("bridge"); },
        .build_config =
            [&] {
                order.push_back("config");
                config_thread = std::this_thread::get_id();
                // This asks glibc for the real stack size of the thread running build_config, and
                // the attribute object is destroyed once it has been read.
                pthread_attr_t attr;
                pthread_getattr_np(pthread_self(), &attr);
                pthread_attr_getstacksize(&attr, &config_stack);
                pthread_attr_destroy(&attr);
                return minimal_config();
            },
        .run_shell =
            [&](const shell_config& c) {
                EXPECT_EQ(c.scheme, "tavro");
                order.push_back("shell");
            },
    };
    std::ostringstream err;
    EXPECT_EQ(run_startup(steps, config::config_thread_stack, err), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"bridge", "config", "shell"}));
    // The configuration must not run on the calling thread.
    EXPECT_NE(config_thread, std::this_thread::get_id());
    // The lower bound is 8 * 1024 * 1024 = 8388608 bytes, the size the config_thread failure text
    // names.
    EXPECT_GE(config_stack, 8u * 1024u * 1024u);
    EXPECT_EQ(err.str(), "");
}

// A config_error thrown by build_config gives exit code 101 and its message behind the
// configuration prefix with one trailing newline, and run_shell is never reached.
TEST(startup, a_failing_configuration_exits_101_with_its_text_and_never_starts_the_shell) {
    bool shell_ran = false;
    const startup_steps steps{
        .register_bridge = [] {},
        .build_config = []() -> shell_config { throw config_error("the asset table has no /index.html"); },
        .run_shell = [&](const shell_config&) { shell_ran = true; },
    };
    std::ostringstream err;
    EXPECT_EQ(run_startup(steps, config::config_thread_stack, err), 101);
    EXPECT_EQ(err.str(),
              "the generated configuration failed during its creation: the asset table has no /index.html\n");
    EXPECT_FALSE(shell_ran);
}

// Asking for half the address space as a stack makes thread creation fail before build_config can
// run. The fixed text then names 8MiB even though a different size was asked for.
TEST(startup, a_thread_that_cannot_be_created_exits_101_with_its_text) {
    bool config_ran = false;
    const startup_steps steps{
        .register_bridge = [] {},
        .build_config =
            [&] {
                config_ran = true;
                return minimal_config();
            },
        .run_shell = [](const shell_config&) {},
    };
    std::ostringstream err;
    // No system can give a thread a stack of the whole address space.
    EXPECT_EQ(run_startup(steps, std::numeric_limits<std::size_t>::max() / 2, err), 101);
    EXPECT_EQ(err.str(), "unable to create thread with 8MiB stack\n");
    EXPECT_FALSE(config_ran);
}

// A shell_error thrown by run_shell gives exit code 101 and its message behind the shell prefix.
TEST(startup, a_shell_failure_exits_101_with_the_shells_error) {
    const startup_steps steps{
        .register_bridge = [] {},
        .build_config = [] { return minimal_config(); },
        .run_shell = [](const shell_config&) { throw shell_error("cannot open a display"); },
    };
    std::ostringstream err;
    EXPECT_EQ(run_startup(steps, config::config_thread_stack, err), 101);
    EXPECT_EQ(err.str(), "error while running tavro-dashboard: cannot open a display\n");
}

TEST(startup, every_failure_is_also_shown_to_the_person_with_the_same_text) {
    std::vector<std::string> shown;
    const auto report = [&](const std::string& text) { shown.push_back(text); };
    std::ostringstream err;
    // A shell_error thrown by register_bridge gets the same "error while running" prefix as a
    // failing shell.
    const startup_steps bridge_fails{
        .register_bridge = [] { throw shell_error("no bridge"); },
        .build_config = [] { return minimal_config(); },
        .run_shell = [](const shell_config&) {},
        .report_failure = report,
    };
    EXPECT_EQ(run_startup(bridge_fails, config::config_thread_stack, err), 101);
    const startup_steps config_fails{
        .register_bridge = [] {},
        .build_config = []() -> shell_config { throw config_error("no HOME"); },
        .run_shell = [](const shell_config&) {},
        .report_failure = report,
    };
    EXPECT_EQ(run_startup(config_fails, config::config_thread_stack, err), 101);
    const startup_steps shell_fails{
        .register_bridge = [] {},
        .build_config = [] { return minimal_config(); },
        .run_shell = [](const shell_config&) { throw shell_error("cannot open a display"); },
        .report_failure = report,
    };
    EXPECT_EQ(run_startup(shell_fails, config::config_thread_stack, err), 101);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "error while running tavro-dashboard: no bridge",
                         "the generated configuration failed during its creation: no HOME",
                         "error while running tavro-dashboard: cannot open a display",
                     }));
    EXPECT_EQ(err.str(), shown[0] + "\n" + shown[1] + "\n" + shown[2] + "\n");

    // A success shows nothing.
    shown.clear();
    // The success case reuses the stream and only checks that report_failure was not called.
    const startup_steps fine{
        .register_bridge = [] {},
        .build_config = [] { return minimal_config(); },
        .run_shell = [](const shell_config&) {},
        .report_failure = report,
    };
    EXPECT_EQ(run_startup(fine, config::config_thread_stack, err), 0);
    EXPECT_TRUE(shown.empty());
}

// The guard saves a variable's value on construction and puts it back, or unsets it if it was
// absent, on destruction. This keeps one test's environment changes from reaching the next test.
class env_guard {
  public:
    explicit env_guard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    ~env_guard() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // The pointer is kept as given, so the name must outlive the guard; string literals are used
    // here.
    const char* name_;
    std::optional<std::string> saved_;
};

// An absolute XDG_DATA_HOME wins: "/data/owner" gives "/data/owner/com.tavro.dashboard". A
// relative value is ignored and the path falls back to HOME plus "/.local/share". With both unset
// there is no directory at all.
TEST(configuration, storage_lives_in_the_per_user_data_directory) {
    env_guard xdg("XDG_DATA_HOME");
    env_guard home("HOME");
    setenv("HOME", "/home/owner", 1);
    setenv("XDG_DATA_HOME", "/data/owner", 1);
    EXPECT_EQ(data_directory_for("com.tavro.dashboard"), "/data/owner/com.tavro.dashboard");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(data_directory_for("com.tavro.dashboard"), "/home/owner/.local/share/com.tavro.dashboard");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(data_directory_for("com.tavro.dashboard"), std::nullopt);
}

// XDG_DATA_HOME is fixed so that data_directory is predictable, and the test checks the single
// window and the identity taken from the embedded table.
TEST(configuration, describes_the_one_main_window_on_the_entry_page) {
    env_guard xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/data/owner", 1);
    const auto cfg = build_config(embedded_assets(), {});
    ASSERT_EQ(cfg.windows.size(), 1u);
    const auto& w = cfg.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "Tavro \u2014 Dashboard");
    EXPECT_EQ(w.entry, "index.html");
    EXPECT_EQ(std::pair(w.width, w.height), std::pair(1400, 900));
    EXPECT_EQ(std::pair(w.min_width, w.min_height), std::pair(1024, 700));
    EXPECT_EQ(cfg.identity.identifier, "com.tavro.dashboard");
    EXPECT_EQ(cfg.data_directory, "/data/owner/com.tavro.dashboard");
    EXPECT_EQ(cfg.scheme, "tavro");
    EXPECT_EQ(cfg.scheme_host, "localhost");
    // The request handler serves the table with the real policy.
    const auto page = cfg.on_request("/login");
    ASSERT_TRUE(page.content_security_policy.has_value());
    EXPECT_NE(page.content_security_policy->find("'sha256-wzD7gxUgDTQqXoL+Smw5Vq0C6LMX8juf6mV1P/IXxXA='"),
              std::string::npos);
}

// An unset TAVRO_START_PATH gives "/", and an in-app path keeps its query verbatim. Values without
// a leading slash, protocol-relative or absolute addresses, a space or a backslash each make
// build_config throw config_error.
TEST(configuration, opens_on_the_root_unless_another_in_app_address_is_asked_for) {
    env_guard xdg("XDG_DATA_HOME");
    env_guard start("TAVRO_START_PATH");
    setenv("XDG_DATA_HOME", "/data/owner", 1);
    unsetenv("TAVRO_START_PATH");
    EXPECT_EQ(build_config(embedded_assets(), {}).start_path, "/");
    setenv("TAVRO_START_PATH", "/login?redirect=%2Forders", 1);
    EXPECT_EQ(build_config(embedded_assets(), {}).start_path, "/login?redirect=%2Forders");
    for (const char* bad : {"login", "//evil.example/", "https://evil.example/", "/a b", "/\\evil"}) {
        setenv("TAVRO_START_PATH", bad, 1);
        EXPECT_THROW((void)build_config(embedded_assets(), {}), config_error) << bad;
    }
}

TEST(configuration, refuses_a_table_without_the_entry_page) {
    // The stored entry gives its decoded size as 6, the length of "body{}". The table has no page
    // digests and no "/index.html", which is what makes build_config throw.
    const asset_entry only{"/a.css", "body{}", 6, asset_encoding::stored};
    const asset_table table{std::span(&only, 1), {}};
    EXPECT_THROW((void)build_config(table, {}), config_error);
}

}  // namespace
}  // namespace tavro::host
