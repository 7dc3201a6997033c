/*
 * Implements the users store over a pool of SQLite connections. Each method acquires its own
 * connection, prepares one statement, binds its parameters and, for reads, turns rows into records
 * through read_row. Queries on users skip rows whose deleted_at is set, and remove sets that
 * marker instead of deleting the row. list and role_counts pass each optional filter as a single
 * parameter that the SQL ignores when it is NULL, and they send branch lists as a JSON array for
 * json_each.
 */
#include <nlohmann/json.hpp>

#include "db/sqlite.hpp"
#include "users/store.hpp"

namespace tavro::service::users {

namespace {

// read_row reads by index in this order, so a new column has to go at the matching position in
// both places.
constexpr const char* columns =
    "id, org_id, branch_id, email, name, phone, role, password_hash, is_active, pin_hash, pin_tag, created_at";

user read_row(const db::statement& s) {
  user u;
  u.id = s.text(0);
  u.org_id = s.opt_text(1);
  u.branch_id = s.opt_text(2);
  u.email = s.opt_text(3);
  u.name = s.text(4);
  u.phone = s.opt_text(5);
  u.role = s.text(6);
  u.password_hash = s.opt_text(7);
  u.is_active = s.int64(8) != 0;
  u.pin_hash = s.opt_text(9);
  u.pin_tag = s.opt_text(10);
  u.created_at = s.text(11);
  return u;
}

// "%text%" for LIKE, with the wildcard characters of the search taken literally.
std::string like_pattern(const std::string& text) {
  std::string out = "%";
  for (char ch : text) {
    // %, _ and the backslash itself each get a backslash, matching ESCAPE '\' in list, so the
    // search 50% becomes %50\%%.
    if (ch == '%' || ch == '_' || ch == '\\') out.push_back('\\');
    out.push_back(ch);
  }
  out.push_back('%');
  return out;
}

// A list of ids as one JSON array parameter, read back in SQL with json_each.
std::optional<std::string> json_list(const std::optional<std::vector<std::string>>& ids) {
  // With no list, the parameter stays empty for the IS NULL test and no branch filter applies. An
  // empty list gives [], which matches no branch at all.
  if (!ids) return std::nullopt;
  return nlohmann::json(*ids).dump();
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::optional<user> find(const std::string& id) override { return one("id = ?", id); }
  // The e-mail column compares without case, so "Owner@Demo.Test" finds owner@demo.test.
  std::optional<user> find_by_email(const std::string& email) override { return one("email = ?", email); }

  page list(const list_query& q) override {
    auto c = pool_.acquire();
    // Numbered parameters let ?2 appear three times but be bound once. The count and the page
    // share this clause, so total agrees with the rows that paging walks through.
    const std::string where =
        " WHERE org_id = ?1 AND deleted_at IS NULL"
        " AND (?2 IS NULL OR name LIKE ?2 ESCAPE '\\' OR email LIKE ?2 ESCAPE '\\' OR phone LIKE ?2 ESCAPE '\\')"
        " AND (?3 IS NULL OR branch_id IN (SELECT value FROM json_each(?3)))";
    std::optional<std::string> pattern;
    // An empty search leaves pattern unset, so the ?2 IS NULL test switches off the search.
    if (!q.search.empty()) pattern = like_pattern(q.search);
    auto branches = json_list(q.branch_ids);
    page out;
    auto count = c->prepare("SELECT COUNT(*) FROM users" + where);
    count.bind_all(q.org_id, pattern, branches);
    if (count.step()) out.total = count.int64(0);
    // id breaks ties between equal names, which keeps LIMIT/OFFSET pages stable from one call to
    // the next.
    auto s = c->prepare(std::string("SELECT ") + columns + " FROM users" + where +
                        " ORDER BY name COLLATE NOCASE, id LIMIT ?4 OFFSET ?5");
    s.bind_all(q.org_id, pattern, branches, q.limit, q.offset);
    while (s.step()) out.rows.push_back(read_row(s));
    return out;
  }

  std::map<std::string, std::int64_t> role_counts(const std::string& org_id,
                                                  const std::optional<std::vector<std::string>>& branch_ids) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT role, COUNT(*) FROM users WHERE org_id = ?1 AND deleted_at IS NULL"
        " AND (?2 IS NULL OR branch_id IN (SELECT value FROM json_each(?2))) GROUP BY role");
    s.bind_all(org_id, json_list(branch_ids));
    std::map<std::string, std::int64_t> out;
    while (s.step()) out[s.text(0)] = s.int64(1);
    return out;
  }

