#pragma once
// Sign-ins already checked. A bearer token whose signature, account and session version were checked under one
// access stamp (auth/access_stamp.hpp) stands for the same caller while the database's stamp is still that one; its
// expiry is still checked on every use. Held in memory only, never written or logged.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "auth/access.hpp"

namespace tavro::service::auth {

class sign_in_cache {
 public:
  struct entry {
    principal who;
    std::int64_t exp = 0;  // seconds since the epoch, from the token
    std::int64_t stamp = 0;
  };

  explicit sign_in_cache(std::size_t capacity = 16384) : capacity_(capacity) {}

  // The caller a token was checked for under `stamp`; none when it was not, or under another stamp.
  [[nodiscard]] std::optional<entry> find(std::string_view token, std::int64_t stamp) const;
  void keep(std::string_view token, entry e);

 private:
  struct hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::size_t capacity_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, entry, hash, std::equal_to<>> by_token_;
};

}  // namespace tavro::service::auth
