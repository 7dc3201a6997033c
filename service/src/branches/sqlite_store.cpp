/*
 * Implements the branch store over the SQLite pool. Each call borrows a connection, builds SQL
 * from the branch record's described columns and reads rows back with record::read_row. Inside a
 * pool write, that connection is the write's own, so the calls join its transaction. Removal
 * stamps deleted_at, and every read except find_by_create_key skips such rows.
 */
#include "branches/store.hpp"
#include "branches/fields.hpp"
#include "db/sqlite.hpp"
#include "record/record.hpp"

namespace tavro::service::branches {

namespace {

// Everything the caller may write, with the day-start history the handler keeps beside it, and on insert the record's
// identity too; timestamps and the version are the database's.
bool written(const record::field& f) {
  return f.writable || f.name == "day_starts_from" || f.name == "previous_day_starts_at";
}
bool inserted(const record::field& f) { return written(f) || f.name == "id" || f.name == "org_id"; }

// Comma-joins the names, each followed by suffix: {"name", "phone"} with " = ?" gives "name = ?,
// phone = ?".
std::string joined(const std::vector<std::string>& names, const char* suffix = "") {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n + suffix;
  return out;
}

const std::string& select_list() {
  // Built once; the trailing space lets each query append its WHERE clause.
  static const std::string s = "SELECT " + record::column_list<branch>() + " FROM branches ";
  return s;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::optional<branch> find(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(select_list() + "WHERE id = ? AND deleted_at IS NULL");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return record::read_row<branch>(s);
  }

  std::vector<branch> list(const list_query& q) override {
    auto c = pool_.acquire();
    // With include_warehouses false, ?2 is 0 and only kind 'branch' passes. A NULL ?3 means no id
    // filter; an empty only_ids becomes "[]" and matches nothing. kind = 'warehouse' sorts
    // branches (0) before warehouses (1), then by name and id.
    auto s = c->prepare(select_list() +
                        "WHERE org_id = ?1 AND deleted_at IS NULL AND (?2 OR kind = 'branch')"
                        " AND (?3 IS NULL OR id IN (SELECT value FROM json_each(?3)))"
                        " ORDER BY kind = 'warehouse', name COLLATE NOCASE, id");
    std::optional<std::string> only;
    if (q.only_ids) only = nlohmann::json(*q.only_ids).dump();
    s.bind_all(q.org_id, q.include_warehouses, only);
    std::vector<branch> out;
    while (s.step()) out.push_back(record::read_row<branch>(s));
    return out;
  }

  void create(const branch& b, const std::optional<std::string>& create_key) override {
    auto c = pool_.acquire();
    static const auto cols = record::columns<branch>(inserted);
    std::string marks;
    // One placeholder per column plus one for create_key: three columns give "?, ?, ?, ?".
    for (std::size_t i = 0; i <= cols.size(); ++i) marks += i ? ", ?" : "?";
    auto s = c->prepare("INSERT INTO branches (" + joined(cols) + ", create_key) VALUES (" + marks + ")");
    // create_key binds at the position after the last member, matching its place after the
    // columns; an absent key is stored as NULL.
    int next = record::bind_members(s, b, inserted);
    s.bind(next, db::statement::to_value(create_key));
    s.run();
  }

  std::optional<branch> find_by_create_key(const std::string& org_id, const std::string& create_key) override {
    auto c = pool_.acquire();
    // No deleted_at filter, so a removed branch is still found under its key.
    auto s = c->prepare(select_list() + "WHERE org_id = ? AND create_key = ?");
    s.bind_all(org_id, create_key);
    if (!s.step()) return std::nullopt;
    return record::read_row<branch>(s);
  }

  bool update(const branch& b) override {
    auto c = pool_.acquire();
    static const auto cols = record::columns<branch>(written);
    // The id binds last, into WHERE, after the written columns; version is raised in SQL.
    auto s = c->prepare("UPDATE branches SET " + joined(cols, " = ?") +
                        ", version = version + 1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now')"
                        " WHERE id = ? AND deleted_at IS NULL");
    int next = record::bind_members(s, b, written);
    s.bind(next, b.id);
    s.run();
    // changes() is read on the same connection, so 0 means no live row had this id.
    return c->changes() > 0;
  }

  bool remove(const std::string& id) override {
    auto c = pool_.acquire();
    // The row stays and is marked inactive; the deleted_at condition makes a second call change
    // nothing and return false.
    c->prepare(
         "UPDATE branches SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'), is_active = 0,"
         " updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ? AND deleted_at IS NULL")
        .bind_all(id)
        .run();
    return c->changes() > 0;
  }

  selling_activity activity(const std::string& id) override {
    auto c = pool_.acquire();
    // Three scalar counts in one row, each reusing ?1; if no row came back, the zeroed defaults
    // stand.
    auto s = c->prepare(
        "SELECT (SELECT COUNT(*) FROM tills WHERE branch_id = ?1 AND status = 'open'),"
        " (SELECT COUNT(*) FROM orders WHERE branch_id = ?1 AND status IN ('open', 'billed')),"
        " (SELECT COUNT(*) FROM devices WHERE branch_id = ?1 AND paired_at IS NOT NULL AND revoked_at IS NULL)");
    s.bind_all(id);
    selling_activity a;
    if (s.step()) {
      a.open_tills = s.int64(0);
      a.open_orders = s.int64(1);
      a.paired_devices = s.int64(2);
    }
    return a;
  }

  std::int64_t count_warehouses(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT COUNT(*) FROM branches WHERE org_id = ? AND kind = 'warehouse' AND deleted_at IS NULL");
    s.bind_all(org_id);
    return s.step() ? s.int64(0) : 0;
  }

 private:
  db::pool& pool_;
};

}  // namespace

// The store holds a reference to pool, which must outlive it.
std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::branches
