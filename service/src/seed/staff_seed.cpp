// The demo business's staff: rules saved months ago (with the older version kept), eight work shifts, six
// departments (one empty), about twenty-five people of every kind with a standing pattern each; and a second, new
// business with one unpinned branch and nobody yet, for walking through the staff set-up.

#include <chrono>
#include <variant>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "app.hpp"
#include "auth/password.hpp"
#include "authz/store.hpp"
#include "branches/store.hpp"
#include "orgs/store.hpp"
#include "seed/seed.hpp"
#include "staff/rules.hpp"
#include "staff/store.hpp"
#include "tavro/core/calendar.hpp"
#include "tavro/core/pay.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service::seed {

namespace {

using nlohmann::json;

// Today's business date in Cairo. std::get throws std::bad_variant_access if either lookup returns
// its other alternative.
core::business_day cairo_today() {
  auto zone = std::get<core::time_zone>(core::find_time_zone("Africa/Cairo"));
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return std::get<core::business_day>(core::business_date(zone, core::instant{now.time_since_epoch()}));
}

// Adds n days through the epoch-day count, so a negative n goes back across month and year
// boundaries.
core::business_day plus_days(core::business_day d, std::int64_t n) {
  return core::day_from_epoch_days(core::days_since_epoch(d) + n);
}

// A UTC timestamp n whole days before now, formatted as ISO-8601 with a Z suffix. At millisecond
// precision the seconds carry a fractional part.
std::string instant_days_ago(int days) {
  auto t = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() -
                                                                  std::chrono::hours(24 * days));
  return date::format("%FT%TZ", t);
}

// One late-deduction tier covering from through to minutes late. A missing `to` is stored as JSON
// null for an open-ended top tier, as in rung(31, nullopt, "day_fraction", 0.5).
json rung(int from, std::optional<int> to, const char* kind, double value) {
  return {{"from_minutes", from}, {"to_minutes", to ? json(*to) : json(nullptr)}, {"kind", kind}, {"value", value}};
}

}  // namespace

