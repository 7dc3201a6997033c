// The staff records: GET, POST /staff/employees, PUT, DELETE /staff/employees/{id} (DELETE ends employment),
// DELETE /staff/employees/{id}/device, GET /staff/employees/linkable, and GET, POST /staff/departments,
// DELETE /staff/departments/{id}. A person lives at each of their branches: lists keep to the caller's branches and
// a change needs the right at every branch the person works at, before and after.

#include <algorithm>

#include "branches/store.hpp"
#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "record/record.hpp"
#include "resource.hpp"
#include "staff/common.hpp"
#include "staff/fields.hpp"
#include "staff/store.hpp"
#include "tavro/core/calendar.hpp"
#include "tavro/core/phone.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using staff::employee;
using namespace staff;

// Every not-found answer about a person uses this text, so a person outside the caller's reach
// reads the same as one that does not exist.
constexpr const char* missing_text = "no such employee";

// What the caller may see of one person.
struct view {
  bool private_fields = false;  // national id, emergency contact, notes
  bool salary = false;
};

// Private fields open with hr.staff.read at any one of the person's branches, but salary needs
// hr.payroll.read at all of them. A person with no branches never shows a salary, since
// held_at_all refuses an empty list.
view view_of(request_context& ctx, const employee& e) {
  return {held_at_any(ctx, e.org_id, "hr.staff.read", e.branch_ids),
          held_at_all(ctx, e.org_id, "hr.payroll.read", e.branch_ids)};
}

// salary_set is written before the salary is blanked, so a caller without pay rights learns
// whether a salary exists but not its amount. The department map is passed in so a list loads
// names once, not per row.
json employee_json(request_context& ctx, const employee& e, const std::map<std::string, std::string>& departments) {
  auto v = view_of(ctx, e);
  auto out = record::to_json(e);
  out["branch_ids"] = e.branch_ids;
  out["salary_set"] = e.base_salary_piastres.has_value();
  if (!v.salary) out["base_salary_piastres"] = nullptr;
  if (!v.private_fields)
    for (const char* f : {"national_id", "emergency_contact_name", "emergency_contact_phone", "notes"}) out[f] = nullptr;
  // A department id missing from the map gives a null department_name rather than an error.
  auto d = e.department_id ? departments.find(*e.department_id) : departments.end();
  out["department_name"] = d == departments.end() ? json(nullptr) : json(d->second);
  json role = nullptr;
  if (e.user_id)
    if (auto u = ctx.svc.data.users->find(*e.user_id)) role = u->role;  // read live: a role change shows at once
  out["role"] = role;
  // A person not terminated shows no termination date, whatever is stored.
  if (e.employment_status != "terminated") out["termination_date"] = nullptr;
  return out;
}

std::map<std::string, std::string> department_names(request_context& ctx, const std::string& org_id) {
  std::map<std::string, std::string> out;
  for (const auto& d : ctx.svc.data.staff->departments(org_id)) out[d.id] = d.name;
  return out;
}

// Every single-person reply passes through here, so it applies the same view rules as each row of
// the list.
http::response answer(request_context& ctx, unsigned status, const employee& e) {
  return http::response::json(status, http::json_text(employee_json(ctx, e, department_names(ctx, e.org_id))));
}

// A person of the caller's business who works at one of the caller's branches, with the route's right at every
// branch they work at. Anyone else is reported missing.
http::record_loader employee_in_path(std::string param) {
  // Runs before the handler. The person must exist and sit in an organisation the caller may see.
  // When the caller's reach is limited to some branches, the person must also share a branch with
  // that reach. Each failure is a 404, so the person's existence is not revealed.
  return [param = std::move(param)](request_context& ctx, const http::access& needs) {
    auto e = ctx.svc.data.staff->find_employee(ctx.param(param));
    if (!e || !ctx.svc.access.may_see_org(ctx.caller(), e->org_id)) throw http::not_found("EMPLOYEE_NOT_FOUND", missing_text);
    auto reach = ctx.svc.access.reach(ctx.caller());
    // A reach of nullopt means the caller is not limited to branches, so every person of the
    // organisation is seen.
    bool seen = !reach || std::any_of(e->branch_ids.begin(), e->branch_ids.end(), [&](const std::string& b) {
      return std::find(reach->begin(), reach->end(), b) != reach->end();
    });
    if (!seen) throw http::not_found("EMPLOYEE_NOT_FOUND", missing_text);
    // One of the route's keys is enough. A person with no branches passes only when the caller
    // holds the key for the organisation and has no branch limit, since held_at_all never holds
    // for an empty list.
    for (const auto& key : needs.keys())
      if (held_at_all(ctx, e->org_id, key, e->branch_ids) ||
          (e->branch_ids.empty() && ctx.svc.access.holds(ctx.caller(), key, {e->org_id, std::nullopt}) && !reach)) {
        // The record moves into the context, where handlers read it back with
        // ctx.loaded<employee>().
        ctx.record = std::move(*e);
        return;
      }
    // Reached when the person is visible but no key is held at all their branches, so the answer
    // is 403, not 404.
    throw http::forbidden("this needs the " + needs.describe() + " permission at every branch they work at");
  };
}

