/*
 * Answers session_store from the users table: each lookup takes a pooled connection, runs one
 * query and returns the stored session_version of a user that has no deleted_at.
 */
#include "auth/sessions.hpp"

#include "db/sqlite.hpp"

namespace tavro::service::auth {

namespace {

class sqlite_session_store final : public session_store {
 public:
  explicit sqlite_session_store(db::pool& p) : pool_(p) {}

  std::optional<std::int64_t> version(const std::string& user_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT session_version FROM users WHERE id = ? AND deleted_at IS NULL");
    s.bind_all(user_id);
    // No row, for an unknown id or a deleted account alike, gives no version at all rather than
    // zero.
    if (!s.step()) return std::nullopt;
    return s.int64(0);
  }

 private:
  db::pool& pool_;
};

}  // namespace

std::unique_ptr<session_store> make_sqlite_session_store(db::pool& pool) {
  return std::make_unique<sqlite_session_store>(pool);
}

}  // namespace tavro::service::auth
