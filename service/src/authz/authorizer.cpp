#include "auth/roles.hpp"
#include "authz/authorizer.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "app.hpp"
#include "auth/catalogue.hpp"
#include "authz/store.hpp"

namespace tavro::service::authz {

auth::person_inputs load_inputs(stores& data, const person& p) {
  auth::person_inputs in;
  in.platform = auth::is(p.role, auth::base_role::super_admin);
  in.owner = auth::is(p.role, auth::base_role::org_admin);
  in.active = p.active;
  if (in.platform || !p.org_id) return in;
  in.ask_manager_policy = data.authz->policy(*p.org_id);
  if (in.owner) return in;

  auto reach = data.authz->reach_of(p.user_id);
  in.reach = reach;
  for (const auto& a : data.authz->assignments_of(p.user_id)) {
    auto r = data.authz->find_role(a.role_id);
    if (!r || r->org_id != *p.org_id) continue;
    auth::role_holding h;
    h.role_id = r->id;
    h.role_name = r->name_en;
    h.role_name_ar = r->name_ar;
    h.kind = r->kind;
    for (const auto& g : r->rows) {
      if (g.granted) h.grants[g.capability] = g.with_limits.value_or(auth::limits{});
      else h.revoked.insert(g.capability);
    }
    // "All branches" means every branch the person works at; a list is kept to those branches too.
    h.all_branches = false;
    if (a.all_branches) {
      h.branch_ids = reach;
    } else {
      for (const auto& b : a.branch_ids)
        if (std::find(reach.begin(), reach.end(), b) != reach.end()) h.branch_ids.push_back(b);
    }
    in.roles.push_back(std::move(h));
  }
  for (const auto& o : data.authz->overrides_of(p.user_id))
    in.overrides.push_back({o.capability, o.branch_id,
                            o.effect == "deny" ? auth::override_effect::deny : auth::override_effect::allow,
                            o.with_limits});
  return in;
}

// Each person's inputs (reach included), kept under the access stamp they were read under. The base role and home
// branch come with every request from the checked account, so an entry is also kept only for the same two.
struct stored_authorizer::cache {
  struct entry {
    std::int64_t stamp;
    std::string role;
    std::optional<std::string> branch_id;
    std::shared_ptr<const auth::person_inputs> inputs;
  };
  std::mutex mu;
  std::unordered_map<std::string, entry> by_user;
};

stored_authorizer::stored_authorizer(stores& data) : data_(data), cache_(std::make_unique<cache>()) {}
stored_authorizer::~stored_authorizer() = default;

std::shared_ptr<const auth::person_inputs> stored_authorizer::shared_inputs(const auth::principal& who) const {
  const person p{who.user_id, who.role, who.org_id, who.branch_id, true};
  // Platform administrators' inputs are read from nothing. Inside a write (no stamp) the unit of work's own view is
  // the truth, uncommitted changes included, so nothing is cached or reused there.
  if (who.platform() || !who.org_id) return std::make_shared<const auth::person_inputs>(load_inputs(data_, p));
  auto stamp = data_.stamp ? data_.stamp->current() : std::nullopt;
  if (!stamp) return std::make_shared<const auth::person_inputs>(load_inputs(data_, p));
  {
    std::lock_guard lock(cache_->mu);
    auto it = cache_->by_user.find(who.user_id);
    if (it != cache_->by_user.end() && it->second.stamp == *stamp && it->second.role == who.role &&
        it->second.branch_id == who.branch_id)
      return it->second.inputs;
  }
  // The stamp was read before the inputs, so they are at least as new as the stamp they are kept under.
  auto in = std::make_shared<const auth::person_inputs>(load_inputs(data_, p));
  std::lock_guard lock(cache_->mu);
  if (cache_->by_user.size() >= 16384) cache_->by_user.clear();
  cache_->by_user.insert_or_assign(who.user_id, cache::entry{*stamp, who.role, who.branch_id, in});
  return in;
}

auth::person_inputs stored_authorizer::inputs_of(const auth::principal& who) const { return *shared_inputs(who); }

bool stored_authorizer::may_see_org(const auth::principal& who, std::string_view org_id) const {
  return who.platform() || (who.org_id && *who.org_id == org_id);
}

std::optional<std::vector<std::string>> stored_authorizer::reach(const auth::principal& who) const {
  if (!who.branch_bound()) return std::nullopt;
  if (who.org_id) {
    auto in = shared_inputs(who);
    if (in->reach) return in->reach;
  }
  return data_.authz->reach_of(who.user_id);
}

bool stored_authorizer::may_see_branch(const auth::principal& who, const auth::branch_ref& b) const {
  if (who.platform()) return true;
  if (!who.org_id || *who.org_id != b.org_id) return false;
  auto r = reach(who);
  return !r || std::find(r->begin(), r->end(), b.id) != r->end();
}

bool stored_authorizer::holds(const auth::principal& who, std::string_view capability, const auth::scope& where) const {
  if (who.platform()) return true;
  // Nothing is held outside one's own organisation, whatever the role.
  if (where.org_id && (!who.org_id || *who.org_id != *where.org_id)) return false;
  return auth::effective_holds(auth::builtin_catalogue(), *shared_inputs(who), capability, where.branch_id);
}

std::unique_ptr<stored_authorizer> make_stored_authorizer(stores& data) {
  return std::make_unique<stored_authorizer>(data);
}

}  // namespace tavro::service::authz
