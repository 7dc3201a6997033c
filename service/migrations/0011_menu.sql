-- The menu: categories in till order, items with their sizes, the recipe of each size, the add-on groups and their
-- add-ons with recipes, what a branch changes (price, availability) and uploaded pictures.
-- Money is integer piastres; quantities are the decimals typed; removed items keep their rows for past orders.

CREATE TABLE menu_categories (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_ar TEXT,
  name_folded TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  sort INTEGER NOT NULL DEFAULT 0,
  image_url TEXT,
  create_key TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX menu_categories_org ON menu_categories(org_id, sort);
CREATE UNIQUE INDEX menu_categories_create_key ON menu_categories(org_id, create_key) WHERE create_key IS NOT NULL;

CREATE TABLE menu_items (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  -- A removed category leaves its items on sale without one.
  category_id TEXT REFERENCES menu_categories(id) ON DELETE SET NULL,
  kind TEXT NOT NULL DEFAULT 'item' CHECK (kind IN ('item', 'combo')),
  name TEXT NOT NULL,
  name_ar TEXT,
  -- The name and its Arabic name folded for search (compatibility forms, accents and vowel marks gone, lower case).
  name_folded TEXT NOT NULL DEFAULT '',
  description TEXT,
  description_ar TEXT,
  base_price INTEGER NOT NULL DEFAULT 0 CHECK (base_price >= 0),
  is_active INTEGER NOT NULL DEFAULT 1,
  image_url TEXT,
  create_key TEXT,
  deleted_at TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX menu_items_org ON menu_items(org_id, deleted_at, name COLLATE NOCASE);
CREATE INDEX menu_items_category ON menu_items(category_id);
CREATE UNIQUE INDEX menu_items_create_key ON menu_items(org_id, create_key) WHERE create_key IS NOT NULL;

-- Sizes are switched off, never deleted: recipes and branch prices keep pointing at them.
CREATE TABLE menu_item_sizes (
  id TEXT PRIMARY KEY,
  menu_item_id TEXT NOT NULL REFERENCES menu_items(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  price INTEGER NOT NULL CHECK (price >= 0),
  sort INTEGER NOT NULL DEFAULT 0,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX menu_item_sizes_item ON menu_item_sizes(menu_item_id, sort);

-- One line of a size's recipe: the quantity as typed in `unit` (`usable_quantity`) and what it draws from stock in
-- the ingredient's own unit after conversion and yield (`quantity`).
CREATE TABLE menu_size_recipe_lines (
  id TEXT PRIMARY KEY,
  size_id TEXT NOT NULL REFERENCES menu_item_sizes(id) ON DELETE CASCADE,
  ingredient_id TEXT NOT NULL,
  unit TEXT NOT NULL,
  usable_quantity REAL NOT NULL CHECK (usable_quantity >= 0),
  quantity REAL,
  sort INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX menu_size_recipe_lines_size ON menu_size_recipe_lines(size_id, sort);
CREATE INDEX menu_size_recipe_lines_ingredient ON menu_size_recipe_lines(ingredient_id);

-- Choice groups; `legacy_addon_type` marks a group that stands for an add-on type ("milk_type").
CREATE TABLE modifier_groups (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_ar TEXT,
  legacy_addon_type TEXT,
  min_select INTEGER NOT NULL DEFAULT 0,
  max_select INTEGER,
  sort INTEGER NOT NULL DEFAULT 0,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX modifier_groups_org ON modifier_groups(org_id, sort);

-- Add-ons. One that orders used is switched off instead of removed.
CREATE TABLE modifier_options (
  id TEXT PRIMARY KEY,
  group_id TEXT NOT NULL REFERENCES modifier_groups(id) ON DELETE CASCADE,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_ar TEXT,
  price INTEGER NOT NULL DEFAULT 0 CHECK (price >= 0),
  is_active INTEGER NOT NULL DEFAULT 1,
  sort INTEGER NOT NULL DEFAULT 0,
  create_key TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX modifier_options_group ON modifier_options(group_id, sort);
CREATE UNIQUE INDEX modifier_options_create_key ON modifier_options(org_id, create_key) WHERE create_key IS NOT NULL;

CREATE TABLE modifier_option_recipe_lines (
  id TEXT PRIMARY KEY,
  option_id TEXT NOT NULL REFERENCES modifier_options(id) ON DELETE CASCADE,
  ingredient_id TEXT NOT NULL,
  unit TEXT NOT NULL,
  usable_quantity REAL NOT NULL CHECK (usable_quantity >= 0),
  quantity REAL,
  sort INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX modifier_option_recipe_lines_option ON modifier_option_recipe_lines(option_id, sort);
CREATE INDEX modifier_option_recipe_lines_ingredient ON modifier_option_recipe_lines(ingredient_id);

-- The groups an item offers, in order; `included_option_ids` (a JSON list) narrows a group to some of its options.
CREATE TABLE menu_item_modifier_groups (
  menu_item_id TEXT NOT NULL REFERENCES menu_items(id) ON DELETE CASCADE,
  group_id TEXT NOT NULL REFERENCES modifier_groups(id) ON DELETE CASCADE,
  sort INTEGER NOT NULL DEFAULT 0,
  included_option_ids TEXT,
  PRIMARY KEY (menu_item_id, group_id)
);

-- What one branch changes about a size or an add-on: its price (null: the organisation's) and whether it is offered
-- (null: available, 0: hidden). A row with both null is not kept.
CREATE TABLE menu_price_overrides (
  scope TEXT NOT NULL DEFAULT 'branch' CHECK (scope IN ('branch')),
  branch_id TEXT NOT NULL REFERENCES branches(id) ON DELETE CASCADE,
  channel TEXT NOT NULL DEFAULT 'all',
  target_type TEXT NOT NULL CHECK (target_type IN ('menu_item_size', 'modifier_option')),
  target_id TEXT NOT NULL,
  price INTEGER CHECK (price IS NULL OR price >= 0),
  is_available INTEGER CHECK (is_available IS NULL OR is_available = 0),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  PRIMARY KEY (scope, branch_id, channel, target_type, target_id),
  CHECK (price IS NOT NULL OR is_available IS NOT NULL)
);
CREATE INDEX menu_price_overrides_target ON menu_price_overrides(target_type, target_id);

-- Uploaded pictures, served under /public/media/{id}.{ext}; the bytes were checked to be PNG, JPEG or WebP.
CREATE TABLE media_uploads (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES orgs(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL CHECK (content_type IN ('image/png', 'image/jpeg', 'image/webp')),
  bytes BLOB NOT NULL,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
