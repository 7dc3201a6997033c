#pragma once
// The HTTP server: Boost.Beast over Boost.Asio with C++20 coroutines. This header stays free of Beast; only
// server.cpp includes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http/message.hpp"

namespace tavro::service::http {

struct server_options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8787;  // 0: any free port
  std::size_t threads = 4;
  std::size_t max_header_bytes = 16 * 1024;
  std::size_t max_body_bytes = 1024 * 1024;
  // Picture uploads (POST /api/uploads/…) may carry up to 5 MB of image plus the multipart framing.
  std::size_t max_upload_bytes = 6 * 1024 * 1024;
  std::chrono::seconds read_timeout{30};
  std::chrono::seconds idle_timeout{60};
  std::chrono::seconds write_timeout{30};
  std::chrono::seconds heartbeat{15};
  std::chrono::seconds shutdown_grace{10};
  bool log_requests = true;
  // Connections held at once, in all and from one peer address. At a limit the oldest idle connection (waiting for
  // its next request, or still sending its first one) is closed to make room; when none is idle the new connection
  // is turned away with 503. The total is also kept under the process's descriptor limit, raised at start.
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_peer = 256;
  // Peer addresses exempt from the per-peer limit: the reverse proxies the service trusts, since every client
  // behind one arrives from its address.
  std::vector<std::string> uncapped_peers;
  // Threads of the worker pool for slow work (password hashing); 0: half the processors, at least one.
  std::size_t slow_workers = 0;
};

// Raises the soft limit on open descriptors to the hard limit; returns the limit now in force.
std::size_t raise_descriptor_limit();

using request_handler = std::function<response(const request&)>;

class server {
 public:
  server(server_options options, request_handler handler);
  ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  // Binds and listens; returns the port actually bound. Throws when the address is taken or invalid.
  std::uint16_t listen();

  // Serves until SIGTERM or SIGINT (or stop()). Then stops accepting, lets requests in flight finish (for at most
  // the grace period), calls `on_stopping` so long-lived streams can end, closes idle connections, and returns.
  void run(const std::function<void()>& on_stopping);

  // Asks a running server to stop as if it had received SIGTERM. Safe from any thread.
  void stop();

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace tavro::service::http
