-- Access control: roles (one built-in role per kind in every organisation, plus the organisation's own), what each
-- role grants or takes away from its kind's usual set, who holds which role where, per-person exceptions, which acts
-- a person may ask a manager to approve, and the offline acts the tills flagged for review. `authz_epoch` counts
-- the access writes of an organisation so that cached answers can tell they are out of date.

CREATE TABLE roles (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('org_admin', 'branch_manager', 'teller', 'waiter', 'kitchen')),
  name_en TEXT NOT NULL,
  name_ar TEXT NOT NULL,
  is_system INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  deleted_at TEXT
);
CREATE UNIQUE INDEX roles_system_kind ON roles(org_id, kind) WHERE is_system = 1 AND deleted_at IS NULL;
CREATE UNIQUE INDEX roles_name_en ON roles(org_id, name_en COLLATE NOCASE) WHERE deleted_at IS NULL;
CREATE UNIQUE INDEX roles_name_ar ON roles(org_id, name_ar) WHERE deleted_at IS NULL;

-- A row changes one capability from the kind's usual set: granted = 1 adds it (with its limits), 0 takes it away.
CREATE TABLE role_grants (
  role_id TEXT NOT NULL REFERENCES roles(id) ON DELETE CASCADE,
  capability TEXT NOT NULL,
  granted INTEGER NOT NULL CHECK (granted IN (0, 1)),
  limits TEXT,
  PRIMARY KEY (role_id, capability)
);

CREATE TABLE role_assignments (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role_id TEXT NOT NULL REFERENCES roles(id),
  all_branches INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  UNIQUE (user_id, role_id)
);
CREATE INDEX role_assignments_role ON role_assignments(role_id);

CREATE TABLE role_assignment_branches (
  assignment_id TEXT NOT NULL REFERENCES role_assignments(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id) ON DELETE CASCADE,
  PRIMARY KEY (assignment_id, branch_id)
);

CREATE TABLE access_overrides (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  capability TEXT NOT NULL,
  branch_id TEXT REFERENCES branches(id) ON DELETE CASCADE,
  effect TEXT NOT NULL CHECK (effect IN ('allow', 'deny')),
  reason TEXT CHECK (reason IS NULL OR length(reason) <= 200),
  limits TEXT,
  updated_by TEXT,
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
-- One override per person, capability and place ('' standing for all branches).
CREATE UNIQUE INDEX access_overrides_one ON access_overrides(user_id, capability, COALESCE(branch_id, ''));

CREATE TABLE access_policy (
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  capability TEXT NOT NULL,
  ask_manager INTEGER NOT NULL CHECK (ask_manager IN (0, 1)),
  PRIMARY KEY (org_id, capability)
);

CREATE TABLE access_flags (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL,
  author_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  author_name TEXT NOT NULL,
  reason TEXT NOT NULL,
  capability TEXT NOT NULL,
  occurred_at TEXT NOT NULL,
  reviewed_at TEXT,
  reviewed_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  note TEXT
);
CREATE INDEX access_flags_open ON access_flags(org_id, reviewed_at, occurred_at);

CREATE TABLE authz_epoch (
  org_id TEXT PRIMARY KEY REFERENCES orgs(id) ON DELETE CASCADE,
  epoch INTEGER NOT NULL DEFAULT 1
);

-- Every organisation, however it is made, starts with its built-in roles.
CREATE TRIGGER orgs_system_roles AFTER INSERT ON orgs
BEGIN
  INSERT INTO roles (id, org_id, kind, name_en, name_ar, is_system)
  SELECT lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-a' ||
               substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))),
         NEW.id, k.kind, k.name_en, k.name_ar, 1
  FROM (SELECT 'org_admin' AS kind, 'Owner' AS name_en, 'مالك' AS name_ar
        UNION ALL SELECT 'branch_manager', 'Branch manager', 'مدير فرع'
        UNION ALL SELECT 'teller', 'Cashier', 'كاشير'
        UNION ALL SELECT 'waiter', 'Waiter', 'نادل'
        UNION ALL SELECT 'kitchen', 'Kitchen', 'مطبخ') AS k;
  INSERT OR IGNORE INTO authz_epoch (org_id, epoch) VALUES (NEW.id, 1);
END;

-- The organisations that exist already.
INSERT INTO roles (id, org_id, kind, name_en, name_ar, is_system)
SELECT lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-a' ||
             substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))),
       o.id, k.kind, k.name_en, k.name_ar, 1
FROM orgs o
CROSS JOIN (SELECT 'org_admin' AS kind, 'Owner' AS name_en, 'مالك' AS name_ar
            UNION ALL SELECT 'branch_manager', 'Branch manager', 'مدير فرع'
            UNION ALL SELECT 'teller', 'Cashier', 'كاشير'
            UNION ALL SELECT 'waiter', 'Waiter', 'نادل'
            UNION ALL SELECT 'kitchen', 'Kitchen', 'مطبخ') AS k;
INSERT INTO authz_epoch (org_id, epoch) SELECT id, 1 FROM orgs;

-- Everyone who signs in today keeps what their base role gave them: the built-in role of that kind, everywhere.
INSERT INTO role_assignments (id, user_id, role_id, all_branches)
SELECT lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-a' ||
             substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))),
       u.id, r.id, 1
FROM users u
JOIN roles r ON r.org_id = u.org_id AND r.kind = u.role AND r.is_system = 1 AND r.deleted_at IS NULL;
