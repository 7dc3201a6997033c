/*
 * Sorts each URI the web view is asked to open into load, open externally, or refuse, by checking
 * the cases in a fixed order. The order is: addresses on the page origin, then blob URLs whose
 * inner address is on the origin, then about:blank, then http(s) addresses for the system.
 * Anything else is refused. Origin matching ignores case and needs a path, query or fragment
 * boundary right after the origin.
 */
#include "tavro/host/navigation.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavro::host {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) noexcept {
    // The size check comes first so std::equal never reads past the end of `text`; each char goes
    // through unsigned char because std::tolower is undefined for negative values.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// True when `uri` is exactly the origin or continues it with a path, query or fragment ("tavro://localhost"
// must not match "tavro://localhost.evil" or "tavro://localhost@evil").
bool within_origin(std::string_view uri, std::string_view origin) noexcept {
    if (!starts_with_nocase(uri, origin)) return false;
    if (uri.size() == origin.size()) return true;
    const char next = uri[origin.size()];
    return next == '/' || next == '?' || next == '#';
}

}  // namespace

navigation_decision decide_navigation(std::string_view uri, std::string_view page_origin) noexcept {
    if (within_origin(uri, page_origin)) return navigation_decision::load;
    if (starts_with_nocase(uri, "blob:") && within_origin(uri.substr(5), page_origin)) {
        return navigation_decision::load;
    }
    if (uri == "about:blank") return navigation_decision::load;
    // Only web addresses leave the app; other schemes such as file: or custom ones fall through to
    // refuse.
    if (starts_with_nocase(uri, "https://") || starts_with_nocase(uri, "http://")) {
        return navigation_decision::open_externally;
    }
    return navigation_decision::refuse;
}

}  // namespace tavro::host
