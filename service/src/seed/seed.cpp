/*
 * Creates the demo café organisation, its three branches and one warehouse, and the demo users,
 * each with its base role assignment. It then runs the other seeders in dependency order: access
 * once the accounts exist, inventory before the menu whose recipes look ingredients up by name,
 * and staff with the account ids it links. Finally it completes onboarding and seeds the second
 * business with the same password hash. It returns the organisation id, Zamalek as the home
 * branch, and every till PIN it set.
 */
#include "seed/seed.hpp"

#include "app.hpp"
#include "auth/password.hpp"
#include "authz/store.hpp"
#include "branches/store.hpp"
#include "orgs/store.hpp"
#include "users/pins.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::seed {

demo_accounts seed_demo(stores& data, const std::string& password, const std::string& pin_key) {
  orgs::org o;
  o.id = util::new_id();
  o.name = "Qahwa House";
  o.name_ar = "بيت القهوة";
  o.slug = "qahwa-house";
  o.currency_code = "EGP";
  o.timezone = "Africa/Cairo";
  o.tax_rate = 0.14;
  o.tax_inclusive = true;
  o.service_charge_rate = 0.12;
  o.service_charge_taxable = true;
  o.receipt_footer = "Thank you for visiting Qahwa House — شكراً لزيارتكم";
  o.source = "admin";
  data.orgs->create(o);

  // Fills only the fields shared by every place, with a 200 m geo radius on each. The printer,
  // float and bill-hour settings are set per branch afterwards, before create.
  auto place = [&](std::string kind, std::string name, std::string name_ar, std::string address, std::string phone,
                   double lat, double lng) {
    branches::branch b;
    b.id = util::new_id();
    b.org_id = o.id;
    b.kind = std::move(kind);
    b.name = std::move(name);
    b.name_ar = std::move(name_ar);
    b.address = std::move(address);
    b.phone = std::move(phone);
    b.latitude = lat;
    b.longitude = lng;
    b.geo_radius_meters = 200;
    return b;
  };

  auto zamalek = place("branch", "Zamalek", "الزمالك", "26 Brazil Street, Zamalek, Cairo", "+20 2 2735 1120", 30.0626,
                       31.2197);
  zamalek.printer_brand = "epson";
  zamalek.printer_ip = "192.168.1.50";
  zamalek.printer_port = 9100;
  zamalek.standard_float = 150000;
  auto heliopolis = place("branch", "Heliopolis", "مصر الجديدة", "14 Baghdad Street, Korba, Heliopolis, Cairo",
                          "+20 2 2418 6630", 30.0917, 31.3225);
  heliopolis.printer_brand = "star";
  heliopolis.printer_ip = "192.168.2.40";
  heliopolis.printer_port = 9100;
  heliopolis.standard_float = 100000;
  auto maadi = place("branch", "Maadi", "المعادي", "Road 9, Maadi, Cairo", "+20 2 2380 4415", 29.9602, 31.2569);
  maadi.old_bill_hours = 4;
  auto warehouse = place("warehouse", "Obour Warehouse", "مخزن العبور", "Industrial Zone A, El Obour City, Cairo",
                         "+20 2 4610 2290", 30.2283, 31.4790);
  for (auto* b : {&zamalek, &heliopolis, &maadi, &warehouse}) data.branches->create(*b);

  // Hashed once and shared by every account that has an email, and by the second business's owner.
  auto hash = auth::hash_password(password);
  demo_accounts out{o.id, zamalek.id, {}};
  auto person = [&](std::optional<std::string> email, std::string name, std::string role, std::optional<std::string> org,
                    std::optional<std::string> branch, std::optional<std::string> phone,
                    std::optional<std::string> pin = std::nullopt) {
    users::user u;
    u.id = util::new_id();
    // PIN holders need an org, because *org is read for the tag. Each call that passes a PIN also
    // passes o.id. The PIN is listed under the email, or under the name when there is no email.
    if (pin) {
      u.pin_hash = auth::hash_password(*pin);
      u.pin_tag = users::pin_tag(pin_key, *org, *pin);
      out.pins.emplace_back(email.value_or(name), *pin);
    }
    // Only accounts with an email get the password hash, so the kitchen user can sign in by PIN
    // alone.
    if (email) u.password_hash = hash;
    u.email = std::move(email);
    u.name = std::move(name);
    u.role = std::move(role);
    u.org_id = std::move(org);
    u.branch_id = std::move(branch);
    u.phone = std::move(phone);
    data.users->create(u);
    // Only users with an org get a base role assignment, so the super admin gets none.
    if (u.org_id) data.authz->ensure_base_assignment(u.id, *u.org_id, u.role);
    return u.id;
  };
  person("admin@demo.test", "Yasmin Farouk", "super_admin", std::nullopt, std::nullopt, std::nullopt);
  auto owner = person("owner@demo.test", "Karim Mansour", "org_admin", o.id, std::nullopt, "201001234567");
  auto manager = person("manager@demo.test", "Mona Adel", "branch_manager", o.id, zamalek.id, "201112345678", "502817");
  auto teller = person("teller@demo.test", "Omar Hassan", "teller", o.id, zamalek.id, "201223456789", "246810");
  auto waiter = person("waiter@demo.test", "Salma Ibrahim", "waiter", o.id, zamalek.id, "201034567890", "135792");
  // Kitchen staff sign in at the kitchen screen with their PIN only.
  auto kitchen = person(std::nullopt, "Hassan Younis", "kitchen", o.id, heliopolis.id, std::nullopt, "864209");
  (void)data.users->add_branch_access(manager, heliopolis.id);
  (void)data.users->add_branch_access(waiter, maadi.id);

  // Runs after every person call above so the accounts it needs already exist. The warehouse is
  // left out of access, while inventory and the menu receive all four places.
  seed_access(data, o.id, {zamalek.id, heliopolis.id, maadi.id});
  seed_inventory(data, o.id, {zamalek.id, heliopolis.id, maadi.id, warehouse.id});
  seed_menu(data, o.id, {zamalek.id, heliopolis.id, maadi.id, warehouse.id});

  // The waiter's id is not passed to seed_staff.
  seed_staff(data, {o.id, {zamalek.id, heliopolis.id, maadi.id}, owner, manager, teller, kitchen});

  data.orgs->complete_onboarding(o.id);
  seed_new_business(data, hash);
  return out;
}

}  // namespace tavro::service::seed
