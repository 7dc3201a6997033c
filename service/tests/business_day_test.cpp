// The business day of a branch: the one function every family fixes days with, against the core's calendar, and the
// day start as a branch and organisation setting through the request path.

#include <gtest/gtest.h>

#include "branches/fields.hpp"
#include "calendar/business_day.hpp"
#include "orgs/fields.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;
using namespace std::chrono;

core::business_day day(const std::string& text) { return std::get<core::business_day>(core::parse_business_day(text)); }

// "2026-12-10T21:30:00Z" and back (with milliseconds, as the service stores instants).
core::instant at(const std::string& iso_utc) {
  auto seconds = std::stoi(iso_utc.substr(11, 2)) * 3600 + std::stoi(iso_utc.substr(14, 2)) * 60 + std::stoi(iso_utc.substr(17, 2));
  return core::instant(days(core::days_since_epoch(day(iso_utc.substr(0, 10)))) + std::chrono::seconds(seconds));
}
std::string iso(core::instant t) {
  auto d = floor<days>(t);
  auto s = duration_cast<std::chrono::seconds>(t - d).count();
  char clock[16];
  std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d.000Z", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return core::to_string(core::day_from_epoch_days(d.time_since_epoch().count())) + clock;
}

branches::branch cairo_branch(const std::string& starts_at) {
  branches::branch b;
  b.timezone = "Africa/Cairo";
  b.day_starts_at = b.previous_day_starts_at = starts_at;
  return b;
}

// Cairo is UTC+2 in December: local 23:30 is 21:30Z, local 01:30 is 23:30Z of the evening before.
TEST(business_day, a_night_counts_on_the_evenings_day) {
  struct row {
    const char* starts_at;
    const char* instant;
    const char* date;
  } rows[] = {
      {"03:00", "2026-12-10T21:30:00Z", "2026-12-10"},  // 23:30 Thursday
      {"03:00", "2026-12-10T23:30:00Z", "2026-12-10"},  // 01:30 Friday, still Thursday's night
      {"03:00", "2026-12-11T00:59:59Z", "2026-12-10"},  // 02:59:59
      {"03:00", "2026-12-11T01:00:00Z", "2026-12-11"},  // 03:00 opens Friday
      {"00:00", "2026-12-10T23:30:00Z", "2026-12-11"},  // at midnight, 01:30 is Friday
      {"05:59", "2026-12-11T03:58:00Z", "2026-12-10"},
  };
  for (const auto& r : rows) {
    auto d = calendar::business_day_at(cairo_branch(r.starts_at), at(r.instant));
    EXPECT_EQ(d.key(), r.date) << r.starts_at << " " << r.instant;
    EXPECT_LE(d.start, at(r.instant));
    EXPECT_GT(d.end, at(r.instant));
  }
  auto thursday = calendar::business_day_of(cairo_branch("03:00"), day("2026-12-10"));
  EXPECT_EQ(thursday.start, at("2026-12-10T01:00:00Z"));
  EXPECT_EQ(thursday.end, at("2026-12-11T01:00:00Z"));
}

// At midnight the function is exactly the core's own day, clock changes included (Cairo's spring gap at 00:00).
TEST(business_day, at_midnight_it_is_the_cores_day) {
  auto zone = std::get<core::time_zone>(core::find_time_zone("Africa/Cairo"));
  for (auto text : {"2026-12-10", "2024-04-26", "2024-10-31", "2025-04-25"}) {
    auto d = calendar::business_day_of(cairo_branch("00:00"), day(text));
    auto b = core::day_bounds(zone, day(text));
    EXPECT_EQ(d.start, b[0]) << text;
    EXPECT_EQ(d.end, b[1]) << text;
    EXPECT_EQ(calendar::business_day_at(cairo_branch("00:00"), b[0]).date, day(text));
    EXPECT_EQ(calendar::business_day_at(cairo_branch("00:00"), b[1] - milliseconds(1)).date, day(text));
  }
  branches::branch warehouse = cairo_branch("03:00");
  warehouse.kind = "warehouse";  // never sells: its day starts at midnight
  EXPECT_EQ(calendar::business_day_at(warehouse, at("2026-12-10T23:30:00Z")).key(), "2026-12-11");
}

