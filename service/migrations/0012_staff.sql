-- Staff foundations: attendance rules (the business's and each branch's overrides, every save kept as a version),
-- work shifts, the standing pattern, departments and employees, and the one append-only audit table.

CREATE TABLE IF NOT EXISTS audit_log (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  branch_id TEXT REFERENCES branches(id),
  actor_user_id TEXT REFERENCES users(id),
  at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  entity TEXT NOT NULL,          -- "staff_rules", …
  entity_id TEXT,
  field TEXT,                    -- the rule or field changed
  before_value TEXT,             -- JSON
  after_value TEXT,              -- JSON
  amount_piastres INTEGER,
  reason TEXT
);
CREATE INDEX IF NOT EXISTS audit_log_org_at ON audit_log (org_id, at);

-- The rules in force: one row for the business (branch_key '') and one per branch that overrides something. `rules`
-- holds only what that level sets itself, as a JSON object.
CREATE TABLE staff_rules (
  org_id TEXT NOT NULL REFERENCES orgs(id),
  branch_key TEXT NOT NULL DEFAULT '',
  rules TEXT NOT NULL DEFAULT '{}',
  rules_saved_at TEXT,           -- the business row: when its rules were first saved
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (org_id, branch_key)
);

-- Every save, in order: what a level set from `effective_from` on. A day is charged by the version in force at its
-- clock-in.
CREATE TABLE staff_rule_versions (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  branch_key TEXT NOT NULL DEFAULT '',
  rules TEXT NOT NULL,
  effective_from TEXT NOT NULL,
  saved_by TEXT REFERENCES users(id)
);
CREATE INDEX staff_rule_versions_at ON staff_rule_versions (org_id, branch_key, effective_from);

CREATE TABLE staff_departments (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  name TEXT NOT NULL,
  manager_employee_id TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE UNIQUE INDEX staff_departments_name ON staff_departments (org_id, name COLLATE NOCASE);

CREATE TABLE staff_employees (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  kind TEXT NOT NULL CHECK (kind IN ('app', 'manual', 'linked')),
  user_id TEXT REFERENCES users(id),
  name TEXT NOT NULL,
  phone TEXT,                    -- canonical digits
  app_access INTEGER NOT NULL DEFAULT 0,
  device_model TEXT,
  device_since TEXT,
  department_id TEXT REFERENCES staff_departments(id),
  employee_code TEXT,
  job_title TEXT,
  hire_date TEXT,
  employment_status TEXT NOT NULL DEFAULT 'active' CHECK (employment_status IN ('active', 'suspended', 'terminated')),
  termination_date TEXT,
  base_salary_piastres INTEGER,
  national_id TEXT,
  emergency_contact_name TEXT,
  emergency_contact_phone TEXT,
  notes TEXT,
  gender TEXT CHECK (gender IS NULL OR gender IN ('m', 'f')),
  pay_method TEXT NOT NULL DEFAULT 'cash' CHECK (pay_method IN ('cash', 'bank', 'wallet')),
  pay_account TEXT,
  on_payroll INTEGER NOT NULL DEFAULT 1,
  create_key TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1
);
CREATE UNIQUE INDEX staff_employees_phone ON staff_employees (org_id, phone) WHERE phone IS NOT NULL;
CREATE UNIQUE INDEX staff_employees_user ON staff_employees (user_id) WHERE user_id IS NOT NULL;
CREATE UNIQUE INDEX staff_employees_create_key ON staff_employees (org_id, create_key) WHERE create_key IS NOT NULL;
CREATE INDEX staff_employees_department ON staff_employees (department_id);

CREATE TABLE staff_employee_branches (
  employee_id TEXT NOT NULL REFERENCES staff_employees(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id),
  PRIMARY KEY (employee_id, branch_id)
);
CREATE INDEX staff_employee_branches_branch ON staff_employee_branches (branch_id);

CREATE TABLE staff_work_shifts (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  branch_id TEXT REFERENCES branches(id),   -- null: every branch
  name TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  valid_days TEXT NOT NULL DEFAULT '[0,1,2,3,4,5,6]',   -- JSON weekdays, 0 = Sunday
  day_times TEXT NOT NULL DEFAULT '[]',                 -- JSON [{day_of_week, start_time, end_time}]
  grace_minutes INTEGER NOT NULL DEFAULT 15,
  break_minutes INTEGER NOT NULL DEFAULT 0,
  paid_break INTEGER NOT NULL DEFAULT 1,
  overtime_threshold_minutes INTEGER NOT NULL DEFAULT 15,
  overtime_multiplier REAL NOT NULL DEFAULT 1.5,
  ot_day_multiplier REAL,
  ot_night_multiplier REAL,
  half_day_threshold_minutes INTEGER,
  checkin_window_minutes INTEGER NOT NULL DEFAULT 120,
  is_active INTEGER NOT NULL DEFAULT 1,
  deleted_at TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX staff_work_shifts_org ON staff_work_shifts (org_id);

-- The standing pattern: dated assignments of a shift to a person on a weekday (null: every day). A change ends the
-- old assignment yesterday and starts the new one today, so weeks already worked keep their pattern. One open
-- assignment per person and cell; the null weekday is made comparable, as unique indexes treat nulls as distinct.
CREATE TABLE staff_schedules (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id),
  employee_id TEXT NOT NULL REFERENCES staff_employees(id),
  work_shift_id TEXT NOT NULL REFERENCES staff_work_shifts(id),
  day_of_week INTEGER CHECK (day_of_week IS NULL OR day_of_week BETWEEN 0 AND 6),
  starts_on TEXT NOT NULL,
  ends_on TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE UNIQUE INDEX staff_schedules_cell ON staff_schedules (employee_id, COALESCE(day_of_week, -1)) WHERE ends_on IS NULL;
CREATE INDEX staff_schedules_shift ON staff_schedules (work_shift_id) WHERE ends_on IS NULL;
