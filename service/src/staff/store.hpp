#pragma once
// The staff records: employees and departments, work shifts and the standing pattern, the attendance rules and
// their versions. Records and the store interface; the rules' meaning lives in rules.hpp, access in the handlers.

#include <boost/describe.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::staff {

inline constexpr std::array<std::string_view, 3> employee_kinds{"app", "manual", "linked"};
inline constexpr std::array<std::string_view, 3> employment_statuses{"active", "suspended", "terminated"};
inline constexpr std::array<std::string_view, 3> pay_methods{"cash", "bank", "wallet"};
inline constexpr std::array<std::string_view, 2> genders{"m", "f"};

struct employee {
  std::string id;
  std::string org_id;
  std::string kind = "app";
  std::optional<std::string> user_id;
  std::string name;
  std::optional<std::string> phone;  // canonical digits
  bool app_access = false;
  std::optional<std::string> device_model;
  std::optional<std::string> device_since;
  std::optional<std::string> department_id;
  std::optional<std::string> employee_code;
  std::optional<std::string> job_title;
  std::optional<std::string> hire_date;
  std::string employment_status = "active";
  std::optional<std::string> termination_date;
  std::optional<std::int64_t> base_salary_piastres;
  std::optional<std::string> national_id;
  std::optional<std::string> emergency_contact_name;
  std::optional<std::string> emergency_contact_phone;
  std::optional<std::string> notes;
  std::optional<std::string> gender;
  std::string pay_method = "cash";
  std::optional<std::string> pay_account;
  bool on_payroll = true;
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;

  // Kept beside the row (not columns of it).
  std::vector<std::string> branch_ids;
};
BOOST_DESCRIBE_STRUCT(employee, (),
                      (id, org_id, kind, user_id, name, phone, app_access, device_model, device_since, department_id,
                       employee_code, job_title, hire_date, employment_status, termination_date, base_salary_piastres,
                       national_id, emergency_contact_name, emergency_contact_phone, notes, gender, pay_method,
                       pay_account, on_payroll, created_at, updated_at, version))

struct department {
  std::string id;
  std::string org_id;
  std::string name;
  std::optional<std::string> manager_name;
  std::int64_t employee_count = 0;
};

struct linkable_user {
  std::string user_id;
  std::string name;
  std::string role;
  std::optional<std::string> phone;
};

struct day_time {
  int day_of_week = 0;  // 0 = Sunday
  std::string start_time;
  std::string end_time;
  friend bool operator==(const day_time&, const day_time&) = default;
};

struct work_shift {
  std::string id;
  std::string org_id;
  std::optional<std::string> branch_id;  // none: every branch
  std::string name;
  std::string start_time = "09:00:00";
  std::string end_time = "17:00:00";
  std::int64_t grace_minutes = 15;
  std::int64_t break_minutes = 0;
  bool paid_break = true;
  std::int64_t overtime_threshold_minutes = 15;
  double overtime_multiplier = 1.5;
  std::optional<double> ot_day_multiplier;
  std::optional<double> ot_night_multiplier;
  std::optional<std::int64_t> half_day_threshold_minutes;
  std::int64_t checkin_window_minutes = 120;
  bool is_active = true;
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;

  // Stored as JSON beside the described columns.
  std::vector<int> valid_days{0, 1, 2, 3, 4, 5, 6};
  std::vector<day_time> day_times;
};
BOOST_DESCRIBE_STRUCT(work_shift, (),
                      (id, org_id, branch_id, name, start_time, end_time, grace_minutes, break_minutes, paid_break,
                       overtime_threshold_minutes, overtime_multiplier, ot_day_multiplier, ot_night_multiplier,
                       half_day_threshold_minutes, checkin_window_minutes, is_active, created_at, updated_at, version))

struct assignment {
  std::string id;
  std::string org_id;
  std::string employee_id;
  std::string work_shift_id;
  std::string work_shift_name;
  std::optional<int> day_of_week;  // none: every day
  std::string starts_on;
  std::optional<std::string> ends_on;
};

// What one level of the rules (the business, branch_id none; or a branch) sets itself.
struct rules_row {
  std::optional<std::string> branch_id;
  nlohmann::json rules = nlohmann::json::object();
  std::optional<std::string> rules_saved_at;
  std::int64_t version = 0;  // 0: never saved
};

