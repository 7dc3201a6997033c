#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tavro::service {
struct stores;
}

namespace tavro::service::seed {

struct demo_accounts {
  std::string org_id;
  std::string home_branch_id;
  std::vector<std::pair<std::string, std::string>> pins;  // who → till PIN, for the seed's own output only
};

// Creates the demo business: a Cairo café with three branches and a warehouse, and the four demo accounts
// (admin@, owner@, manager@, teller@demo.test), all with `password`, plus a waiter and a kitchen user. The branch
// staff get till PINs, whose tags are keyed with `pin_key`.
demo_accounts seed_demo(stores& data, const std::string& password, const std::string& pin_key);

struct place_ids {
  std::string zamalek;
  std::string heliopolis;
  std::string maadi;
  std::string warehouse;
};

// The demo business's inventory: categories, suppliers, the ingredient catalogue at Cairo prices, and each place's
// reorder levels and opening balances (posted as counts).
void seed_inventory(stores& data, const std::string& org_id, const place_ids& places);

// The demo business's menu: categories in till order, items and sizes with recipes over the seeded ingredients,
// add-on groups, Heliopolis prices on hot coffee and two items hidden at Maadi. Needs the inventory seeded.
void seed_menu(stores& data, const std::string& org_id, const place_ids& places);

// The demo business's access: everyone's base role, a custom role, a few per-person exceptions, policy changes, and
// open and reviewed flags of every kind. Needs the demo accounts to exist.
void seed_access(stores& data, const std::string& org_id, const std::vector<std::string>& branch_ids);

// The demo business's staff records, rules, shifts and pattern (staff_seed.cpp). Branches in the order Zamalek,
// Heliopolis, Maadi; the accounts are the demo ones that are also employees.
struct staff_seed_input {
  std::string org_id;
  std::vector<std::string> branch_ids;
  std::string owner_id, manager_id, teller_id, kitchen_id;
};
void seed_staff(stores& data, const staff_seed_input& in);
// A second business, just signed up: one unpinned branch, its owner (new-owner@demo.test), no staff, no shifts and
// rules never saved.
void seed_new_business(stores& data, const std::string& password_hash);

}  // namespace tavro::service::seed
