/*
 * The default authorizer decides everything from the caller's base role. A platform administrator
 * passes every check. Everyone else is first confined to their own organisation. For capabilities,
 * `holds` turns the caller into effective-capability inputs through `inputs_from_base_role` and
 * asks `effective_holds` against the built-in catalogue. `role_default_holds` answers the same
 * question for a bare role name, straight from the catalogue's default and core lists.
 */
#include "auth/roles.hpp"
#include "auth/access.hpp"

#include "auth/catalogue.hpp"
#include "auth/effective.hpp"

namespace tavro::service::auth {

namespace {

class role_authorizer final : public authorizer {
 public:
  bool may_see_org(const principal& who, std::string_view org_id) const override {
    return who.platform() || (who.org_id && *who.org_id == org_id);
  }

  // Checks run in order: platform, then same organisation, then owner, then home branch. A
  // branch-bound caller with no home branch sees no branch at all.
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
    return effective_holds(builtin_catalogue(), inputs_from_base_role(who), capability, where.branch_id);
  }

  std::optional<std::vector<std::string>> reach(const principal& who) const override {
    // None means every branch of the organisation. A branch-bound caller with no home branch gets
    // an empty list, which means no branch.
    if (!who.branch_bound()) return std::nullopt;
    std::vector<std::string> out;
    if (who.branch_id) out.push_back(*who.branch_id);
    return out;
  }
};

}  // namespace

person_inputs inputs_from_base_role(const principal& who) {
  person_inputs in;
  in.platform = who.platform();
  in.owner = who.owner();
  // Owners and platform administrators get no role holding, only their flags. A branch-bound role
  // that is not a known role kind gets neither.
  if (who.branch_bound() && is_role_kind(who.role)) {
    role_holding base;
    base.role_name = who.role;
    base.kind = who.role;
    // Branch roles work at their home branch only; without one they hold nothing at any branch.
    base.all_branches = false;
    if (who.branch_id) base.branch_ids.push_back(*who.branch_id);
    in.roles.push_back(std::move(base));
  }
  return in;
}

bool role_default_holds(std::string_view role, std::string_view capability) {
  // Roles that hold everything answer true even for keys the catalogue lacks. For any other role,
  // an unknown key is false.
  if (auto r = base_role_of(role); r && holds_everything(*r)) return true;
  const auto* c = builtin_catalogue().find(capability);
  return c && (c->default_for(role) || c->core_for(role));
}

std::unique_ptr<authorizer> make_role_authorizer() { return std::make_unique<role_authorizer>(); }

}  // namespace tavro::service::auth
