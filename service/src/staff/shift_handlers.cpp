// Work shifts and the standing pattern: GET, POST /staff/work-shifts, PATCH, DELETE /staff/work-shifts/{id},
// GET, POST /staff/schedules and DELETE /staff/schedules/{id}. A shift of one branch is checked at that branch; a
// shift of every branch needs the right at every branch. Pattern changes are dated: a change ends the cell's old
// assignment yesterday and starts the new one today, in one write, so weeks already worked keep their pattern.

#include <algorithm>
#include <set>

#include "branches/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "record/record.hpp"
#include "resource.hpp"
#include "staff/common.hpp"
#include "staff/fields.hpp"
#include "staff/rules.hpp"
#include "staff/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using staff::work_shift;
using namespace staff;

// Indexed by weekday number, 0 for Sunday, which matches the 0 to 6 range the checks below
// enforce. It names the days in the SHIFT_DAYS_IN_USE conflict.
constexpr const char* day_names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Every shift validation failure leaves here as a 422 that carries the given code and vars.
[[noreturn]] void shift_invalid(const std::string& code, const std::string& message, json vars = json::object()) {
  throw http::api_error(422, code, message, std::move(vars));
}

// "HH:MM" or "HH:MM:SS" → minutes after midnight; none when not a time of day.
std::optional<int> minutes_of(const std::string& t) {
  // Only the two exact lengths pass. "07:30" gives 450. In "07:30:15" the seconds must be digits
  // but are ignored. "24:00" and "07:60" are refused by the range check.
  if (t.size() != 5 && t.size() != 8) return std::nullopt;
  auto d = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  if (!d(0) || !d(1) || t[2] != ':' || !d(3) || !d(4) || (t.size() == 8 && (t[5] != ':' || !d(6) || !d(7))))
    return std::nullopt;
  int h = (t[0] - '0') * 10 + (t[1] - '0');
  int m = (t[3] - '0') * 10 + (t[4] - '0');
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

// Refuses a bad time with a 422 naming the field. Otherwise the result always ends in ":00":
// "07:30" and "07:30:45" both become "07:30:00".
std::string normal_time(const std::string& t, const char* field) {
  if (!minutes_of(t)) shift_invalid("SHIFT_SETTING_INVALID", std::string(field) + " must be a time of day", {{"field", field}});
  return t.substr(0, 5) + ":00";
}

// Minutes from start to end; an end before the start runs past midnight.
int span_minutes(const std::string& start, const std::string& end) {
  // Callers pass times that are already validated, since the optionals are dereferenced. For
  // example, 22:00 to 06:00 gives 360 + 1440 - 1320 = 480. Equal times would give 1440, but
  // check_shift refuses them.
  int s = *minutes_of(start), e = *minutes_of(end);
  return e > s ? e - s : e + 1440 - s;
}

// Uses the shift's default times only, not any per-day times.
bool crosses_midnight(const work_shift& w) { return *minutes_of(w.end_time) < *minutes_of(w.start_time); }

// The longest running day of the shift, its own times included.
int longest_day(const work_shift& w) {
  // A day with its own entry in day_times uses those times, and any other valid day uses the
  // default times. For example, a default of 09:00 to 17:00 (480) with Friday at 08:00 to 20:00
  // (720) gives 720.
  int longest = 0;
  for (int d : w.valid_days) {
    auto own = std::find_if(w.day_times.begin(), w.day_times.end(), [&](const day_time& t) { return t.day_of_week == d; });
    longest = std::max(longest, own == w.day_times.end() ? span_minutes(w.start_time, w.end_time)
                                                          : span_minutes(own->start_time, own->end_time));
  }
  return longest;
}

// The presence limits, in minutes, of the branches the shift can run at.
std::vector<double> presence_limits(request_context& ctx, const work_shift& w) {
  // A one-branch shift is measured against that branch alone. A shift for every branch is measured
  // against each of the organisation's branches. Each branch's own rules are laid over the
  // business's.
  auto business = ctx.svc.data.staff->rules(w.org_id, std::nullopt);
  std::vector<std::string> where;
  if (w.branch_id) where.push_back(*w.branch_id);
  else where = org_branch_ids(ctx, w.org_id);
  std::vector<double> out;
  // With no branches at all, the business's own limit is the only figure. Hours are turned into
  // minutes.
  if (where.empty()) out.push_back(effective_rules(business.rules, nullptr)["limit_presence_hours"].get<double>() * 60);
  for (const auto& b : where) {
    auto own = ctx.svc.data.staff->rules(w.org_id, b);
    out.push_back(effective_rules(business.rules, &own.rules)["limit_presence_hours"].get<double>() * 60);
  }
  return out;
}

// over_presence_cap is true when the longest day exceeds any one limit. With a 12-hour limit (720
// minutes), a 13-hour day (780) sets it even if other branches allow more.
json shift_json(request_context& ctx, const work_shift& w) {
  auto out = record::to_json(w);
  out["valid_days"] = w.valid_days;
  json days = json::array();
  for (const auto& d : w.day_times)
    days.push_back({{"day_of_week", d.day_of_week}, {"start_time", d.start_time}, {"end_time", d.end_time}});
  out["day_times"] = days;
  out["crosses_midnight"] = crosses_midnight(w);
  auto longest = longest_day(w);
  auto limits = presence_limits(ctx, w);
  out["over_presence_cap"] = std::any_of(limits.begin(), limits.end(), [&](double cap) { return longest > cap; });
  return out;
}

// Replaces only the lists that are present in the body, so a PATCH without them keeps the stored
// ones.
void read_lists(const json& body, work_shift& w) {
  if (auto it = body.find("valid_days"); it != body.end()) {
    if (!it->is_array()) shift_invalid("SHIFT_DAYS_REQUIRED", "valid_days must be a list of weekdays");
    std::vector<int> days;
    for (const auto& d : *it) {
      if (!d.is_number_integer() || d.get<int>() < 0 || d.get<int>() > 6)
        shift_invalid("DAY_OF_WEEK_INVALID", "weekdays are 0 (Sunday) to 6", {{"field", "valid_days"}});
      // Repeats are dropped, and the sort that follows orders the days: [3, 1, 3] becomes [1, 3].
      if (std::find(days.begin(), days.end(), d.get<int>()) == days.end()) days.push_back(d.get<int>());
    }
    std::sort(days.begin(), days.end());
    w.valid_days = days;
  }
  if (auto it = body.find("day_times"); it != body.end()) {
    if (!it->is_array()) shift_invalid("SHIFT_DAY_TIMES_INVALID", "day_times must be a list");
    std::vector<day_time> times;
    // The times are only checked to be strings here. check_shift parses and normalises them later.
    for (const auto& d : *it) {
      if (!d.is_object() || !d.value("day_of_week", json(nullptr)).is_number_integer())
        shift_invalid("SHIFT_DAY_TIMES_INVALID", "each day time names its day_of_week");
      auto day = d["day_of_week"].get<int>();
      auto start = d.value("start_time", json(nullptr)), end = d.value("end_time", json(nullptr));
      if (day < 0 || day > 6 || !start.is_string() || !end.is_string() ||
          std::any_of(times.begin(), times.end(), [&](const day_time& t) { return t.day_of_week == day; }))
        shift_invalid("SHIFT_DAY_TIMES_INVALID", "each day time has both times, once per day");
      times.push_back({day, start.get<std::string>(), end.get<std::string>()});
    }
    // Each weekday appears at most once, and the list is kept in weekday order.
    std::sort(times.begin(), times.end(), [](const day_time& a, const day_time& b) { return a.day_of_week < b.day_of_week; });
    w.day_times = times;
  }
}

// Runs after the body has been applied. The times are normalised before the equality check, so
// "08:00" and "08:00:30" count as the same time and are refused.
void check_shift(work_shift& w) {
  if (w.name.empty()) shift_invalid("SHIFT_NAME_REQUIRED", "Give the shift a name", {{"field", "name"}});
  record::check(w);
  w.start_time = normal_time(w.start_time, "start_time");
  w.end_time = normal_time(w.end_time, "end_time");
  if (w.start_time == w.end_time)
    shift_invalid("SHIFT_SETTING_INVALID", "A shift can't start and end at the same time", {{"field", "end_time"}});
  if (w.valid_days.empty()) shift_invalid("SHIFT_DAYS_REQUIRED", "Pick at least one day", {{"field", "valid_days"}});
  for (auto& d : w.day_times) {
    // Per-day times must fall on a day the shift runs. Removing a day from valid_days without
    // removing its time is therefore refused.
    if (std::find(w.valid_days.begin(), w.valid_days.end(), d.day_of_week) == w.valid_days.end())
      shift_invalid("SHIFT_DAY_TIMES_OFF_DAY", "times were given for a day the shift doesn't run",
                    {{"field", "day_times"}, {"day_of_week", d.day_of_week}});
    if (!minutes_of(d.start_time) || !minutes_of(d.end_time))
      shift_invalid("SHIFT_DAY_TIMES_INVALID", "Pick a time", {{"field", "day_times"}});
    // Per-day times are stored in the same "HH:MM:00" form as the default times.
    d.start_time = d.start_time.substr(0, 5) + ":00";
    d.end_time = d.end_time.substr(0, 5) + ":00";
    if (d.start_time == d.end_time)
      shift_invalid("SHIFT_DAY_TIMES_INVALID", "A shift can't start and end at the same time", {{"field", "day_times"}});
  }
}

// Where a shift lives: its branch (which must be the organisation's), or every branch.
void check_shift_place(request_context& ctx, const work_shift& w, const std::string& capability) {
  // The capability checked varies by caller: create, edit or delete.
  if (w.branch_id) {
    auto b = ctx.svc.data.branches->find(*w.branch_id);
    if (!b || b->org_id != w.org_id || b->kind != "branch") throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
    if (!held_at_all(ctx, w.org_id, capability, {*w.branch_id}))
      throw http::forbidden("this needs the " + capability + " permission at the shift's branch");
  } else if (!held_everywhere(ctx, w.org_id, capability)) {
    throw http::forbidden("a shift for every branch needs the " + capability + " permission at every branch");
  }
}

// Runs before the handler. A shift of another organisation, or at a branch outside the caller's
// reach, answers the same 404. The found shift is stored in ctx.record for ctx.loaded.
http::record_loader shift_in_path(std::string param) {
  return [param = std::move(param)](request_context& ctx, const http::access&) {
    auto w = ctx.svc.data.staff->find_shift(ctx.param(param));
    if (!w || !ctx.svc.access.may_see_org(ctx.caller(), w->org_id) || (w->branch_id && !within_reach(ctx, w->branch_id)))
      throw http::not_found("SHIFT_NOT_FOUND", "no such shift");
    ctx.record = std::move(*w);
  };
}

void publish_shift(request_context& ctx, const work_shift& w, const char* change) {
  ctx.publish(shift_changed, {{"work_shift_id", w.id}, {"change", change}}, w.org_id, std::nullopt, staff_topic);
}

// A shift for every branch is visible to anyone who can list shifts. A branch shift is visible
// only within reach.
bool visible(request_context& ctx, const work_shift& w) { return !w.branch_id || within_reach(ctx, w.branch_id); }

http::response list_shifts(request_context& ctx) {
  json rows = json::array();
  for (const auto& w : ctx.svc.data.staff->shifts(org_in_scope(ctx)))
    if (visible(ctx, w)) rows.push_back(shift_json(ctx, w));
  return http::response::json(200, http::json_text(rows));
}

// The name is cleared before the body is applied, so a body without a name fails in check_shift.
// The shift is read back after the insert so the answer carries what the store actually holds.
http::response create_shift(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  work_shift w;
  w.id = util::new_id();
  w.org_id = org_in_scope(ctx);
  w.name.clear();
  record::apply_json(body, w);
  read_lists(body, w);
  check_shift(w);
  check_shift_place(ctx, w, "hr.schedule.create");
  ctx.svc.data.staff->create_shift(w);
  auto made = ctx.svc.data.staff->find_shift(w.id);
  publish_shift(ctx, *made, "created");
  return http::response::json(201, http::json_text(shift_json(ctx, *made)));
}

http::response update_shift(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<work_shift>();
  // The version is checked before anything else, against the stored shift.
  record::check_version(body, before.version);
  check_shift_place(ctx, before, "hr.schedule.edit");
  // A shift for every branch belongs to the business: its owner, or whoever may create shifts everywhere.
  if (!before.branch_id && !ctx.caller().owner() && !held_everywhere(ctx, before.org_id, "hr.schedule.create"))
    throw http::forbidden("a shift for every branch is changed by the owner or whoever creates shifts");
  auto after = before;
  record::apply_json(body, after);
  read_lists(body, after);
  check_shift(after);
  if (after.branch_id != before.branch_id) check_shift_place(ctx, after, "hr.schedule.edit");
  std::vector<std::string> dropped;
  // Only weekdays with open assignments for a particular day count. For example, if Monday and
  // Wednesday are in use and valid_days becomes [1], the 409 lists "Wednesday".
  for (int d : ctx.svc.data.staff->weekdays_in_use(before.id))
    if (std::find(after.valid_days.begin(), after.valid_days.end(), d) == after.valid_days.end())
      dropped.emplace_back(day_names[d]);
  if (!dropped.empty()) {
    std::string days;
    for (const auto& d : dropped) days += (days.empty() ? "" : ", ") + d;
    throw http::conflict("SHIFT_DAYS_IN_USE", "people are still rostered on those days",
                         {{"name", before.name}, {"days", days}});
  }
  // A false result means the shift was deleted after it was loaded.
  if (!ctx.svc.data.staff->update_shift(after)) throw http::not_found("SHIFT_NOT_FOUND", "no such shift");
  auto saved = ctx.svc.data.staff->find_shift(after.id);
  publish_shift(ctx, *saved, "updated");
  return http::response::json(200, http::json_text(shift_json(ctx, *saved)));
}

// Refused while any open pattern assignment uses the shift. remove_shift only marks the row
// deleted.
http::response delete_shift(request_context& ctx) {
  const auto& w = ctx.loaded<work_shift>();
  check_shift_place(ctx, w, "hr.schedule.delete");
  if (auto n = ctx.svc.data.staff->pattern_uses(w.id); n > 0)
    throw http::conflict("SHIFT_IN_USE", "people are on this shift in the standing pattern", {{"count", n}});
  if (!ctx.svc.data.staff->remove_shift(w.id)) throw http::not_found("SHIFT_NOT_FOUND", "no such shift");
  publish_shift(ctx, w, "deleted");
  return http::response::no_content();
}

// ---- the standing pattern -----------------------------------------------------------------------------------

json assignment_json(const assignment& a) {
  // A null day_of_week is the person's every-day cell.
  return {{"id", a.id},
          {"employee_id", a.employee_id},
          {"work_shift_id", a.work_shift_id},
          {"work_shift_name", a.work_shift_name},
          {"day_of_week", a.day_of_week ? json(*a.day_of_week) : json(nullptr)},
          {"starts_on", a.starts_on}};
}

// The person, found in the caller's business and branches, with the pattern right at every branch they work at.
employee person_for_pattern(request_context& ctx, const std::string& org_id, const std::string& employee_id) {
  // A null reach means the caller is unrestricted. Otherwise the person must share at least one
  // branch with the caller's reach, so with reach restricted, a person with no branch links is not
  // found.
  auto e = ctx.svc.data.staff->find_employee(employee_id);
  auto reach = ctx.svc.access.reach(ctx.caller());
  if (!e || e->org_id != org_id ||
      (reach && std::none_of(e->branch_ids.begin(), e->branch_ids.end(), [&](const std::string& b) {
         return std::find(reach->begin(), reach->end(), b) != reach->end();
       })))
    throw http::not_found("EMPLOYEE_NOT_FOUND", "no such employee");
  // Managing someone's pattern needs the right at every one of their branches, not just at the
  // caller's own.
  if (!held_at_all(ctx, org_id, "hr.schedule.edit", e->branch_ids))
    throw http::forbidden("this needs the hr.schedule.edit permission at every branch they work at");
  return *e;
}

http::response list_pattern(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  employee_query q;
  q.org_id = org_id;
  q.only_branch_ids = ctx.svc.access.reach(ctx.caller());
  std::set<std::string> people;
  // The set of people is built only for callers whose reach is restricted. Everyone else sees
  // every open assignment.
  if (q.only_branch_ids)
    for (const auto& e : ctx.svc.data.staff->employees(q)) people.insert(e.id);
  json rows = json::array();
  for (const auto& a : ctx.svc.data.staff->assignments(org_id))
    if (!q.only_branch_ids || people.contains(a.employee_id)) rows.push_back(assignment_json(a));
  return http::response::json(200, http::json_text(rows));
}

http::response set_pattern_cell(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  auto body = http::read_json_object(ctx.req);
  auto person = person_for_pattern(ctx, org_id, http::require_string(body, "employee_id"));
  auto shift_id = http::require_string(body, "work_shift_id");
  std::optional<int> day;
  // A missing or null day_of_week sets the every-day cell.
  if (auto it = body.find("day_of_week"); it != body.end() && !it->is_null()) {
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 6)
      throw http::api_error(422, "DAY_OF_WEEK_INVALID", "day_of_week is 0 (Sunday) to 6", {{"field", "day_of_week"}});
    day = it->get<int>();
  }
  auto w = ctx.svc.data.staff->find_shift(shift_id);
  // A shift's existence is judged by organisation only. The person check above already covered the
  // branch right.
  if (!w || w->org_id != org_id) throw http::not_found("SHIFT_NOT_FOUND", "no such shift");
  if (!w->is_active) throw http::conflict("SHIFT_INACTIVE", "the shift is switched off");
  if (day && std::find(w->valid_days.begin(), w->valid_days.end(), *day) == w->valid_days.end())
    throw http::conflict("SHIFT_NOT_ON_DAY", "the shift does not run that weekday", {{"day_of_week", *day}});
  // A shift for every branch fits anyone. A branch shift needs the person to be linked to that
  // branch.
  if (w->branch_id && std::find(person.branch_ids.begin(), person.branch_ids.end(), *w->branch_id) == person.branch_ids.end())
    throw http::conflict("EMPLOYEE_NOT_AT_BRANCH", "the person does not work at the shift's branch");

  // The cell's old assignment ends and the new one starts in this one write: a refusal above leaves it standing.
  auto days = business_today(ctx, org_id);
  if (auto old = ctx.svc.data.staff->cell(person.id, day)) {
    // Choosing the shift the cell already holds returns the existing assignment with 200. Nothing
    // is ended or published.
    if (old->work_shift_id == w->id) return http::response::json(200, http::json_text(assignment_json(*old)));
    // Passing today lets the store drop an assignment that started today, rather than giving it an
    // end before its start.
    ctx.svc.data.staff->end_assignment(old->id, days.today, days.yesterday);
  }
  assignment a;
  a.id = util::new_id();
  a.org_id = org_id;
  a.employee_id = person.id;
  a.work_shift_id = w->id;
  a.work_shift_name = w->name;
  a.day_of_week = day;
  a.starts_on = days.today;
  ctx.svc.data.staff->insert_assignment(a);
  ctx.publish(shift_changed, {{"employee_id", person.id}, {"change", "pattern"}}, org_id, std::nullopt, staff_topic);
  // The new assignment starts today. 201 separates it from the unchanged answer above.
  return http::response::json(201, http::json_text(assignment_json(a)));
}

