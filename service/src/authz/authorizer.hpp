#pragma once
// The stored authorizer: what a person holds comes from their roles, assignments, overrides, branch reach and the
// organisation's ask-a-manager policy, as written by the access screens. Answers are cached per person and access
// stamp (auth/access_stamp.hpp), so a request reads nothing while nothing has changed.

#include <memory>
#include <optional>
#include <string>

#include "auth/access.hpp"
#include "auth/effective.hpp"

namespace tavro::service {
struct stores;
}

namespace tavro::service::authz {

// The person whose access is computed, as stored.
struct person {
  std::string user_id;
  std::string role;  // the base role
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  bool active = true;
};

// Gathers the effective-capability inputs of one person from the stores.
[[nodiscard]] auth::person_inputs load_inputs(stores& data, const person& p);

class stored_authorizer final : public auth::authorizer {
 public:
  explicit stored_authorizer(stores& data);
  ~stored_authorizer() override;

  [[nodiscard]] bool may_see_org(const auth::principal& who, std::string_view org_id) const override;
  [[nodiscard]] bool may_see_branch(const auth::principal& who, const auth::branch_ref& branch) const override;
  [[nodiscard]] bool holds(const auth::principal& who, std::string_view capability,
                           const auth::scope& where) const override;
  [[nodiscard]] std::optional<std::vector<std::string>> reach(const auth::principal& who) const override;

  // The caller's inputs, reach included (cached per person under the database's access stamp).
  [[nodiscard]] auth::person_inputs inputs_of(const auth::principal& who) const;

 private:
  [[nodiscard]] std::shared_ptr<const auth::person_inputs> shared_inputs(const auth::principal& who) const;

  struct cache;
  stores& data_;
  std::unique_ptr<cache> cache_;
};

[[nodiscard]] std::unique_ptr<stored_authorizer> make_stored_authorizer(stores& data);

}  // namespace tavro::service::authz
