-- The organisation's ingredient catalogue and what each branch holds of it: inventory categories, suppliers,
-- ingredients, the organisation's inventory settings, each branch's stock levels and the stock ledger.
-- Quantities are numbers in the ingredient's own unit; unit costs are piastres per unit and may carry up to 8
-- decimal places.

CREATE TABLE inventory_categories (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  -- Made once from the first name and kept through renames: other parts of the menu find "milk" and
  -- "coffee_bean" by it. "general" is the default category and is never deleted.
  slug TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  -- Null where the packaging switch does not apply (the default category).
  is_packaging INTEGER,
  create_key TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  UNIQUE (org_id, slug)
);
CREATE UNIQUE INDEX inventory_categories_create_key ON inventory_categories(org_id, create_key)
  WHERE create_key IS NOT NULL;

CREATE TABLE suppliers (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX suppliers_org ON suppliers(org_id, name);

CREATE TABLE ingredients (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  category_id TEXT NOT NULL REFERENCES inventory_categories(id),
  name TEXT NOT NULL,
  -- The name as search compares it (compatibility-decomposed, marks and Arabic vowel signs removed, case-folded),
  -- written with every change of the name.
  name_folded TEXT NOT NULL,
  unit TEXT NOT NULL CHECK (unit IN ('g', 'kg', 'ml', 'l', 'pcs')),
  cost_per_unit REAL CHECK (cost_per_unit IS NULL OR cost_per_unit >= 0),
  supplier_id TEXT REFERENCES suppliers(id),
  description TEXT,
  pack_unit TEXT,
  pack_size REAL CHECK (pack_size IS NULL OR pack_size >= 0),
  yield_pct REAL,
  density_g_per_ml REAL,
  is_active INTEGER NOT NULL DEFAULT 1,
  create_key TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX ingredients_org ON ingredients(org_id, name);
CREATE INDEX ingredients_category ON ingredients(category_id);
CREATE UNIQUE INDEX ingredients_create_key ON ingredients(org_id, create_key) WHERE create_key IS NOT NULL;

CREATE TABLE inventory_settings (
  org_id TEXT PRIMARY KEY REFERENCES orgs(id) ON DELETE CASCADE,
  stocktake_variance_threshold_pct REAL NOT NULL DEFAULT 5
    CHECK (stocktake_variance_threshold_pct >= 0 AND stocktake_variance_threshold_pct <= 100),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);

-- One row per ingredient tracked at a branch or warehouse. `on_hand` is the balance after the last movement.
CREATE TABLE branch_stock (
  branch_id TEXT NOT NULL REFERENCES branches(id),
  org_ingredient_id TEXT NOT NULL REFERENCES ingredients(id),
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  on_hand REAL NOT NULL DEFAULT 0,
  par_min REAL CHECK (par_min IS NULL OR par_min >= 0),
  par_max REAL CHECK (par_max IS NULL OR par_max >= 0),
  -- The branch's own unit cost, piastres per unit.
  cost_per_unit REAL CHECK (cost_per_unit IS NULL OR cost_per_unit >= 0),
  last_counted_at TEXT,
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  PRIMARY KEY (branch_id, org_ingredient_id)
);
CREATE INDEX branch_stock_ingredient ON branch_stock(org_ingredient_id);

-- The stock ledger: every change of a branch's stock is one movement; nothing edits a balance directly.
CREATE TABLE stock_movements (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id),
  org_ingredient_id TEXT NOT NULL REFERENCES ingredients(id),
  movement_type TEXT NOT NULL CHECK (movement_type IN ('sale', 'void_restock', 'adjustment_add', 'adjustment_remove',
                                                       'waste', 'transfer_out', 'transfer_in', 'purchase_in',
                                                       'stock_count')),
  quantity REAL NOT NULL,  -- signed: negative takes stock out
  unit TEXT NOT NULL,
  balance_after REAL NOT NULL,
  note TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX stock_movements_branch_ingredient ON stock_movements(branch_id, org_ingredient_id, created_at);
CREATE INDEX stock_movements_ingredient ON stock_movements(org_ingredient_id);
