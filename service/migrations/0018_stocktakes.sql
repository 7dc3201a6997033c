-- Stock counts: a count of a branch (whole, one category or chosen ingredients), its lines as typed, and what
-- finalising posted. Quantities are thousandths of the ingredient's unit, like the ledger's.

CREATE TABLE stocktakes (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id),
  status TEXT NOT NULL DEFAULT 'in_progress' CHECK (status IN ('draft', 'in_progress', 'finalized', 'cancelled')),
  scope_kind TEXT NOT NULL DEFAULT 'full' CHECK (scope_kind IN ('full', 'category', 'items')),
  category_id TEXT REFERENCES inventory_categories(id),
  note TEXT,
  -- The organisation's tolerance when the count started; the count keeps it.
  variance_threshold_pct REAL NOT NULL,
  started_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  started_by TEXT,
  finalized_at TEXT,
  finalized_by TEXT,
  create_key TEXT,
  version INTEGER NOT NULL DEFAULT 1
);
-- One open count per branch.
CREATE UNIQUE INDEX stocktakes_one_open ON stocktakes(branch_id) WHERE status IN ('draft', 'in_progress');
CREATE INDEX stocktakes_branch ON stocktakes(branch_id, started_at);
CREATE UNIQUE INDEX stocktakes_create_key ON stocktakes(branch_id, create_key) WHERE create_key IS NOT NULL;

CREATE TABLE stocktake_lines (
  stocktake_id TEXT NOT NULL REFERENCES stocktakes(id) ON DELETE CASCADE,
  org_ingredient_id TEXT NOT NULL REFERENCES ingredients(id),
  opening_milli INTEGER NOT NULL,  -- book stock when the count started
  counted_milli INTEGER,           -- null: not counted yet
  variance_reason TEXT,
  -- Book stock and the difference at finalising, as posted.
  book_milli INTEGER,
  unit_cost REAL,
  version INTEGER NOT NULL DEFAULT 1,
  updated_by TEXT,
  updated_at TEXT,
  PRIMARY KEY (stocktake_id, org_ingredient_id)
);