void seed_staff(stores& data, const staff_seed_input& in) {
  auto& st = *data.staff;
  const auto& org = in.org_id;
  // at() throws if fewer than three branch ids are given. The order must be Zamalek, Heliopolis,
  // Maadi.
  const auto& zamalek = in.branch_ids.at(0);
  const auto& heliopolis = in.branch_ids.at(1);
  const auto& maadi = in.branch_ids.at(2);

  // ---- rules: a first version five months ago, the one in force since three months ago
  auto first = staff::effective_rules(json::object(), nullptr);
  first["late_deduction_tiers"] = json::array({rung(1, 30, "minutes", 30), rung(31, std::nullopt, "day_fraction", 0.5)});
  first["period_start_day"] = 26;
  st.save_rules(org, std::nullopt, first, instant_days_ago(150), in.owner_id);
  // A copy of the first version, so the version in force differs only in its four tiers and in
  // overtime_mode.
  auto now_rules = first;
  now_rules["late_deduction_tiers"] = json::array({rung(1, 15, "minutes", 15), rung(16, 30, "day_fraction", 0.25),
                                                   rung(31, 60, "day_fraction", 0.5),
                                                   rung(61, std::nullopt, "day_fraction", 1)});
  now_rules["overtime_mode"] = "approval";
  st.save_rules(org, std::nullopt, now_rules, instant_days_ago(90), in.owner_id);
  st.audit({org, std::nullopt, in.owner_id, "staff_rules", std::nullopt, "late_deduction_tiers",
            first["late_deduction_tiers"], now_rules["late_deduction_tiers"]});
  st.audit({org, std::nullopt, in.owner_id, "staff_rules", std::nullopt, "overtime_mode", "off", "approval"});
  // Maadi's branch-level rules hold just these three keys. Each key gets its own audit entry with
  // a null old value.
  json maadi_rules{{"overtime_mode", "automatic"}, {"overtime_day_multiplier", 1.5}, {"cover_pay_mode", "full_block"}};
  st.save_rules(org, maadi, maadi_rules, instant_days_ago(60), in.owner_id);
  for (const auto& [k, v] : maadi_rules.items())
    st.audit({org, maadi, in.owner_id, "staff_rules", maadi, k, nullptr, v});

  // ---- departments
  std::map<std::string, std::string> dept;
  for (const char* name : {"Kitchen", "Floor", "Bar", "Cashiers", "Management", "Delivery"}) {
    staff::department d;
    d.id = util::new_id();
    d.org_id = org;
    d.name = name;
    st.create_department(d);
    dept[name] = d.id;
  }

  // ---- work shifts
  auto shift = [&](const char* name, const char* start, const char* end, std::optional<std::string> branch) {
    staff::work_shift w;
    w.id = util::new_id();
    w.org_id = org;
    w.name = name;
    w.start_time = start;
    w.end_time = end;
    w.branch_id = std::move(branch);
    return w;
  };
  auto morning = shift("Morning", "08:00:00", "16:00:00", std::nullopt);
  morning.day_times = {{5, "10:00:00", "18:00:00"}};  // Friday opens later
  auto day = shift("Day", "09:00:00", "17:00:00", std::nullopt);
  day.break_minutes = 30;
  day.paid_break = false;
  // Evening ends at midnight and Night runs from 22:00 to 06:00, so both cross into the next day.
  auto evening = shift("Evening", "16:00:00", "00:00:00", std::nullopt);
  auto night = shift("Night", "22:00:00", "06:00:00", std::nullopt);
  night.grace_minutes = 10;
  auto brunch = shift("Weekend brunch", "10:00:00", "15:00:00", maadi);
  // Days are numbered with 5 as Friday, so this is Friday and Saturday, and Afternoon below runs
  // every day except Friday.
  brunch.valid_days = {5, 6};
  auto double_shift = shift("Double", "10:00:00", "22:00:00", zamalek);
  double_shift.ot_day_multiplier = 1.5;
  auto afternoon = shift("Afternoon", "12:00:00", "20:00:00", heliopolis);
  afternoon.valid_days = {0, 1, 2, 3, 4, 6};
  auto old_late = shift("Old late", "14:00:00", "22:00:00", std::nullopt);
  old_late.is_active = false;
  for (auto* w : {&morning, &day, &evening, &night, &brunch, &double_shift, &afternoon, &old_late}) st.create_shift(*w);

  // ---- people
  auto today = cairo_today();
  // Uses day 26 to match the period_start_day saved in the rules. period.first is where the
  // current period begins.
  auto period = core::pay_period(today, 26);
  auto since_hire = [&](int days_ago) { return core::to_string(plus_days(today, -days_ago)); };
  // Every standing assignment starts 120 days before today.
  auto pattern_start = since_hire(120);

  struct person {
    const char* name;
    const char* kind;
    std::optional<std::string> user_id;
    const char* phone;
    std::vector<std::string> branches;
    const char* dept;
    const char* title;
    std::optional<std::int64_t> salary;
    const char* pay;
    const char* gender;
    // `friday` is an optional Friday shift. Pointing it at the same shift as every_day gives that
    // person Evening on Fridays.
    const staff::work_shift* every_day;
    const staff::work_shift* friday = nullptr;
  };
  std::vector<person> people = {
      {"Karim Mansour", "linked", in.owner_id, "201001234567", {zamalek, heliopolis, maadi}, "Management", "Owner",
       std::nullopt, "cash", "m", &day},
      {"Mona Adel", "linked", in.manager_id, "201112345678", {zamalek, heliopolis}, "Management", "Branch manager",
       2200000, "bank", "f", &morning},
      {"Omar Hassan", "linked", in.teller_id, "201223456789", {zamalek}, "Cashiers", "Cashier", 850000, "wallet", "m",
       &morning},
      {"Hassan Younis", "linked", in.kitchen_id, nullptr, {heliopolis}, "Kitchen", "Line cook", 900000, "cash", "m",
       &afternoon},
      {"Ahmed Samir", "app", std::nullopt, "201001112233", {zamalek}, "Kitchen", "Head chef", 1800000, "bank", "m",
       &morning},
      {"أحمد عبد الله", "app", std::nullopt, "201001112234", {zamalek}, "Kitchen", "Cook", 950000, "cash", "m", &evening},
      {"Nour El-Din", "app", std::nullopt, "201001112235", {zamalek}, "Floor", "Waiter", 700000, "wallet", "m", &evening},
      {"سارة محمود", "app", std::nullopt, "201001112236", {zamalek}, "Floor", "Waitress", 700000, "wallet", "f", &morning,
       &morning},
      {"Youssef Kamal", "app", std::nullopt, "201001112237", {zamalek}, "Bar", "Barista", 800000, "cash", "m",
       &double_shift},
      {"Laila Fathy", "app", std::nullopt, "201001112238", {zamalek, maadi}, "Bar", "Senior barista", 1100000, "bank",
       "f", &day},
      {"محمد علي", "app", std::nullopt, "201001112239", {heliopolis}, "Kitchen", "Cook", 950000, "cash", "m", &afternoon},
      {"Hana Mostafa", "app", std::nullopt, "201001112240", {heliopolis}, "Floor", "Host", 750000, "wallet", "f",
       &morning},
      {"Mostafa Ragab", "app", std::nullopt, "201001112241", {heliopolis}, "Floor", "Waiter", 700000, "cash", "m",
       &evening},
      {"ياسمين حسن", "app", std::nullopt, "201001112242", {heliopolis, maadi}, "Cashiers", "Cashier", 850000, "wallet",
       "f", &day},
      {"Tarek Nabil", "app", std::nullopt, "201001112243", {heliopolis}, "Bar", "Barista", 800000, "cash", "m", &night},
      {"Rania Saeed", "app", std::nullopt, "201001112244", {maadi}, "Floor", "Waitress", 650000, "wallet", "f", &morning,
       &brunch},
      {"خالد إبراهيم", "app", std::nullopt, "201001112245", {maadi}, "Kitchen", "Cook", 950000, "cash", "m", &evening},
      {"Dina Farid", "app", std::nullopt, "201001112246", {maadi}, "Bar", "Barista", 800000, "bank", "f", &day},
      {"Sherif Adly", "app", std::nullopt, "201001112247", {maadi}, "Kitchen", "Kitchen porter", 650000, "cash", "m",
       &night},
      {"Amira Zaki", "app", std::nullopt, "201001112248", {zamalek}, "Floor", "Waitress", std::nullopt, "cash", "f",
       &day},  // no salary set yet
      {"Walid Hamdy", "app", std::nullopt, "201001112249", {heliopolis}, "Kitchen", "Cook", 900000, "cash", "m", &morning},
      {"Fatma Said", "app", std::nullopt, "201001112250", {zamalek}, "Cashiers", "Cashier", 850000, "wallet", "f",
       &evening},
      {"Ibrahim Fawzy", "manual", std::nullopt, nullptr, {zamalek}, "Kitchen", "Dishwasher", 650000, "cash", "m",
       &morning},
      {"منى سعيد", "manual", std::nullopt, "201001112251", {heliopolis}, "Floor", "Cleaner", 650000, "cash", "f", &day},
      {"Adel Shawky", "manual", std::nullopt, nullptr, {maadi}, "Floor", "Security", 700000, "cash", "m", &night},
  };

  // n is the person's index and drives the employee code, hire date, device, account and national
  // id. For example, n=0 gives QH-1001 hired 400 days ago, and n=24 gives QH-1025 hired 184 days
  // ago.
  int n = 0;
  for (const auto& p : people) {
    staff::employee e;
    e.id = util::new_id();
    e.org_id = org;
    e.kind = p.kind;
    e.user_id = p.user_id;
    e.name = p.name;
    if (p.phone) e.phone = p.phone;
    // App-kind people always get access, linked people only when they have a phone, and manual
    // people never.
    e.app_access = e.kind == "app" || (e.kind == "linked" && p.phone);
    // Only app-kind people at an index divisible by 3 get a device. An odd n picks the first model
    // string and an even n the second, with the date 30+n days ago.
    if (e.kind == "app" && n % 3 == 0) {
      e.device_model = n % 2 ? "Samsung Galaxy A54" : "iPhone 13";
      e.device_since = instant_days_ago(30 + n);
    }
    e.department_id = dept.at(p.dept);
    e.employee_code = "QH-" + std::to_string(1001 + n);
    e.job_title = p.title;
    e.hire_date = since_hire(400 - n * 9);
    e.base_salary_piastres = p.salary;
    e.pay_method = p.pay;
    if (e.pay_method == "bank") e.pay_account = "EG38001900050000000" + std::to_string(2630170 + n);
    // A wallet uses the person's phone, or a fixed fallback number when there is none.
    if (e.pay_method == "wallet") e.pay_account = p.phone ? p.phone : "201001112299";
    e.gender = p.gender;
    e.on_payroll = e.user_id != in.owner_id;  // the owner is rostered but not paid here
    e.branch_ids = p.branches;
    // The special cases are matched by exact name. One person is suspended, one is terminated
    // three days into the current period with app access revoked, and one is hired five days into
    // it.
    if (std::string(p.name) == "Walid Hamdy") e.employment_status = "suspended";
    if (std::string(p.name) == "Fatma Said") {  // left inside the current period
      e.employment_status = "terminated";
      e.termination_date = core::to_string(plus_days(period.first, 3));
      e.app_access = false;
    }
    if (std::string(p.name) == "Amira Zaki") e.hire_date = core::to_string(plus_days(period.first, 5));  // new
    // Only linked employees get a national id.
    if (e.kind == "linked") e.national_id = "2900101" + std::to_string(1234560 + n);
    st.create_employee(e, std::nullopt);

    // Each assignment starts on pattern_start. A nullopt day_of_week means the shift applies every
    // day.
    auto assign = [&](const staff::work_shift& w, std::optional<int> dow) {
      staff::assignment a;
      a.id = util::new_id();
      a.org_id = org;
      a.employee_id = e.id;
      a.work_shift_id = w.id;
      a.day_of_week = dow;
      a.starts_on = pattern_start;
      st.insert_assignment(a);
    };
    // This gives one assignment when there is no Friday shift, and an extra Friday assignment when
    // the Friday shift differs. When the Friday shift matches every_day, the Friday assignment is
    // Evening.
    assign(*p.every_day, std::nullopt);
    if (p.friday && p.friday != p.every_day) assign(*p.friday, 5);
    if (p.friday == p.every_day) assign(evening, 5);  // Friday evenings instead
    ++n;
  }
}

// The new business has no tax or service settings, one branch with no kind or coordinates, a
// single owner who reuses the demo password hash, and no staff data. It is marked onboarded
// anyway.
void seed_new_business(stores& data, const std::string& password_hash) {
  orgs::org o;
  o.id = util::new_id();
  o.name = "Fanous Bakery";
  o.name_ar = "مخبز فانوس";
  o.slug = "fanous-bakery";
  o.currency_code = "EGP";
  o.timezone = "Africa/Cairo";
  o.source = "self";
  data.orgs->create(o);

  branches::branch b;
  b.id = util::new_id();
  b.org_id = o.id;
  b.name = "Dokki";
  b.name_ar = "الدقي";
  b.address = "12 Tahrir Street, Dokki, Giza";
  data.branches->create(b);  // no pin yet

  users::user u;
  u.id = util::new_id();
  u.org_id = o.id;
  u.email = "new-owner@demo.test";
  u.name = "Rasha Kamel";
  u.role = "org_admin";
  u.password_hash = password_hash;
  u.phone = "201009876543";
  data.users->create(u);
  data.authz->ensure_base_assignment(u.id, o.id, u.role);
  data.orgs->complete_onboarding(o.id);
}

}  // namespace tavro::service::seed