// Duplicates are dropped and first-seen order is kept, so ["a","b","a"] becomes ["a","b"]. The 200
// cap is counted after that, so 250 entries naming 10 branches pass.
std::vector<std::string> read_branch_ids(const json& body) {
  auto it = body.find("branch_ids");
  if (it == body.end() || !it->is_array()) http::refuse_field("branch_ids", "Pick at least one branch");
  std::vector<std::string> out;
  for (const auto& b : *it) {
    if (!b.is_string()) http::refuse_field("branch_ids", "branch_ids must be branch ids");
    if (std::find(out.begin(), out.end(), b.get<std::string>()) == out.end()) out.push_back(b.get<std::string>());
  }
  if (out.empty()) http::refuse_field("branch_ids", "Pick at least one branch");
  if (out.size() > 200) http::refuse_field("branch_ids", "too many branches");
  return out;
}

// Every id is first checked to be a branch of this organisation, with a warehouse or another
// organisation's branch answered 404. So an unknown id is a 404 even when the right is also
// lacking.
void check_branches(request_context& ctx, const std::string& org_id, const std::vector<std::string>& ids,
                    const std::string& capability) {
  for (const auto& id : ids) {
    auto b = ctx.svc.data.branches->find(id);
    if (!b || b->org_id != org_id || b->kind != "branch") throw http::not_found("BRANCH_NOT_FOUND", "no such branch");
  }
  if (!held_at_all(ctx, org_id, capability, ids))
    throw http::forbidden("this needs the " + capability + " permission at every branch they work at");
}

// The phone in its canonical digits (the core decides), or none; 422 when typed but not a number.
std::optional<std::string> canonical_phone(const std::optional<std::string>& typed) {
  // An empty string counts as no phone, so sending "" clears the number.
  if (!typed || typed->empty()) return std::nullopt;
  auto c = core::phone_canonical(*typed);
  if (!c) throw http::api_error(422, "VALIDATION_FAILED", "Not a phone number", {{"field", "phone"}});
  return c;
}

// An absent date passes; only a present one must parse as a business day.
void check_date(const std::optional<std::string>& d, const char* field) {
  if (d && std::holds_alternative<core::refusal>(core::parse_business_day(*d)))
    http::refuse_field(field, std::string(field) + " must be a YYYY-MM-DD date");
}

// The checks the field table cannot say. `before` is the stored record on an update.
void check_employee(request_context& ctx, employee& e) {
  // The phone is made canonical before the app-access and uniqueness checks, so two spellings of
  // one number collide on PHONE_TAKEN.
  record::check(e);
  e.phone = canonical_phone(e.phone);
  if (e.app_access && !e.phone)
    throw http::api_error(422, "VALIDATION_FAILED", "The staff app needs their WhatsApp number", {{"field", "phone"}});
  check_date(e.hire_date, "hire_date");
  check_date(e.termination_date, "termination_date");
  if (e.employment_status == "terminated" && !e.termination_date)
    throw http::api_error(422, "VALIDATION_FAILED", "A terminated employee needs a termination date",
                          {{"field", "termination_date"}});
  // Moving a person back from terminated clears their termination date.
  if (e.employment_status != "terminated") e.termination_date.reset();
  if (e.pay_method == "cash") e.pay_account.reset();
  if (e.department_id) {
    auto d = ctx.svc.data.staff->find_department(*e.department_id);
    if (!d || d->org_id != e.org_id) throw http::not_found("DEPARTMENT_NOT_FOUND", "no such department");
  }
  // Comparing the holder with e.id lets a person keep their own number on an update.
  if (e.phone)
    if (auto holder = ctx.svc.data.staff->phone_holder(e.org_id, *e.phone); holder && *holder != e.id)
      throw http::conflict("PHONE_TAKEN", "another employee has that phone number");
}

