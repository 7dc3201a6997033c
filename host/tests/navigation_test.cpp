// Which addresses the window shows, hands to the browser, or refuses.
#include "tavro/host/navigation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavro::host {
namespace {

TEST(navigation, the_window_shows_only_the_pages_own_origin) {
    using enum navigation_decision;
    const std::vector<std::pair<std::string, navigation_decision>> cases{
        {"tavro://localhost/", load},
        {"tavro://localhost", load},
        {"tavro://localhost/login?redirect=%2Forders", load},
        {"tavro://localhost#top", load},
        {"blob:tavro://localhost/5f0c1c7e-8a55-4b59-9d1c-5a0f2e7b8c11", load},
        {"about:blank", load},
        {"https://help.tavro.example/guide", open_externally},
        {"http://127.0.0.1:8787/api/orders", open_externally},
        {"tavro://localhost.evil.example/", refuse},
        {"tavro://localhost@evil.example/", refuse},
        {"tavro://other/", refuse},
        {"blob:https://evil.example/123", refuse},
        {"file:///etc/passwd", refuse},
        {"data:text/html,<script>1</script>", refuse},
        {"javascript:alert(1)", refuse},
        {"ftp://example.com/", refuse},
    };
    for (const auto& [uri, expected] : cases) {
        // Streaming the address into the expectation names the failing case in the test output.
        EXPECT_EQ(decide_navigation(uri, "tavro://localhost"), expected) << uri;
    }
}

}  // namespace
}  // namespace tavro::host
