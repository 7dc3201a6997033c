// The staff records through the request path: the rules' ranges, steps, ladder and branch overrides; the standing
// pattern's one-write replacement and its dates; and what an employee write keeps, signs out and repeats.

#include <gtest/gtest.h>

#include "authz/store.hpp"
#include "staff/rules.hpp"
#include "staff/store.hpp"
#include "support.hpp"
#include "tavro/core/calendar.hpp"

namespace tavro::service::testing {
namespace {

using nlohmann::json;

// Shares one world across the suite with no per-test SetUp. Saved rules, overrides, the clock and
// the manager's pay denial therefore persist from test to test.
class staff_test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { w = new world(); }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  static world* w;

  // A token is fetched for the demo account on every call, never cached by the fixture.
  static std::string owner() { return w->token_for("owner@demo.test"); }
  static std::string manager() { return w->token_for("manager@demo.test"); }
  static std::string new_owner() { return w->token_for("new-owner@demo.test"); }

  // Serialises the body. Extra headers such as Idempotency-Key are passed through unchanged.
  static http::response send(http::method m, const std::string& target, const std::string& token, const json& body,
                             std::vector<std::pair<std::string, std::string>> headers = {}) {
    return w->call(m, target, token, body.dump(), std::move(headers));
  }
  static json employees(const std::string& token) { return body_of(w->get("/api/staff/employees", token)); }
  // Returns the first row whose name matches. Otherwise it records a failure and returns null
  // JSON, so the test keeps going and reports its later checks.
  static json find_by_name(const json& rows, const std::string& name) {
    for (const auto& e : rows)
      if (e["name"] == name) return e;
    ADD_FAILURE() << "no " << name;
    return {};
  }
  // Searches only the demo org's branches and returns an empty string when none has the name.
  static std::string branch_named(const std::string& name) {
    branches::list_query q;
    q.org_id = w->demo.org_id;
    for (const auto& b : w->data.branches->list(q))
      if (b.name == name) return b.id;
    return {};
  }
};
world* staff_test::w = nullptr;

// ---- rules ----------------------------------------------------------------------------------------------------

TEST_F(staff_test, a_business_that_never_saved_reads_every_rule_at_the_shared_default_and_a_suggested_ladder) {
  // The new owner's business has never saved rules, so every value comes from the fallbacks in
  // staff::rule_table().
  auto r = w->get("/api/staff/attendance/settings", new_owner());
  ASSERT_EQ(r.status, 200u) << r.body;
  auto b = body_of(r);
  for (const auto& rule : staff::rule_table()) EXPECT_EQ(b[rule.name], rule.fallback) << rule.name;
  EXPECT_EQ(b["working_days_per_month"], 30);  // one default everywhere
  // No save yet means no stamp, and a suggested late ladder is offered.
  EXPECT_TRUE(b["rules_saved_at"].is_null());
  EXPECT_EQ(b["suggested_tiers"], staff::suggested_tiers());
}

TEST_F(staff_test, each_rule_is_refused_past_its_bounds_and_steps_with_the_range_in_vars) {
  struct row {
    const char* rule;
    json ok;
    json bad;
    bool min_inclusive;
  };
  // Each row pairs a value that must save with one that must be refused. min_inclusive is whether
  // the lower bound itself is allowed. For example, working_days_per_month refuses 0 and accepts
  // 0.5, so its minimum is exclusive. It also accepts 26.5 but refuses 26.3, a step check.
  const row rows[] = {
      {"absence_deduction_days", 0, -0.25, true},
      {"absence_deduction_days", 1.75, 1.3, true},  // off the 0.25 step
      {"working_days_per_month", 0.5, 0, false},
      {"working_days_per_month", 26.5, 26.3, false},
      {"auto_checkout_buffer_minutes", 0, 10, true},
      {"overtime_day_multiplier", 1, 0.95, true},
      {"holiday_multiplier", 2.25, 2.1, true},
      {"advance_cap_percent", 100, 105, true},
      {"period_start_day", 28, 29, true},
      {"period_start_day", 1, 0, true},
      {"limit_day_hours", 168, 168.5, false},
      {"limit_week_hours", 1, 0, false},
      {"orders_per_staff", 1, 0, true},
  };
  // Every accepted value is actually saved for the demo business, so later tests see these rule
  // values.
  for (const auto& c : rows) {
    auto ok = send(http::method::put, "/api/staff/attendance/settings", owner(), {{c.rule, c.ok}});
    EXPECT_EQ(ok.status, 200u) << c.rule << " " << c.ok << ": " << ok.body;
    auto bad = send(http::method::put, "/api/staff/attendance/settings", owner(), {{c.rule, c.bad}});
    // Every refusal names its field and carries a max.
    ASSERT_EQ(bad.status, 422u) << c.rule << " " << c.bad;
    auto e = body_of(bad);
    EXPECT_EQ(e["code"], "SETTING_OUT_OF_RANGE") << c.rule;
    EXPECT_EQ(e["vars"]["field"], c.rule);
    EXPECT_EQ(e["vars"]["min_inclusive"], c.min_inclusive) << c.rule;
    EXPECT_TRUE(e["vars"].contains("max")) << c.rule;
  }
  // A choice rule that gets an unknown word lists its allowed values in vars.
  auto choice = send(http::method::put, "/api/staff/attendance/settings", owner(), {{"overtime_mode", "sometimes"}});
  EXPECT_EQ(body_of(choice)["vars"]["allowed"], json({"off", "automatic", "approval"}));
}

TEST_F(staff_test, a_ladder_is_checked_in_order_of_its_start_and_kept_as_sent) {
  auto tier = [](int from, json to, const char* kind, double v) {
    return json{{"from_minutes", from}, {"to_minutes", to}, {"kind", kind}, {"value", v}};
  };
  // The rungs are sent out of order. Checking sorts them by from_minutes, giving 1–15, 16–30 and
  // 31 onward, and these do not overlap.
  json good = json::array({tier(31, nullptr, "day_fraction", 0.5), tier(1, 15, "piastres", 0),
                           tier(16, 30, "minutes", 15)});
  auto ok = send(http::method::put, "/api/staff/attendance/settings", owner(), {{"late_deduction_tiers", good}});
  ASSERT_EQ(ok.status, 200u) << ok.body;
  // The reply keeps the sent order, so index 0 is still the rung that starts at 31.
  EXPECT_EQ(body_of(ok)["late_deduction_tiers"][0]["from_minutes"], 31);  // saved in the order shown

  auto overlapping = good;
  // The rung 30–40 shares minute 30 with 16–30, so both ends are inclusive, and the clashing
  // minute comes back in vars.minutes.
  overlapping.push_back(tier(30, 40, "minutes", 5));
  auto r = send(http::method::put, "/api/staff/attendance/settings", owner(), {{"late_deduction_tiers", overlapping}});
  ASSERT_EQ(r.status, 422u);
  EXPECT_EQ(body_of(r)["vars"]["minutes"], 30);
  // An open-ended rung that is not last overlaps the one after it.
  json open_first = json::array({tier(1, nullptr, "minutes", 5), tier(20, 30, "minutes", 10)});
  EXPECT_EQ(send(http::method::put, "/api/staff/attendance/settings", owner(), {{"late_deduction_tiers", open_first}}).status,
            422u);
  // A rung may not start below zero.
  json negative = json::array({tier(-5, 10, "minutes", 5)});
  EXPECT_EQ(send(http::method::put, "/api/staff/attendance/settings", owner(), {{"late_deduction_tiers", negative}}).status,
            422u);
}

TEST_F(staff_test, a_branch_sets_only_its_own_rules_and_inherit_sends_them_back) {
  auto zamalek = branch_named("Zamalek");
  // A branch save sets only the rules it names, and the reply lists those as overridden.
  auto r = send(http::method::put, "/api/staff/attendance/settings", owner(),
                {{"branch_id", zamalek}, {"holiday_multiplier", 3}, {"cover_pay_mode", "full_block"}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(body_of(r)["overridden"], json({"holiday_multiplier", "cover_pay_mode"}));

  // period_start_day is refused at branch level, so this rule belongs to the business only.
  auto only_business = send(http::method::put, "/api/staff/attendance/settings", owner(),
                            {{"branch_id", zamalek}, {"period_start_day", 5}});
  EXPECT_EQ(only_business.status, 422u);

  // inherit removes the named override, leaving the other in place. The branch then reads the
  // business value.
  r = send(http::method::put, "/api/staff/attendance/settings", owner(),
           {{"branch_id", zamalek}, {"inherit", {"holiday_multiplier"}}});
  ASSERT_EQ(r.status, 200u) << r.body;
  auto b = body_of(r);
  EXPECT_EQ(b["overridden"], json({"cover_pay_mode"}));
  auto business = body_of(w->get("/api/staff/attendance/settings", owner()));
  EXPECT_EQ(b["holiday_multiplier"], business["holiday_multiplier"]);

  // Deleting the branch's settings drops every override at once.
  EXPECT_EQ(w->call(http::method::del, "/api/staff/attendance/settings/branches/" + zamalek, owner()).status, 204u);
  b = body_of(w->get("/api/staff/attendance/settings?branch_id=" + zamalek, owner()));
  EXPECT_EQ(b["overridden"], json::array());
  // A manager reads the rules but may not change them.
  EXPECT_EQ(w->get("/api/staff/attendance/settings?branch_id=" + zamalek, manager()).status, 200u);
  // Reading is allowed for the manager, but saving is 403.
  EXPECT_EQ(send(http::method::put, "/api/staff/attendance/settings", manager(),
                 {{"branch_id", zamalek}, {"holiday_multiplier", 3}}).status,
            403u);
}

TEST_F(staff_test, the_first_save_stamps_the_rules_and_each_save_is_a_version_in_force_from_then) {
  auto org = body_of(w->get("/api/auth/me", new_owner()))["org_id"].get<std::string>();
  // The clock is set to wall time here because this fixture has no SetUp and an earlier test may
  // have moved it.
  w->clock = std::chrono::system_clock::now();
  auto r = send(http::method::put, "/api/staff/attendance/settings", new_owner(), {{"working_days_per_month", 26}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_FALSE(body_of(r)["rules_saved_at"].is_null());
  // Once a save exists, no ladder is suggested.
  EXPECT_TRUE(body_of(r)["suggested_tiers"].is_null());
  auto first_at = body_of(r)["rules_saved_at"].get<std::string>();

  // The second save comes a day later, so each version has its own moment in force.
  w->clock += std::chrono::hours(24);
  r = send(http::method::put, "/api/staff/attendance/settings", new_owner(), {{"working_days_per_month", 28}});
  ASSERT_EQ(r.status, 200u);
  EXPECT_EQ(body_of(r)["rules_saved_at"], first_at);  // the stamp is the first save's
  // Asking for the rules at the first save's moment returns that version, with 26 days, not the
  // later 28.
  auto then = w->data.staff->rules_at(org, std::nullopt, first_at);
  ASSERT_TRUE(then);
  EXPECT_EQ((*then)["working_days_per_month"], 26);
  // The clock goes back to wall time for the tests that follow.
  w->clock = std::chrono::system_clock::now();
}

// ---- the standing pattern -------------------------------------------------------------------------------------

TEST_F(staff_test, a_pick_that_does_not_run_that_weekday_is_refused_and_the_cell_keeps_its_shift) {
  // Looks up shift ids by name from the owner's list, which holds shifts of every branch.
  auto shifts = body_of(w->get("/api/staff/work-shifts", owner()));
  std::string brunch, day;
  for (const auto& s : shifts) {
    if (s["name"] == "Weekend brunch") brunch = s["id"];
    if (s["name"] == "Day") day = s["id"];
  }
  auto rania = find_by_name(employees(owner()), "Rania Saeed");  // Maadi, Friday brunch
  // Re-reads the whole pattern on each call and returns this employee's shift for one weekday, or
  // nullopt when the cell is empty.
  auto cell = [&](int dow) -> std::optional<std::string> {
    for (const auto& a : body_of(w->get("/api/staff/schedules", owner())))
      if (a["employee_id"] == rania["id"] && a["day_of_week"] == dow) return a["work_shift_id"].get<std::string>();
    return std::nullopt;
  };
  // Weekday 5 is the Friday brunch cell in the demo data.
  ASSERT_EQ(cell(5), brunch);
  // The brunch does not run on weekday 1, so the pick is refused and no cell is created for that
  // day.
  auto r = send(http::method::post, "/api/staff/schedules", owner(),
                {{"employee_id", rania["id"]}, {"work_shift_id", brunch}, {"day_of_week", 1}});
  EXPECT_EQ(body_of(r)["code"], "SHIFT_NOT_ON_DAY");
  EXPECT_EQ(cell(1), std::nullopt);

  // Replacing the Friday cell ends the old assignment and starts the new one in one write.
  r = send(http::method::post, "/api/staff/schedules", owner(),
           {{"employee_id", rania["id"]}, {"work_shift_id", day}, {"day_of_week", 5}});
  ASSERT_EQ(r.status, 201u) << r.body;
  EXPECT_EQ(cell(5), day);
  // Last week still reads the brunch.
  auto week_ago = tavro::core::to_string(tavro::core::day_from_epoch_days(
      tavro::core::days_since_epoch(std::get<tavro::core::business_day>(tavro::core::parse_business_day(body_of(r)["starts_on"].get<std::string>()))) - 7));
  bool brunch_last_week = false;
  // The old brunch assignment is still found on that day, so a replacement closes the old
  // assignment with an end date rather than deleting it.
  for (const auto& a : w->data.staff->assignments_on(w->demo.org_id, week_ago))
    brunch_last_week = brunch_last_week || (a.employee_id == rania["id"] && a.work_shift_id == brunch);
  EXPECT_TRUE(brunch_last_week);

  // A shift of another branch is refused for someone who does not work there.
  std::string afternoon;  // Heliopolis
  for (const auto& s : shifts)
    if (s["name"] == "Afternoon") afternoon = s["id"];
  // The employee works only at Maadi, so a Heliopolis shift is refused even on a day it runs.
  r = send(http::method::post, "/api/staff/schedules", owner(),
           {{"employee_id", rania["id"]}, {"work_shift_id", afternoon}, {"day_of_week", 1}});
  EXPECT_EQ(body_of(r)["code"], "EMPLOYEE_NOT_AT_BRANCH");
}

TEST_F(staff_test, a_shift_on_the_pattern_cannot_be_deleted_or_lose_the_days_people_work) {
  std::string brunch_id;
  // Finds the Afternoon shift, which the demo pattern uses, so deleting it is refused.
  for (const auto& s : body_of(w->get("/api/staff/work-shifts", owner())))
    if (s["name"] == "Afternoon") brunch_id = s["id"];
  EXPECT_EQ(body_of(w->call(http::method::del, "/api/staff/work-shifts/" + brunch_id, owner()))["code"], "SHIFT_IN_USE");
  // A shift 12 hours long is still created, with a warning flag. Times with seconds are accepted
  // too.
  auto made = send(http::method::post, "/api/staff/work-shifts", owner(),
                   {{"name", "Long"}, {"start_time", "08:00:00"}, {"end_time", "20:00:00"}, {"branch_id", nullptr}});
  ASSERT_EQ(made.status, 201u) << made.body;
  EXPECT_TRUE(body_of(made)["over_presence_cap"]);
  // An end earlier than the start is read as an overnight shift, not an error.
  auto overnight = send(http::method::post, "/api/staff/work-shifts", owner(),
                        {{"name", "Late"}, {"start_time", "16:00"}, {"end_time", "00:00"}});
  EXPECT_TRUE(body_of(overnight)["crosses_midnight"]);
  // An equal start and end gives no length, so the shift is refused.
  auto same = send(http::method::post, "/api/staff/work-shifts", owner(),
                   {{"name", "Nothing"}, {"start_time", "09:00"}, {"end_time", "09:00"}});
  EXPECT_EQ(body_of(same)["code"], "SHIFT_SETTING_INVALID");
  // Day 5 is not among the valid days 0 and 1, so its own times are refused.
  auto off_day = send(http::method::post, "/api/staff/work-shifts", owner(),
                      {{"name", "Weekdays"}, {"start_time", "09:00"}, {"end_time", "17:00"}, {"valid_days", {0, 1}},
                       {"day_times", {{{"day_of_week", 5}, {"start_time", "10:00"}, {"end_time", "18:00"}}}}});
  EXPECT_EQ(body_of(off_day)["code"], "SHIFT_DAY_TIMES_OFF_DAY");
  // A manager may not make a shift for every branch, but may for their own.
  auto mgr = send(http::method::post, "/api/staff/work-shifts", manager(),
                  {{"name", "Mine"}, {"start_time", "09:00"}, {"end_time", "17:00"}});
  EXPECT_EQ(mgr.status, 403u);
  mgr = send(http::method::post, "/api/staff/work-shifts", manager(),
             {{"name", "Mine"}, {"start_time", "09:00"}, {"end_time", "17:00"}, {"branch_id", branch_named("Zamalek")}});
  EXPECT_EQ(mgr.status, 201u) << mgr.body;
}

// ---- employees ------------------------------------------------------------------------------------------------

TEST_F(staff_test, a_save_by_someone_who_cannot_see_pay_keeps_the_salary) {
  auto manager_id = w->user("manager@demo.test").id;
  // Denies hr.payroll.read to the manager for the whole business. The epoch is bumped right after,
  // and the next list already hides pay. The override is never removed, so it stays for the rest
  // of the suite.
  authz::override_row deny{manager_id, "hr.payroll.read", std::nullopt, "deny", std::nullopt, std::nullopt, std::nullopt, ""};
  w->data.authz->set_override(w->demo.org_id, deny);
  w->data.authz->bump_epoch(w->demo.org_id);
  auto ahmed = find_by_name(employees(manager()), "Ahmed Samir");
  // Pay is hidden as null, while salary_set still shows that one exists.
  EXPECT_TRUE(ahmed["base_salary_piastres"].is_null());
  EXPECT_TRUE(ahmed["salary_set"]);
  ahmed["job_title"] = "Executive chef";
  // The save omits base_salary_piastres, and the owner's view afterwards still shows 1800000.
  // Leaving a hidden field out keeps its value rather than clearing it.
  auto r = send(http::method::put, "/api/staff/employees/" + ahmed["id"].get<std::string>(), manager(),
                {{"name", ahmed["name"]}, {"job_title", "Executive chef"}, {"branch_ids", ahmed["branch_ids"]}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(find_by_name(employees(owner()), "Ahmed Samir")["base_salary_piastres"], 1800000);
  // Sending a salary without the right to edit pay is refused.
  r = send(http::method::put, "/api/staff/employees/" + ahmed["id"].get<std::string>(), manager(),
           {{"base_salary_piastres", 100}});
  EXPECT_EQ(body_of(r)["code"], "OWNER_ONLY");
}

TEST_F(staff_test, a_new_number_signs_the_phone_out_and_the_same_number_typed_differently_does_not) {
  json signed_in;
  // Takes the last employee whose phone is signed in, shown by a device_model.
  for (const auto& e : employees(owner()))
    if (!e["device_model"].is_null()) signed_in = e;
  ASSERT_FALSE(signed_in.is_null());
  auto id = signed_in["id"].get<std::string>();
  auto phone = signed_in["phone"].get<std::string>();  // 2010…
  // For a stored 2010… number this gives 010…, the same line written another way.
  auto typed = "0" + phone.substr(2);                   // the national form of the same number
  auto r = send(http::method::put, "/api/staff/employees/" + id, owner(), {{"phone", typed}});
  ASSERT_EQ(r.status, 200u) << r.body;
  // The number is stored unchanged and the device stays signed in, because nothing really changed.
  EXPECT_EQ(body_of(r)["phone"], phone);
  EXPECT_FALSE(body_of(r)["device_model"].is_null());
  // Spaces and "+" are stripped before storing. A truly new number signs the device out.
  r = send(http::method::put, "/api/staff/employees/" + id, owner(), {{"phone", "+20 155 000 1122"}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(body_of(r)["phone"], "201550001122");
  EXPECT_TRUE(body_of(r)["device_model"].is_null());
  // Another person's number is taken.
  auto other = find_by_name(employees(owner()), "Hana Mostafa");
  r = send(http::method::put, "/api/staff/employees/" + id, owner(), {{"phone", other["phone"]}});
  EXPECT_EQ(body_of(r)["code"], "PHONE_TAKEN");
}

TEST_F(staff_test, a_retried_create_answers_the_person_the_first_one_made) {
  json row{{"name", "Import Row"}, {"phone", "01001119999"}, {"branch_ids", {branch_named("Zamalek")}},
           {"base_salary_piastres", 1200000}};
  // The same Idempotency-Key on a repeat returns 200 and the first person's id instead of creating
  // a second person.
  auto first = send(http::method::post, "/api/staff/employees", owner(), row, {{"Idempotency-Key", "import-row-7"}});
  ASSERT_EQ(first.status, 201u) << first.body;
  auto again = send(http::method::post, "/api/staff/employees", owner(), row, {{"Idempotency-Key", "import-row-7"}});
  ASSERT_EQ(again.status, 200u) << again.body;
  EXPECT_EQ(body_of(again)["id"], body_of(first)["id"]);
  EXPECT_TRUE(body_of(first)["app_access"]);
  // Without a key the same number is a second person and is refused.
  EXPECT_EQ(body_of(send(http::method::post, "/api/staff/employees", owner(), row))["code"], "PHONE_TAKEN");
}

TEST_F(staff_test, make_employee_links_an_account_once_and_ending_employment_keeps_the_record) {
  // Exactly one account in the demo business is linkable, a waiter.
  auto linkable = body_of(w->get("/api/staff/employees/linkable", owner()));
  ASSERT_EQ(linkable.size(), 1u);
  EXPECT_EQ(linkable[0]["role"], "waiter");
  json body{{"kind", "linked"}, {"user_id", linkable[0]["user_id"]}, {"branch_ids", {branch_named("Zamalek")}}};
  // Linking carries the account's role onto the employee.
  auto r = send(http::method::post, "/api/staff/employees", owner(), body);
  ASSERT_EQ(r.status, 201u) << r.body;
  EXPECT_EQ(body_of(r)["role"], "waiter");
  // Linking the same account again is refused.
  EXPECT_EQ(body_of(send(http::method::post, "/api/staff/employees", owner(), body))["code"], "ALREADY_EMPLOYEE");
  auto id = body_of(r)["id"].get<std::string>();
  EXPECT_EQ(w->data.staff->employee_of_user(linkable[0]["user_id"])->id, id);

  // Deleting ends employment rather than removing the record, so the person is still listed, as
  // terminated and with a date.
  EXPECT_EQ(w->call(http::method::del, "/api/staff/employees/" + id, owner()).status, 204u);
  auto ended = find_by_name(employees(owner()), body_of(r)["name"]);
  EXPECT_EQ(ended["employment_status"], "terminated");
  EXPECT_FALSE(ended["termination_date"].is_null());
}

TEST_F(staff_test, lists_keep_to_the_callers_branches_and_a_person_elsewhere_is_not_found) {
  // The manager works at Zamalek and Heliopolis; Rania works at Maadi only.
  auto seen = employees(manager());
  // The manager's list leaves out anyone who works only at Maadi.
  for (const auto& e : seen) EXPECT_NE(e["name"], "Rania Saeed");
  auto rania = find_by_name(employees(owner()), "Rania Saeed");
  // A person outside the caller's branches answers 404, not 403, so the caller cannot tell whether
  // that person exists.
  auto r = send(http::method::put, "/api/staff/employees/" + rania["id"].get<std::string>(), manager(), {{"name", "X"}});
  EXPECT_EQ(r.status, 404u);
  // Someone at Zamalek and Maadi is seen, but not changed without rights at Maadi.
  auto laila = find_by_name(seen, "Laila Fathy");
  // A person the manager can see, but who also works at Maadi, may not be changed by the manager,
  // who has no rights there.
  r = send(http::method::put, "/api/staff/employees/" + laila["id"].get<std::string>(), manager(), {{"name", "X"}});
  EXPECT_EQ(r.status, 403u);
  // A department with staff stays.
  for (const auto& d : body_of(w->get("/api/staff/departments", owner())))
    if (d["name"] == "Kitchen")
      EXPECT_EQ(body_of(w->call(http::method::del, "/api/staff/departments/" + d["id"].get<std::string>(), owner()))["code"],
                "DEPARTMENT_IN_USE");
}

}  // namespace
}  // namespace tavro::service::testing
