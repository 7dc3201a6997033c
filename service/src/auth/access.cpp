#include "auth/access.hpp"

#include <array>

namespace tavro::service::auth {

namespace {

// Role letters: O owner (org_admin), M branch_manager, T teller, W waiter, K kitchen.
struct default_grant {
  std::string_view capability;
  std::string_view roles;
};

constexpr std::array<default_grant, 9> grants{{
    {"branches.read", "OMTW"},
    {"branches.create", "O"},
    {"branches.edit", "O"},
    {"branches.delete", "O"},
    {"org.settings.read", "O"},
    {"org.settings.edit", "O"},
    {"staff.users.read", "OM"},
    {"staff.users.create", "OM"},
    {"staff.users.edit", "OM"},
}};

char role_letter(std::string_view role) {
  if (role == "org_admin") return 'O';
  if (role == "branch_manager") return 'M';
  if (role == "teller") return 'T';
  if (role == "waiter") return 'W';
  if (role == "kitchen") return 'K';
  return '?';
}

class role_authorizer final : public authorizer {
 public:
  bool may_see_org(const principal& who, std::string_view org_id) const override {
    return who.platform() || (who.org_id && *who.org_id == org_id);
  }

  bool may_see_branch(const principal& who, const branch_ref& b) const override {
    if (who.platform()) return true;
    if (!who.org_id || *who.org_id != b.org_id) return false;
    if (who.owner()) return true;
    return who.branch_id && *who.branch_id == b.id;
  }

  bool holds(const principal& who, std::string_view capability, const scope& where) const override {
    if (who.platform()) return true;
    // Nothing is held outside one's own organisation, whatever the role.
    if (where.org_id && (!who.org_id || *who.org_id != *where.org_id)) return false;
    if (where.branch_id && who.branch_bound() && (!who.branch_id || *who.branch_id != *where.branch_id)) return false;
    if (who.owner()) return true;
    return role_default_holds(who.role, capability);
  }
};

}  // namespace

bool role_default_holds(std::string_view role, std::string_view capability) {
  if (role == "super_admin" || role == "org_admin") return true;
  char letter = role_letter(role);
  for (const auto& g : grants)
    if (g.capability == capability) return g.roles.find(letter) != std::string_view::npos;
  return false;
}

std::unique_ptr<authorizer> make_role_authorizer() { return std::make_unique<role_authorizer>(); }

}  // namespace tavro::service::auth
