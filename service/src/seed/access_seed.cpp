// The demo business's access set-up, so every access screen has something real to show.

#include <chrono>

#include "app.hpp"
#include "authz/store.hpp"
#include "seed/seed.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::seed {

// Demo users are looked up by email, and any that is missing is skipped, so the seed still runs
// when only some demo users exist.
void seed_access(stores& data, const std::string& org_id, const std::vector<std::string>& branch_ids) {
  auto& az = *data.authz;
  auto find = [&](const char* email) { return data.users->find_by_email(email); };
  auto owner = find("owner@demo.test");
  auto manager = find("manager@demo.test");
  auto teller = find("teller@demo.test");
  // Only users who exist and carry an organisation get a base assignment for their own role.
  for (const auto& u : {owner, manager, teller})
    if (u && u->org_id) az.ensure_base_assignment(u->id, *u->org_id, u->role);

  authz::role senior;
  senior.id = util::new_id();
  senior.org_id = org_id;
  senior.kind = "teller";
  senior.name_en = "Senior cashier";
  senior.name_ar = "كاشير أول";
  // Amounts are in piastres: the teller override's 5000 matches its "Up to 50 EGP" note, so 50000
  // caps refunds by this role at 500 EGP.
  senior.rows = {{"refunds.create", true, auth::limits{.max_amount = 50000}},
                 {"till.cash_spot_check", true, std::nullopt},
                 {"orders.discount.manual_percent", true, auth::limits{.max_percent = 1500}}};
  az.create_role(senior);

  // The third override field is the branch: nullopt applies the allowance at any branch, while the
  // deny below names one branch.
  if (teller) {
    // A capped allowance everywhere, and one thing taken away at their branch. Neither opens or closes an area of
    // the dashboard, so what the demo cashier sees stays what the role gives.
    az.set_override(org_id, {teller->id, "orders.discount.manual_amount", std::nullopt, "allow",
                             "Up to 50 EGP without asking", auth::limits{.max_amount = 5000},
                             owner ? std::optional(owner->id) : std::nullopt, {}});
    // The deny targets the first branch, and an empty branch list skips it.
    if (!branch_ids.empty())
      az.set_override(org_id, {teller->id, "tickets.void", branch_ids.front(), "deny", std::nullopt, std::nullopt,
                               owner ? std::optional(owner->id) : std::nullopt, {}});
  }
  // This deny targets branch_ids[1], so it needs at least two branches.
  if (manager && branch_ids.size() > 1)
    az.set_override(org_id, {manager->id, "hr.overtime.approve", branch_ids[1], "deny", "Heliopolis overtime goes to the owner",
                             std::nullopt, owner ? std::optional(owner->id) : std::nullopt, {}});

  // Sets the organisation's policy for these two capabilities to false.
  az.set_policy(org_id, "orders.staff_drink.record", false);
  az.set_policy(org_id, "orders.service_charge.waive", false);

  struct sample {
    const char* reason;
    const char* capability;
    int hours_ago;
    bool reviewed;
  };
  // Each sample becomes one flag. Any text after a colon is stored in the capability field exactly
  // as written.
  const sample flags[] = {
      {"stale_snapshot", "orders.void", 3, false},
      {"stale_snapshot", "refunds.create", 50, true},
      {"unauthorized_offline", "orders.discount.manual_amount", 5, false},
      {"unauthorized_offline", "tickets.void", 70, true},
      {"pin_wrong_branch", "pos.sign_in", 8, false},
      {"pin_wrong_branch", "pos.sign_in", 90, true},
      {"unauthorized_offline", "orders.staff_drink.record:comp_mismatch", 2, false},
      {"unauthorized_offline", "orders.staff_drink.record:overspent", 4, false},
      {"stale_snapshot", "orders.staff_drink.record:device_overcounted", 6, false},
      {"unauthorized_offline", "orders.staff_drink.record:duplicate_id", 10, false},
      {"unauthorized_offline", "orders.staff_drink.record:pool_off", 12, false},
      {"unauthorized_offline", "orders.staff_drink.record:no_eligible_items", 26, true},
      {"unauthorized_offline", "orders.staff_drink.record:item_not_eligible", 30, false},
      {"unauthorized_offline", "orders.staff_drink.record:note_required", 34, true},
  };
  auto now = std::chrono::system_clock::now();
  int i = 0;
  for (const auto& s : flags) {
    authz::flag f;
    f.id = util::new_id();
    f.org_id = org_id;
    // Flags are dealt out across the branches in turn: with three branches they land on 0, 1, 2,
    // 0, 1 and so on. With no branches a flag has no branch, and i does not advance.
    if (!branch_ids.empty()) f.branch_id = branch_ids[static_cast<std::size_t>(i++) % branch_ids.size()];
    // Without the demo teller, a flag has an author name but no author id.
    if (teller) {
      f.author_user_id = teller->id;
      f.author_name = teller->name;
    } else {
      f.author_name = "Omar Hassan";
    }
    f.reason = s.reason;
    f.capability = s.capability;
    // All the times count back from one shared now, so the samples keep their relative order.
    f.occurred_at = util::iso8601(now - std::chrono::hours(s.hours_ago));
    if (s.reviewed) {
      // A reviewed flag is reviewed one hour after it occurred: the 50-hours-ago sample is
      // reviewed 49 hours ago. reviewed_by is set only when the owner exists.
      f.reviewed_at = util::iso8601(now - std::chrono::hours(s.hours_ago - 1));
      if (owner) f.reviewed_by = owner->id;
      f.note = "Checked with the shift lead";
    }
    az.create_flag(f);
  }
}

}  // namespace tavro::service::seed
