#include "auth/access_stamp.hpp"

#include <atomic>
#include <mutex>

#include "db/sqlite.hpp"

namespace tavro::service::auth {

namespace {
thread_local std::uint64_t active_view = 0;
std::atomic<std::uint64_t> views{0};
}  // namespace

request_view::request_view() : previous_(active_view) { active_view = ++views; }
request_view::~request_view() { active_view = previous_; }
std::uint64_t request_view::current() { return active_view; }

namespace {

class sqlite_access_stamp final : public access_stamp {
 public:
  explicit sqlite_access_stamp(db::pool& p) : pool_(p) {}

  std::optional<std::int64_t> current() override {
    if (pool_.in_write()) return std::nullopt;
    struct seen {
      const void* by = nullptr;
      std::uint64_t view = 0;
      std::optional<std::int64_t> stamp;
    };
    thread_local seen last;
    auto view = request_view::current();
    if (view != 0 && last.by == this && last.view == view) return last.stamp;
    auto stamp = read();
    last = {this, view, stamp};
    return stamp;
  }

 private:
  std::optional<std::int64_t> read() {
    std::lock_guard lock(mu_);
    try {
      if (!conn_) {
        conn_ = std::make_unique<db::connection>(pool_.path());
        version_.emplace(conn_->prepare("PRAGMA data_version"));
        row_.emplace(conn_->prepare("SELECT stamp FROM access_stamp WHERE id = 1"));
      }
      // Read the data version first: a commit that lands between the two reads shows as a changed version next
      // time, so the row is read again then. Each statement is reset at once so no read stays open.
      version_->reset();
      if (!version_->step()) return std::nullopt;
      auto version = version_->int64(0);
      version_->reset();
      if (stamp_ && version == data_version_) return stamp_;
      row_->reset();
      if (!row_->step()) return std::nullopt;
      stamp_ = row_->int64(0);
      row_->reset();
      data_version_ = version;
      return stamp_;
    } catch (const db::sqlite_error&) {
      // No stamp (a database from before it) or a busy file: answer from the stores themselves, and look again
      // with a fresh connection next time.
      stamp_.reset();
      row_.reset();
      version_.reset();
      conn_.reset();
      return std::nullopt;
    }
  }

  db::pool& pool_;
  std::mutex mu_;
  std::unique_ptr<db::connection> conn_;
  std::optional<db::statement> version_;  // declared after the connection: finalised before it closes
  std::optional<db::statement> row_;
  std::int64_t data_version_ = 0;
  std::optional<std::int64_t> stamp_;
};

}  // namespace

std::unique_ptr<access_stamp> make_sqlite_access_stamp(db::pool& pool) {
  return std::make_unique<sqlite_access_stamp>(pool);
}

}  // namespace tavro::service::auth
