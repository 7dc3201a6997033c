// How the page and the host talk. The host's message handler lives in a script world of its own, so the
// page's scripts, and any frame inside the page, cannot reach it directly. One relay script runs in that
// world in the top frame of the app's own origin only; it passes on what the page's top frame posts to
// itself, and posts back the host's answers and events:
//
//   page → host   window.postMessage({ tavroHost: 'request', id, message }, '/')   message: JSON text
//   host → page   { tavroHost: 'reply', id, reply }                                reply:   JSON text
//   host → page   { tavroHost: 'event', event }                                    event:   JSON text
//
// A message posted by another frame (its `source` is not the top window) or from another origin is never
// passed on.
#pragma once

#include <string>
#include <string_view>

namespace tavro::host {

// The script world the host's handler and the relay live in.
inline constexpr std::string_view host_world = "tavro-host";

// The relay script for a handler registered under `channel`.
[[nodiscard]] std::string relay_script(std::string_view channel);

// A script for the host world that delivers `event_json` to the page as a host event.
[[nodiscard]] std::string event_script(std::string_view event_json);

// Whether an address is on the page's own origin ("tavro://localhost"): the same scheme and host.
[[nodiscard]] bool is_page_origin(std::string_view uri, std::string_view origin);

}  // namespace tavro::host
