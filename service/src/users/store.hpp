#pragma once
// People who sign in: records and the store interface. A deleted account keeps its row (past orders and shifts name
// it) but no read here returns it, and it cannot sign in.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::users {

struct user {
  std::string id;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;  // home branch
  std::optional<std::string> email;
  std::string name;
  std::optional<std::string> phone;
  std::string role;
  std::optional<std::string> password_hash;
  bool is_active = true;
  std::optional<std::string> pin_hash;  // argon2id of the till PIN
  std::optional<std::string> pin_tag;   // keyed tag of the PIN, unique per organisation (see pins.hpp)
  std::string created_at;
};

struct list_query {
  std::string org_id;
  std::string search;  // matches name, e-mail or phone; empty: all
  std::int64_t limit = 20;
  std::int64_t offset = 0;
  std::optional<std::vector<std::string>> branch_ids;  // only accounts homed at one of these
};

struct page {
  std::vector<user> rows;
  std::int64_t total = 0;
};

class store {
 public:
  virtual ~store() = default;
  [[nodiscard]] virtual std::optional<user> find(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<user> find_by_email(const std::string& email) = 0;
  [[nodiscard]] virtual page list(const list_query& q) = 0;
  // Live accounts of the organisation by role (only those homed at `branch_ids`, when given).
  [[nodiscard]] virtual std::map<std::string, std::int64_t> role_counts(
      const std::string& org_id, const std::optional<std::vector<std::string>>& branch_ids = std::nullopt) = 0;
  // Throws db::sqlite_error when the e-mail or the PIN tag is already in use (the unique indexes decide).
  virtual void create(const user& u) = 0;
  // Writes every field but id, org_id and created_at; false when there is no such live account.
  [[nodiscard]] virtual bool update(const user& u) = 0;
  // Deletes while keeping the row: switched off, out of every read, its e-mail freed. False when already gone.
  [[nodiscard]] virtual bool remove(const std::string& id) = 0;
  // The live account of the organisation holding this PIN tag, if any.
  [[nodiscard]] virtual std::optional<std::string> pin_tag_holder(const std::string& org_id,
                                                                  const std::string& pin_tag) = 0;
  [[nodiscard]] virtual std::int64_t count_active_owners(const std::string& org_id) = 0;

  // Branches a person works at besides their home branch (live branches only), in no particular order. The
  // access rules read a person's reach from here plus users.branch_id.
  [[nodiscard]] virtual std::vector<std::string> branch_access(const std::string& user_id) = 0;
  // Both answer whether anything changed.
  virtual bool add_branch_access(const std::string& user_id, const std::string& branch_id) = 0;
  virtual bool remove_branch_access(const std::string& user_id, const std::string& branch_id) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::users