TEST(business_day, day_starts_read_only_from_midnight_to_five_fifty_nine) {
  EXPECT_EQ(calendar::parse_day_start("00:00"), 0u);
  EXPECT_EQ(calendar::parse_day_start("03:30"), 210u);
  EXPECT_EQ(calendar::parse_day_start("05:59"), 359u);
  for (auto bad : {"06:00", "3:00", "03:60", "0300", "03:00 ", "", "٠٣:٠٠"})
    EXPECT_FALSE(calendar::parse_day_start(bad)) << bad;
  EXPECT_EQ(calendar::day_start_text(210), "03:30");
}

// A change holds from the next business day: today and every earlier day keep the bounds they were counted with, and
// the day before the change runs up to the first changed day's start, so no instant falls between two days.
TEST(business_day, a_change_applies_from_the_next_day_and_leaves_earlier_days_alone) {
  auto rule = calendar::rule_of(cairo_branch("00:00"));
  auto now = at("2026-12-10T20:00:00Z");  // 22:00 Thursday
  auto last_week = calendar::business_day_of(rule, day("2026-12-03"));
  auto changed = calendar::with_day_start(rule, 180, now);
  ASSERT_TRUE(changed.from);
  EXPECT_EQ(*changed.from, day("2026-12-11"));
  EXPECT_EQ(changed.previous, 0u);

  auto before = calendar::business_day_of(changed, day("2026-12-03"));
  EXPECT_EQ(before.start, last_week.start);
  EXPECT_EQ(before.end, last_week.end);
  auto thursday = calendar::business_day_of(changed, day("2026-12-10"));
  EXPECT_EQ(thursday.start, at("2026-12-09T22:00:00Z"));  // began at midnight
  EXPECT_EQ(thursday.end, at("2026-12-11T01:00:00Z"));    // ends when Friday starts, at 03:00
  EXPECT_EQ(calendar::business_day_at(changed, at("2026-12-10T23:30:00Z")).key(), "2026-12-10");  // 01:30
  EXPECT_EQ(calendar::business_day_at(changed, at("2026-12-11T01:00:00Z")).key(), "2026-12-11");
  EXPECT_EQ(calendar::business_day_at(changed, at("2026-12-09T22:30:00Z")).key(), "2026-12-10");  // 00:30 Thu
  EXPECT_EQ(calendar::business_day_at(changed, at("2026-12-09T21:59:00Z")).key(), "2026-12-09");

  // Taken back the same day: nothing changes after all.
  auto undone = calendar::with_day_start(changed, 0, now);
  EXPECT_FALSE(undone.from);
  EXPECT_EQ(calendar::business_day_of(undone, day("2026-12-10")).end, at("2026-12-10T22:00:00Z"));
  // Setting the value in force is no change.
  EXPECT_EQ(calendar::with_day_start(rule, 0, now).from, std::nullopt);
}

struct business_day_routes : ::testing::Test {
  testing::world w;
  std::string owner = w.token_for("owner@demo.test");

  // Moves the service's clock (and signs in again at that time).
  void set_clock(const std::string& iso_utc) {
    w.clock = sys_time<milliseconds>(at(iso_utc));
    owner = w.token_for("owner@demo.test");
  }
  json patch_branch(const json& body, unsigned expect = 200) {
    auto r = w.call(method::patch, "/api/branches/" + w.demo.home_branch_id, owner, body.dump());
    EXPECT_EQ(r.status, expect) << r.body;
    return body_of(r);
  }
};

