/*
 * Keeps the staff data in SQLite behind the store interface: attendance rules and their version
 * history, the audit log, departments, employees with their branch links, work shifts and the
 * dated standing pattern. Each method acquires its own connection from the shared pool, prepares
 * its SQL, binds and steps it. Column lists for employees and shifts come from the record field
 * tables, filtered by predicates that choose which fields an insert or update writes. The shifts'
 * day lists are kept as JSON text beside those columns. The business's rules and each branch's
 * rules share one table, keyed by branch_key. A pattern change closes assignments by date.
 */
#include "db/sqlite.hpp"
#include "record/record.hpp"
#include "staff/fields.hpp"
#include "staff/store.hpp"
#include "util/ids.hpp"

#include <unordered_map>

namespace tavro::service::staff {

namespace {

using nlohmann::json;

// A SQLite expression for the current UTC time with fractional seconds. It is pasted into SQL
// text, not bound.
constexpr const char* now_sql = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

// Joins names with ", ", adding the suffix to each one: {"a", "b"} with " = ?" gives "a = ?, b =
// ?".
std::string joined(const std::vector<std::string>& names, const char* suffix = "") {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n + suffix;
  return out;
}

// n placeholders for a VALUES list: marks(3) gives "?, ?, ?".
std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

bool written(const record::field& f) { return f.writable; }
// Pay fields are not writable from bodies (the handlers decide who may set them) but are stored like the rest.
bool employee_written(const record::field& f) {
  return f.writable || f.name == "base_salary_piastres" || f.name == "on_payroll" || f.name == "device_model" ||
         f.name == "device_since";
}
// An insert also writes the identity and ownership fields, which updates never change.
bool employee_inserted(const record::field& f) {
  return employee_written(f) || f.name == "id" || f.name == "org_id" || f.name == "kind" || f.name == "user_id";
}
// A shift insert writes its writable fields plus id and org_id. update_shift uses written and so
// never changes them.
bool shift_inserted(const record::field& f) { return f.writable || f.name == "id" || f.name == "org_id"; }

// The business's own row uses the key that nullopt maps to here. branch_rules skips that key to
// list only branch rows.
std::string branch_key(const std::optional<std::string>& b) { return b.value_or(""); }

json shift_days_json(const work_shift& s) {
  json out = json::array();
  for (const auto& d : s.day_times)
    out.push_back({{"day_of_week", d.day_of_week}, {"start_time", d.start_time}, {"end_time", d.end_time}});
  return out;
}

void read_shift_lists(const db::statement& st, work_shift& s) {
  // Parsing is told not to throw, so unreadable text leaves the list empty. An element of the
  // wrong type still throws from get or at.
  auto vd = json::parse(st.text(st.column_index("valid_days")), nullptr, false);
  s.valid_days.clear();
  if (vd.is_array())
    for (const auto& d : vd) s.valid_days.push_back(d.get<int>());
  auto dt = json::parse(st.text(st.column_index("day_times")), nullptr, false);
  s.day_times.clear();
  if (dt.is_array())
    for (const auto& d : dt)
      s.day_times.push_back({d.at("day_of_week").get<int>(), d.at("start_time").get<std::string>(),
                             d.at("end_time").get<std::string>()});
}

// Column positions follow assignment_select. Column 4 is the shift's name, taken from the join.
assignment read_assignment(const db::statement& s) {
  assignment a;
  a.id = s.text(0);
  a.org_id = s.text(1);
  a.employee_id = s.text(2);
  a.work_shift_id = s.text(3);
  a.work_shift_name = s.text(4);
  if (!s.is_null(5)) a.day_of_week = static_cast<int>(s.int64(5));
  a.starts_on = s.text(6);
  a.ends_on = s.opt_text(7);
  return a;
}

constexpr const char* assignment_select =
    "SELECT a.id, a.org_id, a.employee_id, a.work_shift_id, w.name, a.day_of_week, a.starts_on, a.ends_on"
    " FROM staff_schedules a JOIN staff_work_shifts w ON w.id = a.work_shift_id ";

class sqlite_store final : public store {
 public:
  // Holds a reference to the pool, which must outlive the store.
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  // ---- rules ------------------------------------------------------------------------------------------------
  rules_row rules(const std::string& org_id, const std::optional<std::string>& branch_id) override {
    auto c = pool_.acquire();
    // One row per organisation and branch key. The current rules live here and the history lives
    // in staff_rule_versions.
    auto s = c->prepare("SELECT rules, rules_saved_at, version FROM staff_rules WHERE org_id = ? AND branch_key = ?");
    s.bind_all(org_id, branch_key(branch_id));
    rules_row r;
    r.branch_id = branch_id;
    // With no row, r keeps its default-constructed fields apart from branch_id.
    if (s.step()) {
      r.rules = json::parse(s.text(0), nullptr, false);
      // Text that is not a JSON object is read as an empty object, so callers can always index it
      // by name.
      if (!r.rules.is_object()) r.rules = json::object();
      r.rules_saved_at = s.opt_text(1);
      r.version = s.int64(2);
    }
    return r;
  }

