#pragma once
// People who sign in: records and the store interface.

#include <memory>
#include <optional>
#include <string>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::users {

struct user {
  std::string id;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  std::optional<std::string> email;
  std::string name;
  std::optional<std::string> phone;
  std::string role;
  std::optional<std::string> password_hash;
  bool is_active = true;
};

class store {
 public:
  virtual ~store() = default;
  [[nodiscard]] virtual std::optional<user> find(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<user> find_by_email(const std::string& email) = 0;
  virtual void create(const user& u) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::users