// Salary and "paid through Pelto" from a body: only with the right to edit pay at every branch of the business.
void apply_pay(request_context& ctx, const json& body, employee& e) {
  // The presence of a key, not its value, triggers the check, so even a null salary needs the
  // right. The right must be held at every branch of the organisation, not only at the person's
  // branches.
  bool salary = body.contains("base_salary_piastres");
  bool payroll = body.contains("on_payroll");
  if (!salary && !payroll) return;
  if (!held_everywhere(ctx, e.org_id, "hr.payroll.edit"))
    throw http::api_error(403, "OWNER_ONLY", "setting pay needs hr.payroll.edit at every branch",
                          {{"field", salary ? "base_salary_piastres" : "on_payroll"}});
  if (salary) {
    auto v = http::optional_whole(body["base_salary_piastres"], "base_salary_piastres");
    if (v && *v <= 0)
      throw http::api_error(422, "VALIDATION_FAILED", "a salary is above zero",
                            {{"field", "base_salary_piastres"}, {"min", 1}});
    // A positive value replaces the stored salary.
    if (v) e.base_salary_piastres = v;  // null keeps the salary: it is never cleared by an omission
  }
  if (payroll) e.on_payroll = http::flag(body["on_payroll"], "on_payroll");
}

void publish_employee(request_context& ctx, const employee& e, const char* change) {
  ctx.publish(employee_changed, {{"employee_id", e.id}, {"change", change}}, e.org_id, std::nullopt, staff_topic);
}

// The store filters by status, department and the caller's reach. Each row still passes through
// the per-person view, so two rows of one list can show different fields.
http::response list_employees(request_context& ctx) {
  employee_query q;
  q.org_id = org_in_scope(ctx);
  // An empty employment_status is ignored rather than refused.
  if (auto s = ctx.req.query_value("employment_status"); s && !s->empty()) {
    if (std::find(employment_statuses.begin(), employment_statuses.end(), *s) == employment_statuses.end())
      http::refuse_field("employment_status", "employment_status must be active, suspended or terminated");
    q.employment_status = *s;
  }
  if (auto d = ctx.req.query_value("department_id"); d && !d->empty()) q.department_id = *d;
  q.only_branch_ids = ctx.svc.access.reach(ctx.caller());
  auto departments = department_names(ctx, q.org_id);
  json rows = json::array();
  for (const auto& e : ctx.svc.data.staff->employees(q)) rows.push_back(employee_json(ctx, e, departments));
  return http::response::json(200, http::json_text(rows));
}

http::response create_employee(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  auto body = http::read_json_object(ctx.req);
  std::optional<std::string> key;
  // A repeated key in the same organisation returns the earlier person with 200 instead of
  // creating another. The key is handed to create_employee so the new row can later be found by
  // it.
  if (auto k = ctx.req.header("Idempotency-Key"); k && !k->empty()) {
    if (k->size() > 200) http::refuse_field("Idempotency-Key", "Idempotency-Key is too long");
    key = std::string(*k);
    // A retried row of an import gets the person the first try made.
    if (auto earlier = ctx.svc.data.staff->find_by_create_key(org_id, *key)) return answer(ctx, 200, *earlier);
  }

  employee e;
  e.id = util::new_id();
  e.org_id = org_id;
  // Without a kind the person is an app user.
  e.kind = body.contains("kind") ? http::one_of(body["kind"], "kind", {"app", "manual", "linked"}) : "app";
  e.app_access = e.kind == "app";
  // A linked person copies name and phone from an existing user of the same organisation.
  // Super-admin users and users already tied to an employee are refused.
  if (e.kind == "linked") {
    auto user_id = http::require_string(body, "user_id");
    auto u = ctx.svc.data.users->find(user_id);
    if (!u || u->org_id != org_id || u->role == "super_admin") throw http::not_found("USER_NOT_FOUND", "no such user");
    if (ctx.svc.data.staff->employee_of_user(u->id)) throw http::conflict("ALREADY_EMPLOYEE", "already an employee");
    e.user_id = u->id;
    e.name = u->name;
    e.phone = u->phone;
  }
  record::apply_json(body, e);
  // On creation app_access follows kind alone: app gets it, manual does not, and linked keeps the
  // false set above.
  if (e.kind == "app") e.app_access = true;
  if (e.kind == "manual") e.app_access = false;
  e.branch_ids = read_branch_ids(body);
  // Creation needs hr.staff.create at every chosen branch.
  check_branches(ctx, org_id, e.branch_ids, "hr.staff.create");
  apply_pay(ctx, body, e);
  check_employee(ctx, e);
  ctx.svc.data.staff->create_employee(e, key);
  // Read back so the reply and the event carry what the store set on the row.
  auto made = ctx.svc.data.staff->find_employee(e.id);
  publish_employee(ctx, *made, "created");
  return answer(ctx, 201, *made);
}

