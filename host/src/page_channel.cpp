/*
 * Builds the JavaScript that links the page's window messages to the host's native message
 * handler. relay_script runs only in the top frame. It forwards `request` messages from the same
 * window and origin to the handler named by the channel, and posts the handler's reply or error
 * back with the request id. It also defines __tavroHostEvent, which event_script calls, so the
 * relay script must run in the page before events can reach it.
 */
#include "tavro/host/page_channel.hpp"

#include <nlohmann/json.hpp>

namespace tavro::host {

std::string relay_script(std::string_view channel) {
    // Dumping a JSON string yields a quoted, escaped literal, so any channel name lands inside the
    // brackets as one string rather than as script text.
    const std::string name = nlohmann::json(std::string(channel)).dump();
    return R"((() => {
  if (window !== window.top) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[)" +
           name + R"(];
  if (!handler) return;
  const origin = location.origin;
  const post = (data) => window.postMessage(data, '/');
  window.addEventListener('message', (e) => {
    const d = e.data;
    if (e.source !== window || e.origin !== origin) return;
    if (!d || typeof d !== 'object' || d.tavroHost !== 'request') return;
    if (typeof d.id !== 'number' || typeof d.message !== 'string') return;
    const id = d.id;
    handler.postMessage(d.message).then(
      (reply) => post({ tavroHost: 'reply', id, reply: String(reply) }),
      (error) => post({ tavroHost: 'reply', id, reply: JSON.stringify({ ok: false, error: String(error) }) }));
  });
  Object.defineProperty(globalThis, '__tavroHostEvent', {
    value: (json) => post({ tavroHost: 'event', event: String(json) }),
  });
})();
)";
}

// When the relay script has not run, the && test makes this script do nothing.
std::string event_script(std::string_view event_json) {
    // The JSON text travels as a string literal, escaped to ASCII (no line separators inside it).
    return "globalThis.__tavroHostEvent && globalThis.__tavroHostEvent(" +
           nlohmann::json(std::string(event_json)).dump(-1, ' ', true) + ");";
}

bool is_page_origin(std::string_view uri, std::string_view origin) {
    if (!uri.starts_with(origin)) return false;
    const auto rest = uri.substr(origin.size());
    return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace tavro::host
