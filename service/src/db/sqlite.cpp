#include "db/sqlite.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavro::service::db {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
  std::string msg(what);
  msg += ": ";
  msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw sqlite_error(rc, msg);
}

// The database holds password and PIN hashes: a new file is made readable by its owner only. SQLite gives the
// -wal and -shm files it creates beside it the same permissions.
void create_private(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw sqlite_error(SQLITE_CANTOPEN, "cannot create database " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

connection::connection(const std::string& path, std::chrono::milliseconds busy_timeout) {
  create_private(path);
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw sqlite_error(rc, "cannot open database " + path + ": " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
  exec_script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
}

connection::~connection() {
  for (auto& [text, list] : idle_)
    for (auto* s : list) sqlite3_finalize(s);
  if (db_) sqlite3_close_v2(db_);
}

namespace {
constexpr std::size_t max_idle_statements = 256;
}

statement connection::prepare(std::string_view sql) {
  if (auto it = idle_.find(sql); it != idle_.end() && !it->second.empty()) {
    auto* s = it->second.back();
    it->second.pop_back();
    --idle_count_;
    return statement(*this, s, true);
  }
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
  // Not kept for reuse yet: a statement may outlive the lease of its connection (a store that returns one), and
  // handing it back then would race the connection's next borrower. Finalised as before.
  return statement(*this, s, false);
}

void connection::keep_for_reuse(sqlite3_stmt* s) {
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  const char* text = sqlite3_sql(s);
  if (!text || idle_count_ >= max_idle_statements) {
    sqlite3_finalize(s);
    return;
  }
  auto& list = idle_[std::string(text)];
  if (list.size() >= 4) {
    sqlite3_finalize(s);
    return;
  }
  list.push_back(s);
  ++idle_count_;
}

void connection::exec_script(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw sqlite_error(rc, "exec: " + msg);
  }
}

std::int64_t connection::changes() const { return sqlite3_changes64(db_); }

statement::~statement() {
  if (!stmt_) return;
  if (reusable_) conn_->keep_for_reuse(stmt_);
  else sqlite3_finalize(stmt_);
}

statement::statement(statement&& o) noexcept : conn_(o.conn_), stmt_(o.stmt_), reusable_(o.reusable_) {
  o.stmt_ = nullptr;
}

statement& statement::bind(int index, const value& v) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(v)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (auto* i = std::get_if<std::int64_t>(&v)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (auto* d = std::get_if<double>(&v)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else {
    const auto& s = std::get<std::string>(v);
    rc = sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) fail(conn_->handle(), rc, "bind");
  return *this;
}

statement& statement::bind_blob(int index, std::string_view bytes) {
  int rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fail(conn_->handle(), rc, "bind");
  return *this;
}

std::string statement::blob(int col) const {
  auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(conn_->handle(), rc, "step");
}

void statement::run() {
  while (step()) {
  }
}

void statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool statement::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t statement::int64(int col) const { return sqlite3_column_int64(stmt_, col); }
double statement::real(int col) const { return sqlite3_column_double(stmt_, col); }

std::string statement::text(int col) const {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::optional<std::string> statement::opt_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}
std::optional<std::int64_t> statement::opt_int64(int col) const {
  if (is_null(col)) return std::nullopt;
  return int64(col);
}
int statement::column_index(std::string_view name) const {
  // Records are read field by field in the order their columns were selected, so the search starts just after the
  // column this thread found last in this statement: one comparison per field instead of a scan.
  thread_local const sqlite3_stmt* last_stmt = nullptr;
  thread_local int last_col = -1;
  int n = sqlite3_column_count(stmt_);
  int start = last_stmt == stmt_ ? last_col + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (const char* c = sqlite3_column_name(stmt_, i); c && name == c) {
      last_stmt = stmt_;
      last_col = i;
      return i;
    }
  }
  return -1;
}

std::optional<double> statement::opt_real(int col) const {
  if (is_null(col)) return std::nullopt;
  return real(col);
}

namespace {
// Transactions opened inside another (a store's own multi-statement write run inside a unit of work) become savepoints
// of the outer one: they roll back their own part on failure and commit with it. Tracked per thread, as connections
// are never shared between threads while in use.
thread_local std::vector<const transaction*> nested_transactions;

bool forget_nested(const transaction* t) {
  auto it = std::find(nested_transactions.begin(), nested_transactions.end(), t);
  if (it == nested_transactions.end()) return false;
  nested_transactions.erase(it);
  return true;
}
}  // namespace

transaction::transaction(connection& c) : conn_(c) {
  if (sqlite3_get_autocommit(conn_.handle()) == 0) {
    conn_.exec_script("SAVEPOINT nested_write");
    nested_transactions.push_back(this);
  } else {
    conn_.exec_script("BEGIN IMMEDIATE");
  }
}

transaction::~transaction() {
  bool nested = forget_nested(this);
  if (done_) return;
  try {
    conn_.exec_script(nested ? "ROLLBACK TO nested_write; RELEASE nested_write" : "ROLLBACK");
  } catch (...) {
    // The connection is unusable for this transaction either way; nothing sensible to do in a destructor.
  }
}

void transaction::commit() {
  bool nested = std::find(nested_transactions.begin(), nested_transactions.end(), this) != nested_transactions.end();
  conn_.exec_script(nested ? "RELEASE nested_write" : "COMMIT");
  done_ = true;
}

pool::pool(std::string path, std::size_t max_connections) : path_(std::move(path)), max_(std::max<std::size_t>(1, max_connections)) {
  // Open one connection now so that a bad path fails at start, not at the first request.
  idle_.push_back(std::make_unique<connection>(path_));
  open_ = 1;
}

pool::~pool() = default;

pool::lease::~lease() {
  if (owned_ && pool_) pool_->give_back(std::move(owned_));
}

namespace {
// The write this thread runs, per pool; at most a handful of pools live in one process (tests make several).
struct active_write {
  const pool* owner;
  connection* conn;
};
thread_local std::vector<active_write> active_writes;

connection* active_connection(const pool* p) {
  for (const auto& a : active_writes)
    if (a.owner == p) return a.conn;
  return nullptr;
}
}  // namespace

bool pool::in_write() const { return active_connection(this) != nullptr; }

void pool::write(const std::function<void()>& work) {
  if (in_write()) {
    work();
    return;
  }
  auto c = acquire();
  transaction tx(*c);
  active_writes.push_back({this, &*c});
  try {
    work();
  } catch (...) {
    std::erase_if(active_writes, [&](const active_write& a) { return a.owner == this; });
    throw;
  }
  std::erase_if(active_writes, [&](const active_write& a) { return a.owner == this; });
  tx.commit();
}

pool::lease pool::acquire() {
  if (auto* shared = active_connection(this)) return lease(*shared);
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return lease(*this, std::move(c));
  }
  ++open_;
  lock.unlock();
  try {
    return lease(*this, std::make_unique<connection>(path_));
  } catch (...) {
    std::lock_guard g(mu_);
    --open_;
    cv_.notify_one();
    throw;
  }
}

void pool::give_back(std::unique_ptr<connection> c) {
  std::lock_guard g(mu_);
  idle_.push_back(std::move(c));
  cv_.notify_one();
}

void pool::checkpoint() {
  auto c = acquire();
  c->exec_script("PRAGMA wal_checkpoint(TRUNCATE);");
}

int migrate(connection& c, const std::vector<migration>& migrations) {
  c.exec_script(
      "CREATE TABLE IF NOT EXISTS schema_migrations (number INTEGER PRIMARY KEY, name TEXT NOT NULL, "
      "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
  int ran = 0;
  for (const auto& m : migrations) {
    transaction tx(c);
    // Checked inside the write transaction so that two processes starting at once do not both apply it.
    auto q = c.prepare("SELECT 1 FROM schema_migrations WHERE number = ?");
    q.bind_all(m.number);
    if (q.step()) continue;
    c.exec_script(m.sql);
    c.prepare("INSERT INTO schema_migrations (number, name) VALUES (?, ?)").bind_all(m.number, m.name).run();
    tx.commit();
    ++ran;
  }
  return ran;
}

}  // namespace tavro::service::db
