-- Writing branches: removal keeps the row (past orders still name it in reports), a create can be retried safely,
-- and the selling families a warehouse must not have are present from the start so the kind-change check can read
-- them. Those tables start empty; the tills, orders and devices families fill them.

ALTER TABLE branches ADD COLUMN deleted_at TEXT;
-- The caller's Idempotency-Key of the create that made this row, so a retried create answers the same branch.
ALTER TABLE branches ADD COLUMN create_key TEXT;
CREATE UNIQUE INDEX branches_create_key ON branches(org_id, create_key) WHERE create_key IS NOT NULL;

CREATE TABLE IF NOT EXISTS tills (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id),
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'closed')),
  opened_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  closed_at TEXT
);
CREATE INDEX IF NOT EXISTS tills_branch_status ON tills(branch_id, status);

-- An order stays open until paid or voided; an open bill is an open order awaiting payment.
CREATE TABLE IF NOT EXISTS orders (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id),
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'billed', 'paid', 'void')),
  total INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  closed_at TEXT
);
CREATE INDEX IF NOT EXISTS orders_branch_status ON orders(branch_id, status);

CREATE TABLE IF NOT EXISTS devices (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT REFERENCES branches(id),
  name TEXT NOT NULL,
  paired_at TEXT,
  revoked_at TEXT
);
CREATE INDEX IF NOT EXISTS devices_branch ON devices(branch_id);
