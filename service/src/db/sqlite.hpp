#pragma once
// A thin RAII layer over SQLite: connections with the settings every connection needs, prepared statements with
// bound parameters (the only way SQL runs here), transactions that roll back unless committed, a small pool, and the
// numbered migrations.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tavro::service::db {

class sqlite_error : public std::runtime_error {
 public:
  sqlite_error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  [[nodiscard]] int code() const { return code_; }

 private:
  int code_;
};

using value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class statement;

class connection {
 public:
  // Opens (creating if needed) the file with WAL, foreign keys and a busy timeout.
  explicit connection(const std::string& path, std::chrono::milliseconds busy_timeout = std::chrono::milliseconds(5000));
  ~connection();
  connection(const connection&) = delete;
  connection& operator=(const connection&) = delete;

  [[nodiscard]] statement prepare(std::string_view sql);
  // Runs one parameterless statement (schema text, PRAGMA); never used with outside input.
  void exec_script(const std::string& sql);
  [[nodiscard]] std::int64_t changes() const;
  [[nodiscard]] sqlite3* handle() const { return db_; }

 private:
  friend class statement;
  // A finished statement is reset and kept for the next prepare of the same text on this connection, so a request
  // path that runs the same queries again does not compile them again.
  void keep_for_reuse(sqlite3_stmt* s);

  struct text_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>, text_hash, std::equal_to<>> idle_;
  std::size_t idle_count_ = 0;
};

class statement {
 public:
  statement(connection& c, sqlite3_stmt* s, bool reusable = false) : conn_(&c), stmt_(s), reusable_(reusable) {}
  ~statement();
  statement(statement&& o) noexcept;
  statement& operator=(statement&&) = delete;
  statement(const statement&) = delete;

  // Binds parameters by position (1-based).
  statement& bind(int index, const value& v);
  template <class... Ts>
  statement& bind_all(const Ts&... vs) {
    int i = 1;
    (bind(i++, to_value(vs)), ...);
    return *this;
  }

  // Binds bytes as a BLOB (text binds as TEXT).
  statement& bind_blob(int index, std::string_view bytes);

  // Advances; false when no further row.
  [[nodiscard]] bool step();
  void run();  // steps to completion, ignoring rows
  void reset();

  [[nodiscard]] bool is_null(int col) const;
  [[nodiscard]] std::int64_t int64(int col) const;
  [[nodiscard]] double real(int col) const;
  [[nodiscard]] std::string text(int col) const;
  [[nodiscard]] std::optional<std::string> opt_text(int col) const;
  [[nodiscard]] std::string blob(int col) const;
  [[nodiscard]] std::optional<std::int64_t> opt_int64(int col) const;
  [[nodiscard]] std::optional<double> opt_real(int col) const;
  // The position of the result column named `name`, or -1.
  [[nodiscard]] int column_index(std::string_view name) const;

  static value to_value(std::nullptr_t) { return nullptr; }
  static value to_value(bool b) { return static_cast<std::int64_t>(b ? 1 : 0); }
  static value to_value(int v) { return static_cast<std::int64_t>(v); }
  static value to_value(long v) { return static_cast<std::int64_t>(v); }
  static value to_value(long long v) { return static_cast<std::int64_t>(v); }
  static value to_value(double v) { return v; }
  static value to_value(const std::string& s) { return s; }
  static value to_value(std::string_view s) { return std::string(s); }
  static value to_value(const char* s) { return std::string(s); }
  template <class T>
  static value to_value(const std::optional<T>& o) {
    return o ? to_value(*o) : value{nullptr};
  }


 private:
  connection* conn_;
  sqlite3_stmt* stmt_;
  bool reusable_ = false;  // handed back to its connection when done rather than finalised
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran.
class transaction {
 public:
  explicit transaction(connection& c);
  ~transaction();
  transaction(const transaction&) = delete;
  transaction& operator=(const transaction&) = delete;
  void commit();

 private:
  connection& conn_;
  bool done_ = false;
};

// Connections are not shared between threads; the pool lends one per use.
class pool {
 public:
  explicit pool(std::string path, std::size_t max_connections = 8);
  ~pool();

  // A connection on loan: an idle one of the pool, or, inside a write of this thread, that write's own connection
  // (so every store call a unit of work makes runs in its one transaction).
  class lease {
   public:
    lease(pool& p, std::unique_ptr<connection> c) : pool_(&p), owned_(std::move(c)), conn_(owned_.get()) {}
    explicit lease(connection& shared) : pool_(nullptr), conn_(&shared) {}
    lease(lease&& o) noexcept = default;
    ~lease();
    connection& operator*() const { return *conn_; }
    connection* operator->() const { return conn_; }

   private:
    pool* pool_;
    std::unique_ptr<connection> owned_;
    connection* conn_;
  };

  [[nodiscard]] lease acquire();

  // Runs `work` inside one write transaction (BEGIN IMMEDIATE, so writers queue at its start and a check made inside
  // still holds at its commit). Every acquire() this thread makes meanwhile lends the same connection. A write
  // started inside another joins it. Rolls back if `work` throws.
  void write(const std::function<void()>& work);
  // Whether this thread is inside a write of this pool.
  [[nodiscard]] bool in_write() const;
  [[nodiscard]] const std::string& path() const { return path_; }
  // Moves the WAL's content into the main file; used at shutdown.
  void checkpoint();

 private:
  friend class lease;
  void give_back(std::unique_ptr<connection> c);

  std::string path_;
  std::size_t max_;
  std::size_t open_ = 0;
  std::vector<std::unique_ptr<connection>> idle_;
  std::mutex mu_;
  std::condition_variable cv_;
};

struct migration {
  int number;
  std::string name;
  std::string sql;
};

// The migrations compiled into the program, in order.
[[nodiscard]] const std::vector<migration>& builtin_migrations();

// Applies every migration whose number is above the recorded schema version, each inside one transaction.
// Returns how many ran. Safe to call on every start.
int migrate(connection& c, const std::vector<migration>& migrations = builtin_migrations());

}  // namespace tavro::service::db
