#pragma once
// The database's access stamp (the access_stamp table, moved on by triggers whenever an account, a role, an
// assignment, a branch reach, an override or the policy changes). What the service derives for a caller — their
// account and sign-in, their capabilities and reach — is kept keyed by the stamp it was read under, so a change
// written by any instance is seen on the next request.

#include <cstdint>
#include <memory>
#include <optional>

namespace tavro::service {
namespace db {
class pool;
}

namespace auth {

class access_stamp {
 public:
  virtual ~access_stamp() = default;
  // The stamp as the database holds it now. None when the calling thread must read afresh: it is inside a write,
  // whose own uncommitted changes the stamp cannot show, or the database has no stamp.
  [[nodiscard]] virtual std::optional<std::int64_t> current() = 0;
};

// One request's view: while an object of this kind lives on a thread, the stamp is read at most once there, so the
// sign-in check and every access check of one request agree and cost one look. Outside one (a stream's re-check, a
// timer) every call looks again.
class request_view {
 public:
  request_view();
  ~request_view();
  request_view(const request_view&) = delete;
  request_view& operator=(const request_view&) = delete;

  // The current view's number on this thread; 0 outside any.
  [[nodiscard]] static std::uint64_t current();

 private:
  std::uint64_t previous_;
};

// Reads the stamp through a connection of its own. SQLite's data version tells that connection cheaply whether any
// other connection (of this process or another) has committed since it last looked; only then is the row read again.
[[nodiscard]] std::unique_ptr<access_stamp> make_sqlite_access_stamp(db::pool& pool);

}  // namespace auth
}  // namespace tavro::service
