#pragma once
// Settings of the service, from flags or the environment (a flag wins).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavro::service {

struct settings {
  std::string db_path;
  std::string listen_host = "127.0.0.1";
  std::uint16_t listen_port = 8787;
  std::string web_dir;                                   // browser build served at "/" when set
  std::string desktop_origin = "tavro://localhost";      // the desktop host's page origin
  std::vector<std::string> allowed_origins;              // further origins allowed to call the API from a browser
  std::string token_secret;                              // empty: the file beside the database
  std::string token_secret_file;                         // empty: "<db>.secret"
  std::chrono::seconds token_lifetime{12 * 60 * 60};
  std::size_t threads = 4;
  std::size_t max_header_bytes = 16 * 1024;
  std::size_t max_body_bytes = 1024 * 1024;
  std::chrono::seconds read_timeout{30};                 // to receive one whole request once it has started
  std::chrono::seconds idle_timeout{60};                 // a kept-alive connection with no new request
  std::chrono::seconds heartbeat{15};                    // comment line on open event streams
  std::chrono::seconds shutdown_grace{10};               // how long in-flight requests may finish at SIGTERM
  std::size_t event_ring = 1024;
  std::size_t max_connections = 10000;                   // open at once, in all (kept under the descriptor limit)
  std::size_t max_connections_per_peer = 256;            // open at once from one address
  int login_limit_email = 5;
  int login_limit_address = 20;
  std::chrono::seconds login_window{15 * 60};
  bool log_requests = true;
  std::int64_t warehouse_limit = 3;
  bool signup_open = true;                               // the open sign-up routes (--no-signup closes them)                      // warehouses one organisation may have

  [[nodiscard]] std::string secret_file() const { return token_secret_file.empty() ? db_path + ".secret" : token_secret_file; }
  // The key of the PIN tags (see users/pins.hpp), created 0600 beside the database on first use.
  [[nodiscard]] std::string pin_secret_file() const { return db_path + ".pin-secret"; }
  // Where sign-up codes are written (0600) when no mail relay is set.
  [[nodiscard]] std::string outbox_file() const { return db_path + ".outbox"; }
};

}  // namespace tavro::service
