#pragma once
// The request and response types every handler sees. Deliberately free of Boost.Beast so that only the
// server translation unit pays for Beast's headers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavro::service::http {

enum class method : std::uint8_t { get, head, post, put, patch, del, options, other };

[[nodiscard]] std::string_view method_name(method m);
[[nodiscard]] method parse_method(std::string_view text);

// Header names keep their spelling for output; lookups ignore case.
class header_list {
 public:
  void add(std::string_view name, std::string_view value);
  void set(std::string_view name, std::string_view value);
  [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& all() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

struct request {
  method verb = method::get;
  std::string target;  // as received: path and query
  std::string path;    // percent-decoded path without the query
  std::map<std::string, std::string> query;  // decoded; a repeated key keeps its last value
  header_list headers;
  std::string body;
  std::string remote_address;

  [[nodiscard]] std::optional<std::string> header(std::string_view name) const { return headers.get(name); }
  [[nodiscard]] std::optional<std::string> query_value(std::string_view key) const;
};

// Splits a request target into a decoded path and query parameters. Returns false when the target is not a
// usable origin-form path (missing leading slash, bad percent escape, an encoded NUL or slash in the path).
[[nodiscard]] bool parse_target(std::string_view target, std::string& path,
                                std::map<std::string, std::string>& query);

// A long-lived answer (server-sent events). The server pulls text from it and writes it out; the source wakes the
// server through the callback the server installs. Implementations must be thread-safe.
class event_source {
 public:
  virtual ~event_source() = default;
  // Text ready to send, in order; empty when nothing is waiting.
  [[nodiscard]] virtual std::string take() = 0;
  // True once the source has ended (shutdown, subscriber too slow); anything left is drained by take() first.
  [[nodiscard]] virtual bool ended() const = 0;
  // Called from any thread when take() may have something new or ended() may have changed.
  virtual void on_ready(std::function<void()> wake) = 0;
  // The server is done with the source (client went away or server stopping).
  virtual void detach() = 0;
};

struct response {
  unsigned status = 200;
  header_list headers;
  std::string body;
  std::shared_ptr<event_source> stream;  // when set, the body is ignored and the stream is sent until it ends
  // When set, the answer is not ready yet: this slow work (password hashing) gives it, and the server runs it on its
  // small bounded worker pool instead of a network thread. It must not throw.
  std::function<response()> deferred;

  [[nodiscard]] static response json(unsigned status, std::string body);
  [[nodiscard]] static response no_content();
};

}  // namespace tavro::service::http