// The evening's orders, the till that took them and the day's report range all meet on one business day; moving the
// setting afterwards does not move last week's days.
TEST_F(business_day_routes, orders_tills_and_report_ranges_agree_and_a_change_keeps_last_weeks_days) {
  set_clock("2026-12-09T10:00:00Z");  // Wednesday morning
  auto set = patch_branch({{"day_starts_at", "03:00"}});
  EXPECT_EQ(set["day_starts_at"], "03:00");
  EXPECT_EQ(set["day_starts_from"], "2026-12-10");
  EXPECT_EQ(set["previous_day_starts_at"], "00:00");

  auto branch = *w.data.branches->find(w.demo.home_branch_id);
  auto c = w.pool->acquire();
  auto put_order = [&](const char* id, const char* created_at) {
    c->prepare("INSERT INTO orders (id, org_id, branch_id, status, total, created_at) VALUES (?, ?, ?, 'paid', 5000, ?)")
        .bind_all(std::string(id), w.demo.org_id, branch.id, std::string(created_at))
        .run();
  };
  put_order("evening", "2026-12-10T21:30:00.000Z");  // 23:30 Thursday
  put_order("late", "2026-12-10T23:30:00.000Z");     // 01:30 Friday morning
  put_order("friday", "2026-12-11T08:00:00.000Z");
  c->prepare("INSERT INTO tills (id, org_id, branch_id, status, opened_at, closed_at) VALUES ('t', ?, ?, 'closed', ?, ?)")
      .bind_all(w.demo.org_id, branch.id, std::string("2026-12-10T16:00:00.000Z"), std::string("2026-12-11T00:45:00.000Z"))
      .run();

  auto thursday = calendar::business_day_at(branch, at("2026-12-10T21:30:00Z"));
  EXPECT_EQ(calendar::business_day_at(branch, at("2026-12-10T23:30:00Z")).date, thursday.date);
  EXPECT_EQ(calendar::business_day_at(branch, at("2026-12-10T16:00:00Z")).date, thursday.date);  // till opened
  EXPECT_EQ(calendar::business_day_at(branch, at("2026-12-11T00:45:00Z")).date, thursday.date);  // and closed

  // The day's figures over the day's range: both night orders, not Friday's.
  auto figures = [&](const calendar::business_day& d) {
    auto s = c->prepare("SELECT COUNT(*), SUM(total) FROM orders WHERE branch_id = ? AND created_at >= ? AND created_at < ?");
    s.bind_all(branch.id, iso(d.start), iso(d.end));
    EXPECT_TRUE(s.step());
    return std::pair{s.int64(0), s.int64(1)};
  };
  EXPECT_EQ(figures(thursday), (std::pair<std::int64_t, std::int64_t>{2, 10000}));

  // A week later the start moves to 05:00: the week before keeps its bounds and its figures.
  auto before = calendar::business_day_of(branch, thursday.date);
  set_clock("2026-12-17T10:00:00Z");
  auto moved = patch_branch({{"day_starts_at", "05:00"}});
  EXPECT_EQ(moved["day_starts_from"], "2026-12-18");
  EXPECT_EQ(moved["previous_day_starts_at"], "03:00");
  auto after = calendar::business_day_of(*w.data.branches->find(branch.id), thursday.date);
  EXPECT_EQ(after.start, before.start);
  EXPECT_EQ(after.end, before.end);
  EXPECT_EQ(figures(after), (std::pair<std::int64_t, std::int64_t>{2, 10000}));
}

TEST_F(business_day_routes, the_setting_is_checked_and_new_branches_take_the_organisations_default) {
  for (auto bad : {json("06:00"), json("3:00"), json(""), json(nullptr), json(300)}) {
    auto r = w.call(method::patch, "/api/branches/" + w.demo.home_branch_id, owner, json{{"day_starts_at", bad}}.dump());
    EXPECT_EQ(r.status, 422u) << bad.dump() << " " << r.body;
  }
  EXPECT_EQ(w.data.branches->find(w.demo.home_branch_id)->day_starts_at, "00:00");

  auto org = w.call(method::patch, "/api/orgs/" + w.demo.org_id, owner, R"({"day_starts_at":"02:30","version":1})");
  ASSERT_EQ(org.status, 200u) << org.body;
  EXPECT_EQ(body_of(org)["day_starts_at"], "02:30");
  EXPECT_EQ(body_of(org)["version"], 2);
  EXPECT_EQ(w.call(method::patch, "/api/orgs/" + w.demo.org_id, owner, R"({"timezone":"Mars/Olympus"})").status, 422u);
  // Settings the business's own screens do not change here are left as they are.
  EXPECT_EQ(w.call(method::patch, "/api/orgs/" + w.demo.org_id, owner, R"({"currency_code":"USD","slug":"x"})").status,
            200u);
  auto stored = *w.data.orgs->find(w.demo.org_id);
  EXPECT_EQ(stored.currency_code, "EGP");
  EXPECT_NE(stored.slug, "x");

  auto made = w.call(method::post, "/api/branches", owner,
                     json{{"org_id", w.demo.org_id}, {"name", "Dokki"}, {"timezone", "Africa/Cairo"}}.dump());
  ASSERT_EQ(made.status, 201u) << made.body;
  EXPECT_EQ(body_of(made)["day_starts_at"], "02:30");
  EXPECT_EQ(body_of(made)["day_starts_from"], nullptr);
  auto own = w.call(method::post, "/api/branches", owner,
                    json{{"org_id", w.demo.org_id}, {"name", "Zayed"}, {"timezone", "Africa/Cairo"},
                         {"day_starts_at", "04:00"}}.dump());
  EXPECT_EQ(body_of(own)["day_starts_at"], "04:00");
}

}  // namespace
}  // namespace tavro::service
