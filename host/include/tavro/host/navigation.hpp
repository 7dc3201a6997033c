// What the window does when the page navigates. The page's message channels (and so the HTTP bridge)
// are available to whatever document the web view shows, so the web view only ever shows the page's own
// origin; web links go to the user's browser instead.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavro::host {

enum class navigation_decision : std::uint8_t {
    load,             // the page's own origin (and its blob: URLs, about:blank)
    open_externally,  // an http(s) address: hand it to the system's browser when the user asked for it
    refuse,           // anything else (file:, data:, other schemes, another host on our scheme)
};

// `page_origin` is the page's origin, such as "tavro://localhost".
[[nodiscard]] navigation_decision decide_navigation(std::string_view uri,
                                                    std::string_view page_origin) noexcept;

}  // namespace tavro::host
