-- Organisations, their places (branches and warehouses), and the people who sign in.
-- Identifiers are opaque text (UUIDs); instants are ISO 8601 UTC text; money is integer piastres.

CREATE TABLE orgs (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_ar TEXT,
  slug TEXT NOT NULL UNIQUE,
  logo_url TEXT,
  currency_code TEXT NOT NULL DEFAULT 'EGP',
  timezone TEXT NOT NULL DEFAULT 'Africa/Cairo',
  tax_rate REAL NOT NULL DEFAULT 0,
  tax_inclusive INTEGER NOT NULL DEFAULT 1,
  service_charge_rate REAL NOT NULL DEFAULT 0,
  service_charge_taxable INTEGER NOT NULL DEFAULT 0,
  require_table_for_orders INTEGER NOT NULL DEFAULT 0,
  receipt_footer TEXT,
  source TEXT NOT NULL DEFAULT 'admin' CHECK (source IN ('self', 'admin')),
  is_active INTEGER NOT NULL DEFAULT 1,
  onboarding_completed_at TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);

CREATE TABLE branches (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  kind TEXT NOT NULL DEFAULT 'branch' CHECK (kind IN ('branch', 'warehouse')),
  name TEXT NOT NULL,
  name_ar TEXT,
  address TEXT,
  phone TEXT,
  timezone TEXT NOT NULL DEFAULT 'Africa/Cairo',
  is_active INTEGER NOT NULL DEFAULT 1,
  printer_brand TEXT CHECK (printer_brand IS NULL OR printer_brand IN ('star', 'epson')),
  printer_ip TEXT,
  printer_port INTEGER,
  latitude REAL,
  longitude REAL,
  geo_radius_meters REAL,
  tax_rate REAL,
  tax_inclusive INTEGER,
  service_charge_rate REAL,
  service_charge_taxable INTEGER,
  old_bill_hours INTEGER NOT NULL DEFAULT 3 CHECK (old_bill_hours BETWEEN 1 AND 168),
  standard_float INTEGER CHECK (standard_float IS NULL OR standard_float >= 0),
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX branches_org ON branches(org_id, name);

CREATE TABLE users (
  id TEXT PRIMARY KEY,
  org_id TEXT REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL,
  email TEXT UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL,
  phone TEXT,
  role TEXT NOT NULL CHECK (role IN ('super_admin', 'org_admin', 'branch_manager', 'teller', 'waiter', 'kitchen')),
  password_hash TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  -- A platform administrator belongs to no business; everyone else belongs to exactly one.
  CHECK ((role = 'super_admin') = (org_id IS NULL))
);
CREATE INDEX users_org ON users(org_id);

-- Set-up steps that are recorded rather than derived from other tables.
CREATE TABLE org_onboarding_steps (
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  step_key TEXT NOT NULL,
  done_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  PRIMARY KEY (org_id, step_key)
);
