// The content security policy the entry page is served with.
#include "tavro/host/csp.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tavro/host/config.hpp"

namespace tavro::host {
namespace {

// Splits a policy on "; " into a directive name and its source text, with the name ending at the
// first space. For "a b c; d" the result is {"a": "b c", "d": ""}. A repeated name keeps its last
// value.
std::map<std::string, std::string> directives(const std::string& policy) {
    std::map<std::string, std::string> out;
    for (std::size_t at = 0; at < policy.size();) {
        auto end = policy.find("; ", at);
        if (end == std::string::npos) end = policy.size();
        const auto item = policy.substr(at, end - at);
        const auto space = item.find(' ');
        out[item.substr(0, space)] = space == std::string::npos ? "" : item.substr(space + 1);
        at = end + 2;
    }
    return out;
}

// Fixed settings whose values appear word for word in the expected directives below, so each
// directive shows which setting fed it.
csp_settings sample_settings() {
    return csp_settings{
        .custom_scheme = "tavro",
        .page_origin = "tavro://localhost",
        .ipc_scheme = "ipc",
        .ipc_origin = "ipc://localhost",
        .service_origin = "https://api.example.com",
        .map_script_sources = {"https://maps.googleapis.com", "https://maps.gstatic.com",
                               "https://*.googleapis.com"},
        .map_connect_sources = {"https://maps.googleapis.com", "https://*.googleapis.com",
                                "https://*.gstatic.com", "https://*.tile.openstreetmap.org"},
    };
}

TEST(content_security_policy, lists_every_directive_with_both_digests_in_script_src) {
    const std::string_view digests[] = {"'sha256-AAAA'", "'sha256-BBBB'"};
    // Comparing whole maps catches a missing or extra directive and fixes the order of sources
    // inside each one. The digests come last in script-src, after the map script sources.
    const auto policy = directives(build_csp(sample_settings(), digests));
    const std::map<std::string, std::string> expected{
        {"default-src", "'self' tavro: ipc: ipc://localhost"},
        {"img-src", "'self' data: https: tavro: tavro://localhost blob:"},
        {"style-src", "'self' 'unsafe-inline'"},
        {"font-src", "'self' data:"},
        {"script-src",
         "'self' 'unsafe-inline' 'unsafe-eval' https://maps.googleapis.com https://maps.gstatic.com "
         "https://*.googleapis.com 'sha256-AAAA' 'sha256-BBBB'"},
        {"connect-src",
         "'self' tavro: ipc: ipc://localhost https://api.example.com https://maps.googleapis.com "
         "https://*.googleapis.com https://*.gstatic.com https://*.tile.openstreetmap.org"},
        {"worker-src", "'self' blob:"},
    };
    EXPECT_EQ(policy, expected);
}

TEST(content_security_policy, a_page_without_inline_scripts_gets_no_digests) {
    // With an empty digest list, script-src ends at the last map script source, with no trailing
    // space.
    auto policy = directives(build_csp(sample_settings(), {}));
    EXPECT_EQ(policy["script-src"],
              "'self' 'unsafe-inline' 'unsafe-eval' https://maps.googleapis.com https://maps.gstatic.com "
              "https://*.googleapis.com");
}

TEST(content_security_policy, build_settings_feed_the_policy) {
    // default_csp_settings takes its origins from config, and the policy built from it must
    // include the service origin in connect-src.
    const auto settings = default_csp_settings();
    EXPECT_EQ(settings.service_origin, config::service_origin);
    EXPECT_EQ(settings.page_origin, config::page_origin);
    auto policy = directives(build_csp(settings, {}));
    EXPECT_NE(policy["connect-src"].find(std::string(config::service_origin)), std::string::npos);
    EXPECT_NE(policy["script-src"].find("https://maps.googleapis.com"), std::string::npos);
}

TEST(content_security_policy, source_lists_split_on_any_whitespace) {
    // Spaces, tabs and newlines all separate sources. Leading, trailing and repeated whitespace
    // produce no empty entries, and whitespace alone gives an empty list.
    EXPECT_EQ(split_sources("  a  b\tc\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(split_sources("   ").empty());
}

}  // namespace
}  // namespace tavro::host
