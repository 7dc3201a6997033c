// The HTTP bridge: lets the page send HTTP requests through the host, only to the service's own HTTPS
// origin, with a cookie jar of its own (separate from the web view's).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavro::host {

// Scheme, host and port of an absolute URL, normalised (lower-case scheme and host, default port filled).
struct url_origin {
    std::string scheme;
    std::string host;
    int port = 0;
    friend bool operator==(const url_origin&, const url_origin&) = default;
};

// nullopt for anything that is not an absolute http(s) URL with a host.
[[nodiscard]] std::optional<url_origin> parse_origin(std::string_view url);

// The bridge's permission scope: HTTPS URLs under one origin, any path beneath it.
class bridge_scope {
  public:
    // Throws std::invalid_argument unless `origin` is an https origin.
    explicit bridge_scope(std::string_view origin);
    [[nodiscard]] bool allows(std::string_view url) const;
    [[nodiscard]] const url_origin& origin() const noexcept { return origin_; }

  private:
    url_origin origin_;
};

using header_list = std::vector<std::pair<std::string, std::string>>;

struct bridge_request {
    std::string method = "GET";
    std::string url;
    header_list headers;
    std::string body;
    long timeout_ms = 0;  // 0: no overall limit
};

struct bridge_response_head {
    long status = 0;
    std::string url;
    header_list headers;
};

// A piece of the response body; `done` marks the end (its data is then empty).
struct bridge_chunk {
    std::string data;
    bool done = false;
};

struct bridge_error {
    std::string message;
};

template <class T>
using bridge_result = std::variant<T, bridge_error>;

struct bridge_options {
    std::string origin;   // https origin the scope allows
    std::string ca_file;  // extra trust anchor (tests, private deployments); empty: the system store
    std::size_t max_buffered = 1u << 20;  // body bytes held before the transfer waits for a reader
};

// Each sent request runs on its own worker thread; callbacks are called on that thread (the shell moves
// them to its own loop). The destructor cancels what is still running and waits for the workers.
class http_bridge {
  public:
    using request_id = std::uint64_t;
    using head_callback = std::function<void(bridge_result<bridge_response_head>)>;
    using chunk_callback = std::function<void(bridge_result<bridge_chunk>)>;

    explicit http_bridge(bridge_options options);
    ~http_bridge();
    http_bridge(const http_bridge&) = delete;
    http_bridge& operator=(const http_bridge&) = delete;

    // Checks the scope and records the request; nothing is sent yet.
    [[nodiscard]] bridge_result<request_id> open(bridge_request request);
    // Starts the transfer; `on_head` gets the status and headers (or the failure) once.
    void send(request_id id, head_callback on_head);
    // Gets the next piece of the body, waiting for it if none is buffered.
    void read_body(request_id id, chunk_callback on_chunk);
    // Stops the request wherever it is; pending callbacks get "cancelled". False for an unknown id.
    bool cancel_request(request_id id);
    // Stops reading the body: the transfer ends and later reads answer "cancelled".
    bool cancel_body(request_id id);

    [[nodiscard]] const bridge_scope& scope() const noexcept;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

// The page's side of the bridge: one JSON message in, one JSON answer out (through `reply`, possibly
// later and from a worker thread). Commands: http.open, http.send, http.read, http.cancel, http.cancel_read.
void handle_bridge_message(http_bridge& bridge, std::string_view message,
                           std::function<void(std::string)> reply);

}  // namespace tavro::host
