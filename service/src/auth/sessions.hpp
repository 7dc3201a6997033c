#pragma once
// The session version of each account (see the users_end_sessions trigger): a token is good only while the version
// it carries is the account's current one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavro::service {
namespace db {
class pool;
}

namespace auth {

class session_store {
 public:
  virtual ~session_store() = default;
  // The current version of a live (not deleted) account; none when there is no such account.
  [[nodiscard]] virtual std::optional<std::int64_t> version(const std::string& user_id) = 0;
};

[[nodiscard]] std::unique_ptr<session_store> make_sqlite_session_store(db::pool& pool);

}  // namespace auth
}  // namespace tavro::service