http::response update_employee(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  const auto& before = ctx.loaded<employee>();
  // The body's version is checked against the stored one before anything is changed.
  record::check_version(body, before.version);
  auto after = before;
  record::apply_json(body, after);  // absent fields keep their value
  // The old branches were already checked by the path loader. A new set is checked again, with
  // hr.staff.edit at each new branch.
  if (body.contains("branch_ids")) {
    after.branch_ids = read_branch_ids(body);
    check_branches(ctx, before.org_id, after.branch_ids, "hr.staff.edit");
  }
  // Fields the caller may not see are kept as stored, whatever the body says of them.
  auto v = view_of(ctx, before);
  if (!v.private_fields) {
    after.national_id = before.national_id;
    after.emergency_contact_name = before.emergency_contact_name;
    after.emergency_contact_phone = before.emergency_contact_phone;
    after.notes = before.notes;
  }
  apply_pay(ctx, body, after);
  // Turning a person manual takes away app access; turning them back does not restore it.
  if (after.kind == "manual") after.app_access = false;
  check_employee(ctx, after);
  // A new number, app access taken away or employment ended signs the phone out in the same write.
  if (after.phone != before.phone || !after.app_access || after.employment_status == "terminated") {
    after.device_model.reset();
    after.device_since.reset();
  }
  // A write that finds no row is answered as a missing person.
  if (!ctx.svc.data.staff->update_employee(after)) throw http::not_found("EMPLOYEE_NOT_FOUND", missing_text);
  auto saved = ctx.svc.data.staff->find_employee(after.id);
  publish_employee(ctx, *saved, "updated");
  return answer(ctx, 200, *saved);
}

// Repeating this is harmless: an already terminated person keeps their first termination date. The
// device sign-out and the event still happen each time. The date is the organisation's business
// today, not the server's date.
http::response end_employment(request_context& ctx) {
  auto e = ctx.loaded<employee>();
  if (e.employment_status != "terminated") {
    e.employment_status = "terminated";
    e.termination_date = business_today(ctx, e.org_id).today;
  }
  e.device_model.reset();
  e.device_since.reset();
  if (!ctx.svc.data.staff->update_employee(e)) throw http::not_found("EMPLOYEE_NOT_FOUND", missing_text);
  publish_employee(ctx, e, "terminated");
  return http::response::no_content();
}

// Clears the device fields only. App access and the phone number stay as they are.
http::response sign_phone_out(request_context& ctx) {
  auto e = ctx.loaded<employee>();
  e.device_model.reset();
  e.device_since.reset();
  if (!ctx.svc.data.staff->update_employee(e)) throw http::not_found("EMPLOYEE_NOT_FOUND", missing_text);
  publish_employee(ctx, e, "device_signed_out");
  return http::response::no_content();
}

// The users offered for linking, narrowed by the caller's reach.
http::response list_linkable(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  json rows = json::array();
  for (const auto& u : ctx.svc.data.staff->linkable(org_id, ctx.svc.access.reach(ctx.caller())))
    rows.push_back({{"user_id", u.user_id}, {"name", u.name}, {"role", u.role}, {"phone", http::optional(u.phone)}});
  return http::response::json(200, http::json_text(rows));
}