  void create(const user& u) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO users (id, org_id, branch_id, email, name, phone, role, password_hash, is_active, pin_hash,"
         " pin_tag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(u.id, u.org_id, u.branch_id, u.email, u.name, u.phone, u.role, u.password_hash, u.is_active,
                  u.pin_hash, u.pin_tag)
        .run();
  }

  bool update(const user& u) override {
    auto c = pool_.acquire();
    // The deleted_at test turns an update of a removed account into a no-op, and changes() then
    // reports it as false.
    c->prepare(
         "UPDATE users SET branch_id = ?, email = ?, name = ?, phone = ?, role = ?, password_hash = ?, is_active = ?,"
         " pin_hash = ?, pin_tag = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now')"
         " WHERE id = ? AND deleted_at IS NULL")
        .bind_all(u.branch_id, u.email, u.name, u.phone, u.role, u.password_hash, u.is_active, u.pin_hash, u.pin_tag,
                  u.id)
        .run();
    return c->changes() > 0;
  }

  bool remove(const std::string& id) override {
    auto c = pool_.acquire();
    // The old address stays in deleted_email, and deleted_at and updated_at take the same
    // timestamp expression.
    c->prepare(
         "UPDATE users SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'), is_active = 0, deleted_email = email,"
         " email = NULL, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ? AND deleted_at IS NULL")
        .bind_all(id)
        .run();
    return c->changes() > 0;
  }

  std::optional<std::string> pin_tag_holder(const std::string& org_id, const std::string& pin_tag) override {
    auto c = pool_.acquire();
    // Reads only the first row. Deleted accounts are excluded, so a tag still stored on a removed
    // account is not reported as held.
    auto s = c->prepare("SELECT id FROM users WHERE org_id = ? AND pin_tag = ? AND deleted_at IS NULL");
    s.bind_all(org_id, pin_tag);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  std::int64_t count_active_owners(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT COUNT(*) FROM users WHERE org_id = ? AND role = 'org_admin' AND is_active = 1 AND deleted_at IS NULL");
    s.bind_all(org_id);
    return s.step() ? s.int64(0) : 0;
  }

  std::vector<std::string> branch_access(const std::string& user_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT ub.branch_id FROM user_branches ub JOIN branches b ON b.id = ub.branch_id"
        " WHERE ub.user_id = ? AND b.deleted_at IS NULL ORDER BY ub.created_at, ub.branch_id");
    s.bind_all(user_id);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
  }

  bool add_branch_access(const std::string& user_id, const std::string& branch_id) override {
    auto c = pool_.acquire();
    // With OR IGNORE, a row that a constraint rejects is skipped without an error and changes()
    // stays 0, so the call returns false.
    c->prepare("INSERT OR IGNORE INTO user_branches (user_id, branch_id) VALUES (?, ?)").bind_all(user_id, branch_id).run();
    return c->changes() > 0;
  }

  bool remove_branch_access(const std::string& user_id, const std::string& branch_id) override {
    auto c = pool_.acquire();
    c->prepare("DELETE FROM user_branches WHERE user_id = ? AND branch_id = ?").bind_all(user_id, branch_id).run();
    return c->changes() > 0;
  }

 private:
  // condition is pasted into the SQL text, so it must be a fixed fragment with exactly one ?
  // placeholder. Only value is bound.
  std::optional<user> one(const char* condition, const std::string& value) {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + columns + " FROM users WHERE deleted_at IS NULL AND " + condition);
    s.bind_all(value);
    if (!s.step()) return std::nullopt;
    return read_row(s);
  }

  db::pool& pool_;
};

}  // namespace

// The store keeps a reference to pool, so the pool must outlive the store.
std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::users