  std::vector<rules_row> branch_rules(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT branch_key, rules, version FROM staff_rules WHERE org_id = ? AND branch_key <> '' ORDER BY branch_key");
    s.bind_all(org_id);
    std::vector<rules_row> out;
    while (s.step()) {
      rules_row r;
      r.branch_id = s.text(0);
      r.rules = json::parse(s.text(1), nullptr, false);
      if (!r.rules.is_object()) r.rules = json::object();
      r.version = s.int64(2);
      out.push_back(std::move(r));
    }
    return out;
  }

  // Two writes on one connection: the current row is upserted, then a version row is appended with
  // effective_from set to at, and rules_at reads that history. Each save of an existing row raises
  // its version by one.
  void save_rules(const std::string& org_id, const std::optional<std::string>& branch_id, const json& rules,
                  const std::string& at, const std::optional<std::string>& saved_by) override {
    auto c = pool_.acquire();
    auto text = rules.dump();
    // The business's first save stamps when its rules began; a branch row never carries the stamp.
    c->prepare(std::string("INSERT INTO staff_rules (org_id, branch_key, rules, rules_saved_at) VALUES (?1, ?2, ?3,"
                           " CASE WHEN ?2 = '' THEN ?4 END)"
                           " ON CONFLICT (org_id, branch_key) DO UPDATE SET rules = excluded.rules,"
                           " rules_saved_at = COALESCE(staff_rules.rules_saved_at, excluded.rules_saved_at),"
                           " version = staff_rules.version + 1, updated_at = ") +
               now_sql)
        .bind_all(org_id, branch_key(branch_id), text, at)
        .run();
    c->prepare(
         "INSERT INTO staff_rule_versions (id, org_id, branch_key, rules, effective_from, saved_by)"
         " VALUES (?, ?, ?, ?, ?, ?)")
        .bind_all(util::new_id(), org_id, branch_key(branch_id), text, at, saved_by)
        .run();
  }

  // Returns the rules in force at a time: the newest version whose effective_from is not after at.
  // Saves with the same effective_from are broken by rowid, so the later insert wins. It returns
  // nullopt when no version is that old.
  std::optional<json> rules_at(const std::string& org_id, const std::optional<std::string>& branch_id,
                               const std::string& at) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT rules FROM staff_rule_versions WHERE org_id = ? AND branch_key = ? AND effective_from <= ?"
        " ORDER BY effective_from DESC, rowid DESC LIMIT 1");
    s.bind_all(org_id, branch_key(branch_id), at);
    if (!s.step()) return std::nullopt;
    auto r = json::parse(s.text(0), nullptr, false);
    return r.is_object() ? r : json::object();
  }

  void audit(const audit_entry& e) override {
    auto c = pool_.acquire();
    // before and after are stored as JSON text, so a rule that was absent is stored as null.
    c->prepare(
         "INSERT INTO audit_log (id, org_id, branch_id, actor_user_id, entity, entity_id, field, before_value,"
         " after_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(util::new_id(), e.org_id, e.branch_id, e.actor_user_id, e.entity, e.entity_id, e.field,
                  e.before.dump(), e.after.dump())
        .run();
  }

