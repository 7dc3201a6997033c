#pragma once
// The HTTP server: Boost.Beast over Boost.Asio with C++20 coroutines. This header stays free of Beast; only
// server.cpp includes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/message.hpp"

namespace tavro::service::http {

struct server_options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8787;  // 0: any free port
  std::size_t threads = 4;
  std::size_t max_header_bytes = 16 * 1024;
  std::size_t max_body_bytes = 1024 * 1024;
  std::chrono::seconds read_timeout{30};
  std::chrono::seconds idle_timeout{60};
  std::chrono::seconds write_timeout{30};
  std::chrono::seconds heartbeat{15};
  std::chrono::seconds shutdown_grace{10};
  bool log_requests = true;
};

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