struct audit_entry {
  std::string org_id;
  std::optional<std::string> branch_id;
  std::optional<std::string> actor_user_id;
  std::string entity;
  std::optional<std::string> entity_id;
  std::optional<std::string> field;
  nlohmann::json before = nullptr;
  nlohmann::json after = nullptr;
};

struct employee_query {
  std::string org_id;
  std::optional<std::string> employment_status;
  std::optional<std::string> department_id;
  std::optional<std::vector<std::string>> only_branch_ids;  // people working at one of these
};

class store {
 public:
  virtual ~store() = default;

  // ---- rules
  [[nodiscard]] virtual rules_row rules(const std::string& org_id, const std::optional<std::string>& branch_id) = 0;
  [[nodiscard]] virtual std::vector<rules_row> branch_rules(const std::string& org_id) = 0;
  // Replaces what the level sets and keeps the save as a version effective from `at`; stamps rules_saved_at on the
  // business's first save.
  virtual void save_rules(const std::string& org_id, const std::optional<std::string>& branch_id,
                          const nlohmann::json& rules, const std::string& at,
                          const std::optional<std::string>& saved_by) = 0;
  // What the level set at instant `at` (the version in force then); none before its first save.
  [[nodiscard]] virtual std::optional<nlohmann::json> rules_at(const std::string& org_id,
                                                               const std::optional<std::string>& branch_id,
                                                               const std::string& at) = 0;
  virtual void audit(const audit_entry& e) = 0;

  // ---- departments
  [[nodiscard]] virtual std::vector<department> departments(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<department> find_department(const std::string& id) = 0;
  // Throws db::sqlite_error when the name is taken.
  virtual void create_department(const department& d) = 0;
  [[nodiscard]] virtual bool remove_department(const std::string& id) = 0;

  // ---- employees
  [[nodiscard]] virtual std::vector<employee> employees(const employee_query& q) = 0;
  [[nodiscard]] virtual std::optional<employee> find_employee(const std::string& id) = 0;
  // The employee record of a dashboard account, if it has one.
  [[nodiscard]] virtual std::optional<employee> employee_of_user(const std::string& user_id) = 0;
  [[nodiscard]] virtual std::optional<employee> find_by_create_key(const std::string& org_id,
                                                                   const std::string& key) = 0;
  // The employee of the organisation holding this canonical phone, if any.
  [[nodiscard]] virtual std::optional<std::string> phone_holder(const std::string& org_id,
                                                                const std::string& phone) = 0;
  virtual void create_employee(const employee& e, const std::optional<std::string>& create_key) = 0;
  // Writes every column but identity and timestamps, replaces the branches, raises the version.
  [[nodiscard]] virtual bool update_employee(const employee& e) = 0;
  // Dashboard accounts of the organisation not yet an employee (homed at one of `only_branch_ids`, when given).
  [[nodiscard]] virtual std::vector<linkable_user> linkable(const std::string& org_id,
                                                            const std::optional<std::vector<std::string>>& only) = 0;

  // ---- work shifts
  [[nodiscard]] virtual std::vector<work_shift> shifts(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<work_shift> find_shift(const std::string& id) = 0;
  virtual void create_shift(const work_shift& s) = 0;
  [[nodiscard]] virtual bool update_shift(const work_shift& s) = 0;
  [[nodiscard]] virtual bool remove_shift(const std::string& id) = 0;
  // Open pattern assignments on the shift, and the weekdays named by those with their own weekday.
  [[nodiscard]] virtual std::int64_t pattern_uses(const std::string& shift_id) = 0;
  [[nodiscard]] virtual std::vector<int> weekdays_in_use(const std::string& shift_id) = 0;

  // ---- the standing pattern
  [[nodiscard]] virtual std::vector<assignment> assignments(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<assignment> find_assignment(const std::string& id) = 0;
  // The open assignment of a cell, if any.
  [[nodiscard]] virtual std::optional<assignment> cell(const std::string& employee_id,
                                                       std::optional<int> day_of_week) = 0;
  // The assignments in force on `day` (started on or before it and not ended before it).
  [[nodiscard]] virtual std::vector<assignment> assignments_on(const std::string& org_id, const std::string& day) = 0;
  virtual void insert_assignment(const assignment& a) = 0;
  // Ends an open assignment: on `yesterday` when it started before `today`, else removes it (it never ran).
  virtual void end_assignment(const std::string& id, const std::string& today, const std::string& yesterday) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::staff