  // ---- departments ------------------------------------------------------------------------------------------
  std::vector<department> departments(const std::string& org_id) override {
    auto c = pool_.acquire();
    // The count leaves out terminated employees. The manager's name comes through a left join, so
    // a department without a manager still appears.
    auto s = c->prepare(
        "SELECT d.id, d.org_id, d.name, m.name,"
        " (SELECT COUNT(*) FROM staff_employees e WHERE e.department_id = d.id"
        "  AND e.employment_status <> 'terminated')"
        " FROM staff_departments d LEFT JOIN staff_employees m ON m.id = d.manager_employee_id"
        " WHERE d.org_id = ? ORDER BY d.name COLLATE NOCASE, d.id");
    s.bind_all(org_id);
    std::vector<department> out;
    while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.opt_text(3), s.int64(4)});
    return out;
  }

  std::optional<department> find_department(const std::string& id) override {
    auto c = pool_.acquire();
    // Here the count covers every employment status, and the manager's name is not read.
    auto s = c->prepare(
        "SELECT d.id, d.org_id, d.name, NULL, (SELECT COUNT(*) FROM staff_employees e WHERE e.department_id = d.id)"
        " FROM staff_departments d WHERE d.id = ?");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return department{s.text(0), s.text(1), s.text(2), std::nullopt, s.int64(4)};
  }

  void create_department(const department& d) override {
    auto c = pool_.acquire();
    c->prepare("INSERT INTO staff_departments (id, org_id, name) VALUES (?, ?, ?)").bind_all(d.id, d.org_id, d.name).run();
  }

  bool remove_department(const std::string& id) override {
    auto c = pool_.acquire();
    c->prepare("DELETE FROM staff_departments WHERE id = ?").bind_all(id).run();
    // False when no row had that id.
    return c->changes() > 0;
  }

  // ---- employees --------------------------------------------------------------------------------------------
  std::vector<employee> employees(const employee_query& q) override {
    auto c = pool_.acquire();
    std::optional<std::string> only;
    // The branch filter is passed as JSON array text for json_each. An empty list is not null, so
    // it matches no employee, while nullopt applies no filter.
    if (q.only_branch_ids) only = json(*q.only_branch_ids).dump();
    // Each optional filter is written as "?n IS NULL OR …", so an unset query field drops out of
    // the WHERE clause.
    auto s = c->prepare(select_employees() +
                        "WHERE org_id = ?1 AND (?2 IS NULL OR employment_status = ?2)"
                        " AND (?3 IS NULL OR department_id = ?3)"
                        " AND (?4 IS NULL OR id IN (SELECT employee_id FROM staff_employee_branches"
                        "   WHERE branch_id IN (SELECT value FROM json_each(?4))))"
                        " ORDER BY name COLLATE NOCASE, id");
    s.bind_all(q.org_id, q.employment_status, q.department_id, only);
    std::vector<employee> out;
    while (s.step()) out.push_back(record::read_row<employee>(s));
    // One read of every branch link instead of one per person.
    auto b = c->prepare(
        "SELECT eb.employee_id, eb.branch_id FROM staff_employee_branches eb JOIN staff_employees e"
        " ON e.id = eb.employee_id WHERE e.org_id = ? ORDER BY eb.employee_id, eb.branch_id");
    b.bind_all(q.org_id);
    std::unordered_map<std::string, std::vector<std::string>> links;
    while (b.step()) links[b.text(0)].push_back(b.text(1));
    for (auto& e : out)
      if (auto it = links.find(e.id); it != links.end()) e.branch_ids = it->second;
    return out;
  }

  std::optional<employee> find_employee(const std::string& id) override {
    return one_employee("WHERE id = ?", id);
  }

  std::optional<employee> employee_of_user(const std::string& user_id) override {
    return one_employee("WHERE user_id = ?", user_id);
  }

  std::optional<employee> find_by_create_key(const std::string& org_id, const std::string& key) override {
    return one_employee("WHERE org_id = ? AND create_key = ?", org_id, key);
  }

  std::optional<std::string> phone_holder(const std::string& org_id, const std::string& phone) override {
    auto c = pool_.acquire();
    // Returns the first id that matches, if any.
    auto s = c->prepare("SELECT id FROM staff_employees WHERE org_id = ? AND phone = ?");
    s.bind_all(org_id, phone);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  void create_employee(const employee& e, const std::optional<std::string>& create_key) override {
    auto c = pool_.acquire();
    // The column list is built once per process. bind_members returns the next free index, so
    // create_key binds last, matching marks(cols.size() + 1).
    static const auto cols = record::columns<employee>(employee_inserted);
    auto s = c->prepare("INSERT INTO staff_employees (" + joined(cols) + ", create_key) VALUES (" +
                        marks(cols.size() + 1) + ")");
    int next = record::bind_members(s, e, employee_inserted);
    s.bind(next, db::statement::to_value(create_key));
    s.run();
    // Branch links are written after the employee row exists.
    write_branches(*c, e);
  }

  bool update_employee(const employee& e) override {
    auto c = pool_.acquire();
    static const auto cols = record::columns<employee>(employee_written);
    auto s = c->prepare("UPDATE staff_employees SET " + joined(cols, " = ?") + ", version = version + 1, updated_at = " +
                        now_sql + " WHERE id = ?");
    int next = record::bind_members(s, e, employee_written);
    s.bind(next, e.id);
    s.run();
    // When no row matched, the branch links are left untouched.
    if (c->changes() == 0) return false;
    write_branches(*c, e);
    return true;
  }

  std::vector<linkable_user> linkable(const std::string& org_id,
                                      const std::optional<std::vector<std::string>>& only) override {
    auto c = pool_.acquire();
    std::optional<std::string> ids;
    if (only) ids = json(*only).dump();
    // Users that no employee row points at, that are not deleted and whose role is not
    // super_admin, optionally only at the listed branches.
    auto s = c->prepare(
        "SELECT u.id, u.name, u.role, u.phone FROM users u WHERE u.org_id = ?1 AND u.deleted_at IS NULL"
        " AND u.role <> 'super_admin' AND NOT EXISTS (SELECT 1 FROM staff_employees e WHERE e.user_id = u.id)"
        " AND (?2 IS NULL OR u.branch_id IN (SELECT value FROM json_each(?2)))"
        " ORDER BY u.name COLLATE NOCASE, u.id");
    s.bind_all(org_id, ids);
    std::vector<linkable_user> out;
    while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.opt_text(3)});
    return out;
  }

  // ---- work shifts ------------------------------------------------------------------------------------------
  std::vector<work_shift> shifts(const std::string& org_id) override {
    auto c = pool_.acquire();
    // Deleted shifts are left out, and the rest are ordered by start time.
    auto s = c->prepare(select_shifts() + "WHERE org_id = ? AND deleted_at IS NULL ORDER BY start_time, name, id");
    s.bind_all(org_id);
    std::vector<work_shift> out;
    while (s.step()) {
      auto w = record::read_row<work_shift>(s);
      read_shift_lists(s, w);
      out.push_back(std::move(w));
    }
    return out;
  }

  std::optional<work_shift> find_shift(const std::string& id) override {
    auto c = pool_.acquire();
    // A deleted shift is not found, so handlers answer 404 for it.
    auto s = c->prepare(select_shifts() + "WHERE id = ? AND deleted_at IS NULL");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    auto w = record::read_row<work_shift>(s);
    read_shift_lists(s, w);
    return w;
  }

  void create_shift(const work_shift& w) override {
    auto c = pool_.acquire();
    static const auto cols = record::columns<work_shift>(shift_inserted);
    // The two JSON list columns follow the record columns, which is why two extra placeholders are
    // added.
    auto s = c->prepare("INSERT INTO staff_work_shifts (" + joined(cols) + ", valid_days, day_times) VALUES (" +
                        marks(cols.size() + 2) + ")");
    int next = record::bind_members(s, w, shift_inserted);
    s.bind(next, json(w.valid_days).dump());
    s.bind(next + 1, shift_days_json(w).dump());
    s.run();
  }

  bool update_shift(const work_shift& w) override {
    auto c = pool_.acquire();
    static const auto cols = record::columns<work_shift>(written);
    // Binding order must match this text: the record fields, then valid_days, day_times and the
    // id.
    auto s = c->prepare("UPDATE staff_work_shifts SET " + joined(cols, " = ?") +
                        ", valid_days = ?, day_times = ?, version = version + 1, updated_at = " + now_sql +
                        " WHERE id = ? AND deleted_at IS NULL");
    int next = record::bind_members(s, w, written);
    s.bind(next, json(w.valid_days).dump());
    s.bind(next + 1, shift_days_json(w).dump());
    s.bind(next + 2, w.id);
    s.run();
    // False when the shift does not exist or is already deleted.
    return c->changes() > 0;
  }

  bool remove_shift(const std::string& id) override {
    auto c = pool_.acquire();
    // A soft delete that also switches the shift off. Pattern rows keep pointing at it.
    c->prepare(std::string("UPDATE staff_work_shifts SET deleted_at = ") + now_sql + ", is_active = 0, updated_at = " +
               now_sql + " WHERE id = ? AND deleted_at IS NULL")
        .bind_all(id)
        .run();
    return c->changes() > 0;
  }

  std::int64_t pattern_uses(const std::string& shift_id) override {
    auto c = pool_.acquire();
    // Only open assignments count. Ended ones stay as history and do not block deleting the shift.
    auto s = c->prepare("SELECT COUNT(*) FROM staff_schedules WHERE work_shift_id = ? AND ends_on IS NULL");
    s.bind_all(shift_id);
    return s.step() ? s.int64(0) : 0;
  }

  std::vector<int> weekdays_in_use(const std::string& shift_id) override {
    auto c = pool_.acquire();
    // Every-day assignments, which have a null day, are left out. Only weekday-specific ones are
    // returned.
    auto s = c->prepare(
        "SELECT DISTINCT day_of_week FROM staff_schedules WHERE work_shift_id = ? AND ends_on IS NULL"
        " AND day_of_week IS NOT NULL ORDER BY day_of_week");
    s.bind_all(shift_id);
    std::vector<int> out;
    while (s.step()) out.push_back(static_cast<int>(s.int64(0)));
    return out;
  }

  // ---- the standing pattern ---------------------------------------------------------------------------------
  std::vector<assignment> assignments(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(assignment_select) +
                        "WHERE a.org_id = ? AND a.ends_on IS NULL ORDER BY a.employee_id, a.day_of_week, a.id");
    s.bind_all(org_id);
    std::vector<assignment> out;
    while (s.step()) out.push_back(read_assignment(s));
    return out;
  }

  std::optional<assignment> find_assignment(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(assignment_select) + "WHERE a.id = ? AND a.ends_on IS NULL");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return read_assignment(s);
  }

  std::optional<assignment> cell(const std::string& employee_id, std::optional<int> day_of_week) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(assignment_select) +
                        "WHERE a.employee_id = ? AND COALESCE(a.day_of_week, -1) = ? AND a.ends_on IS NULL");
    s.bind_all(employee_id, day_of_week.value_or(-1));
    if (!s.step()) return std::nullopt;
    return read_assignment(s);
  }

  std::vector<assignment> assignments_on(const std::string& org_id, const std::string& day) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(assignment_select) +
                        "WHERE a.org_id = ?1 AND a.starts_on <= ?2 AND (a.ends_on IS NULL OR a.ends_on >= ?2)"
                        " ORDER BY a.employee_id, a.day_of_week, a.id");
    s.bind_all(org_id, day);
    std::vector<assignment> out;
    while (s.step()) out.push_back(read_assignment(s));
    return out;
  }

  void insert_assignment(const assignment& a) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO staff_schedules (id, org_id, employee_id, work_shift_id, day_of_week, starts_on)"
         " VALUES (?, ?, ?, ?, ?, ?)")
        .bind_all(a.id, a.org_id, a.employee_id, a.work_shift_id,
                  a.day_of_week ? std::optional<std::int64_t>(*a.day_of_week) : std::nullopt, a.starts_on)
        .run();
  }

  // Closes an assignment as of today. One that started today or later is deleted outright, and the
  // update then matches nothing. An older one gets ends_on set to yesterday, so it covers up to
  // yesterday inclusive and is no longer in force today.
  void end_assignment(const std::string& id, const std::string& today, const std::string& yesterday) override {
    auto c = pool_.acquire();
    c->prepare("DELETE FROM staff_schedules WHERE id = ? AND ends_on IS NULL AND starts_on >= ?")
        .bind_all(id, today)
        .run();
    c->prepare("UPDATE staff_schedules SET ends_on = ? WHERE id = ? AND ends_on IS NULL").bind_all(yesterday, id).run();
  }

 private:
  static const std::string& select_employees() {
    static const std::string s = "SELECT " + record::column_list<employee>() + " FROM staff_employees ";
    return s;
  }
  // The two JSON list columns come after the record columns, where read_shift_lists finds them by
  // name.
  static const std::string& select_shifts() {
    static const std::string s =
        "SELECT " + record::column_list<work_shift>() + ", valid_days, day_times FROM staff_work_shifts ";
    return s;
  }

  template <class... A>
  std::optional<employee> one_employee(const std::string& where, const A&... args) {
    auto c = pool_.acquire();
    auto s = c->prepare(select_employees() + where);
    s.bind_all(args...);
    if (!s.step()) return std::nullopt;
    auto e = record::read_row<employee>(s);
    auto b = c->prepare("SELECT branch_id FROM staff_employee_branches WHERE employee_id = ? ORDER BY branch_id");
    b.bind_all(e.id);
    while (b.step()) e.branch_ids.push_back(b.text(0));
    return e;
  }

  // Replaces all of an employee's links: existing ones are deleted, then each listed branch is
  // inserted. INSERT OR IGNORE skips a row that breaks a table constraint instead of failing the
  // write.
  static void write_branches(db::connection& c, const employee& e) {
    c.prepare("DELETE FROM staff_employee_branches WHERE employee_id = ?").bind_all(e.id).run();
    for (const auto& b : e.branch_ids)
      c.prepare("INSERT OR IGNORE INTO staff_employee_branches (employee_id, branch_id) VALUES (?, ?)")
          .bind_all(e.id, b)
          .run();
  }

  db::pool& pool_;
};

}  // namespace

// The returned store keeps a reference to pool, so the pool must outlive it.
std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::staff
