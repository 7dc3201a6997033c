#pragma once
// Who is calling and what they may see. Capability checks go through the `authorizer` interface so that the
// role-and-assignment catalogue can replace the default rules below without touching routes or handlers.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/roles.hpp"

namespace tavro::service::auth {

struct principal {
  std::string user_id;
  std::string role;  // super_admin, org_admin, branch_manager, teller, waiter, kitchen
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;  // home branch

  [[nodiscard]] bool platform() const { return auth::is(role, auth::base_role::super_admin); }
  [[nodiscard]] bool owner() const { return auth::is(role, auth::base_role::org_admin); }
  // Roles that work at one branch only.
  [[nodiscard]] bool branch_bound() const { return !platform() && !owner(); }
};

// The organisation and branch a request works in, after the scope headers have been checked.
struct scope {
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;  // none: all branches the caller may see
};

struct branch_ref {
  std::string id;
  std::string org_id;
};

class authorizer {
 public:
  virtual ~authorizer() = default;
  [[nodiscard]] virtual bool may_see_org(const principal& who, std::string_view org_id) const = 0;
  [[nodiscard]] virtual bool may_see_branch(const principal& who, const branch_ref& branch) const = 0;
  [[nodiscard]] virtual bool holds(const principal& who, std::string_view capability, const scope& where) const = 0;
  // The branches the person works at: their home branch and the branches they were given access to. None: every
  // branch of their organisation (owners, platform administrators). Lists, single reads, pickers and checks all ask
  // this one question.
  [[nodiscard]] virtual std::optional<std::vector<std::string>> reach(const principal& who) const = 0;
};

// Default rules from the base role: a platform administrator sees and holds everything; an owner everything in
// their organisation; the branch roles their home branch and the capabilities their role holds by default.
[[nodiscard]] std::unique_ptr<authorizer> make_role_authorizer();

struct person_inputs;
// The effective-capability inputs of a caller from their base role alone: owners and platform administrators hold
// everything, a branch role holds its kind's catalogue defaults at its home branch.
[[nodiscard]] person_inputs inputs_from_base_role(const principal& who);

// The capabilities a base role holds by default (used by the default authorizer; exposed for tests).
[[nodiscard]] bool role_default_holds(std::string_view role, std::string_view capability);

}  // namespace tavro::service::auth#include "auth/roles.hpp"