json department_json(const department& d) {
  return {{"id", d.id},
          {"name", d.name},
          {"employee_count", d.employee_count},
          {"manager_name", http::optional(d.manager_name)}};
}

// Departments are listed for the whole organisation; the caller's reach does not narrow them.
http::response list_departments(request_context& ctx) {
  json rows = json::array();
  for (const auto& d : ctx.svc.data.staff->departments(org_in_scope(ctx))) rows.push_back(department_json(d));
  return http::response::json(200, http::json_text(rows));
}

// Creating a department needs hr.staff.create at every branch, which is more than the route's own
// key demands.
http::response create_department(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  if (!held_everywhere(ctx, org_id, "hr.staff.create"))
    throw http::forbidden("this needs the hr.staff.create permission at every branch");
  auto body = http::read_json_object(ctx.req);
  department d;
  d.id = util::new_id();
  d.org_id = org_id;
  d.name = body.contains("name") ? http::text(body["name"], "name") : "";
  if (d.name.empty()) http::refuse_field("name", "name is required");
  http::check_chars(d.name, "name", 80);
  // Any database error from the insert is reported as a duplicate name.
  try {
    ctx.svc.data.staff->create_department(d);
  } catch (const db::sqlite_error&) {
    throw http::conflict("DEPARTMENT_EXISTS", "a department of that name exists");
  }
  ctx.publish(employee_changed, {{"department_id", d.id}, {"change", "department_created"}}, org_id, std::nullopt,
              staff_topic);
  return http::response::json(201, http::json_text(department_json(d)));
}

http::response delete_department(request_context& ctx) {
  auto org_id = org_in_scope(ctx);
  auto d = ctx.svc.data.staff->find_department(ctx.param("id"));
  if (!d || d->org_id != org_id) throw http::not_found("DEPARTMENT_NOT_FOUND", "no such department");
  if (!held_everywhere(ctx, org_id, "hr.staff.delete"))
    throw http::forbidden("this needs the hr.staff.delete permission at every branch");
  // A department is refused deletion while anyone belongs to it, and the error carries that count.
  if (d->employee_count > 0)
    throw http::conflict("DEPARTMENT_IN_USE", "the department still has staff", {{"count", d->employee_count}});
  (void)ctx.svc.data.staff->remove_department(d->id);
  ctx.publish(employee_changed, {{"department_id", d->id}, {"change", "department_deleted"}}, org_id, std::nullopt,
              staff_topic);
  return http::response::no_content();
}

}  // namespace

// The route's key is checked first. Routes using employee_in_path also check it at the person's
// branches, and handlers may demand more, as apply_pay and the department routes do.
void add_staff_employee_routes(http::router& r) {
  using http::access;
  r.add(http::method::get, "/staff/employees", "listEmployees", staff_reader(), list_employees);
  r.add(http::method::post, "/staff/employees", "createEmployee",
        access::needs("hr.staff.create").publishes(employee_changed), create_employee);
  r.add(http::method::get, "/staff/employees/linkable", "listLinkableUsers", access::needs("hr.staff.create"),
        list_linkable);
  r.add(http::method::put, "/staff/employees/{id}", "updateEmployee",
        access::needs("hr.staff.edit").on(employee_in_path("id")).publishes(employee_changed), update_employee);
  r.add(http::method::del, "/staff/employees/{id}", "endEmployment",
        access::needs("hr.staff.delete").on(employee_in_path("id")).publishes(employee_changed), end_employment);
  r.add(http::method::del, "/staff/employees/{id}/device", "signEmployeePhoneOut",
        access::needs("hr.staff.edit").on(employee_in_path("id")).publishes(employee_changed), sign_phone_out);
  r.add(http::method::get, "/staff/departments", "listDepartments", staff_reader(), list_departments);
  r.add(http::method::post, "/staff/departments", "createDepartment",
        access::needs("hr.staff.create").publishes(employee_changed), create_department);
  r.add(http::method::del, "/staff/departments/{id}", "deleteDepartment",
        access::needs("hr.staff.delete").publishes(employee_changed), delete_department);
}

}  // namespace tavro::service