http::response clear_pattern_cell(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  // Only open assignments are found, so clearing a cell twice answers 404 the second time.
  auto a = ctx.svc.data.staff->find_assignment(ctx.param("id"));
  if (!a || a->org_id != org_id) throw http::not_found("ASSIGNMENT_NOT_FOUND", "no such assignment");
  (void)person_for_pattern(ctx, org_id, a->employee_id);
  auto days = business_today(ctx, org_id);
  ctx.svc.data.staff->end_assignment(a->id, days.today, days.yesterday);
  ctx.publish(shift_changed, {{"employee_id", a->employee_id}, {"change", "pattern"}}, org_id, std::nullopt, staff_topic);
  return http::response::no_content();
}

}  // namespace

void add_staff_shift_routes(http::router& r) {
  using http::access;
  // The list is open to staff readers. Each change route needs its own hr.schedule right and
  // declares shift_changed.
  r.add(http::method::get, "/staff/work-shifts", "listWorkShifts", staff_reader(), list_shifts);
  r.add(http::method::post, "/staff/work-shifts", "createWorkShift",
        access::needs("hr.schedule.create").publishes(shift_changed), create_shift);
  r.add(http::method::patch, "/staff/work-shifts/{id}", "updateWorkShift",
        access::needs("hr.schedule.edit").on(shift_in_path("id")).publishes(shift_changed), update_shift);
  r.add(http::method::del, "/staff/work-shifts/{id}", "deleteWorkShift",
        access::needs("hr.schedule.delete").on(shift_in_path("id")).publishes(shift_changed), delete_shift);
  r.add(http::method::get, "/staff/schedules", "listStandingPattern", staff_reader(), list_pattern);
  r.add(http::method::post, "/staff/schedules", "setStandingPatternCell",
        access::needs("hr.schedule.edit").publishes(shift_changed), set_pattern_cell);
  r.add(http::method::del, "/staff/schedules/{id}", "clearStandingPatternCell",
        access::needs("hr.schedule.edit").publishes(shift_changed), clear_pattern_cell);
}

}  // namespace tavro::service
