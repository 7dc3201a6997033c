#pragma once
// Failed sign-ins counted per address and per e-mail over a fixed window. Bounded in memory: expired entries are
// dropped as the table grows, and when it is full the oldest windows go first.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavro::service::auth {

struct login_limits {
  int per_email = 5;
  int per_address = 20;
  std::chrono::seconds window{15 * 60};
  std::size_t max_entries = 100000;
};

class login_limiter {
 public:
  using clock = std::chrono::steady_clock;
  explicit login_limiter(login_limits limits = {}) : limits_(limits) {}

  // Seconds until another attempt is allowed; 0 when allowed now.
  [[nodiscard]] unsigned blocked_for(std::string_view address, std::string_view email, clock::time_point now);
  void record_failure(std::string_view address, std::string_view email, clock::time_point now);
  void record_success(std::string_view email);

  // For a sign-in about to be checked: in one step, either answers the seconds to wait (> 0, nothing recorded) or
  // counts the attempt as a failure before the password is checked (0), so attempts made in parallel cannot get
  // past the limit while their hashes are being computed.
  [[nodiscard]] unsigned reserve(std::string_view address, std::string_view email, clock::time_point now);
  // The reserved attempt turned out right: it no longer counts against the address, and the e-mail starts afresh.
  void give_back(std::string_view address, std::string_view email);
  [[nodiscard]] std::size_t size();

 private:
  struct window {
    clock::time_point started;
    int failures = 0;
  };
  unsigned check(const std::string& key, int limit, clock::time_point now);
  void bump(const std::string& key, clock::time_point now);
  void prune(clock::time_point now);

  login_limits limits_;
  std::unordered_map<std::string, window> table_;
  std::mutex mu_;
};

}  // namespace tavro::service::auth
