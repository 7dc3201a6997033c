#include "db/sqlite.hpp"
#include "users/store.hpp"

namespace tavro::service::users {

namespace {

constexpr const char* columns = "id, org_id, branch_id, email, name, phone, role, password_hash, is_active";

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
  return u;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::optional<user> find(const std::string& id) override { return one("id = ?", id); }
  // The e-mail column compares without case, so "Owner@Demo.Test" finds owner@demo.test.
  std::optional<user> find_by_email(const std::string& email) override { return one("email = ?", email); }

  void create(const user& u) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO users (id, org_id, branch_id, email, name, phone, role, password_hash, is_active)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(u.id, u.org_id, u.branch_id, u.email, u.name, u.phone, u.role, u.password_hash, u.is_active)
        .run();
  }

 private:
  std::optional<user> one(const char* condition, const std::string& value) {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + columns + " FROM users WHERE " + condition);
    s.bind_all(value);
    if (!s.step()) return std::nullopt;
    return read_row(s);
  }

  db::pool& pool_;
};

}  // namespace

std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::users
