/*
 * Implements the menu store on SQLite. Each method takes a connection from the pool, prepares SQL,
 * binds values and reads rows into the menu structs. Categories and items go through their
 * described fields (column lists, row readers and member binding). Sizes, groups, add-ons and
 * overrides use fixed SELECT strings read by position, so each reader's order must match its
 * string. Lists of ids travel as one JSON array that `json_each` expands. Replace methods delete
 * an owner's rows, then insert the new set on the same connection.
 */
#include <nlohmann/json.hpp>

#include "db/sqlite.hpp"
#include "menu/fields.hpp"
#include "menu/store.hpp"
#include "record/record.hpp"

namespace tavro::service::menu {

namespace {

// SQLite evaluates this in each statement, giving UTC in ISO form with fractional seconds.
constexpr const char* now_sql = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

// Fields an update sets: the writable ones plus `name_folded`, the column the catalogue search
// matches, so it stays in step with the name.
bool written(const record::field& f) { return f.writable || f.name == "name_folded"; }
// An insert also sets `id`, `org_id` and `sort`, which updates never change.
bool inserted(const record::field& f) { return written(f) || f.name == "id" || f.name == "org_id" || f.name == "sort"; }

std::string joined(const std::vector<std::string>& names, const char* suffix = "") {
  std::string out;
  // For example, `joined({"a","b"}, " = ?")` gives "a = ?, b = ?"; an empty list gives "".
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n + suffix;
  return out;
}

// Gives JSON array text such as ["s1","s2"] for `json_each` in IN clauses; an empty vector gives
// [], which matches nothing.
std::string ids_json(const std::vector<std::string>& ids) { return nlohmann::json(ids).dump(); }

template <class T>
void insert_record(db::pool& pool, const char* table, const T& r, const std::optional<std::string>& create_key) {
  auto c = pool.acquire();
  // Each record type computes its column list once, the first time it is inserted.
  static const auto cols = record::columns<T>(inserted);
  std::string marks;
  // The loop runs one more time than there are columns, adding a placeholder for `create_key`.
  // With 3 columns it builds "?, ?, ?, ?".
  for (std::size_t i = 0; i <= cols.size(); ++i) marks += i ? ", ?" : "?";
  auto s = c->prepare(std::string("INSERT INTO ") + table + " (" + joined(cols) + ", create_key) VALUES (" + marks + ")");
  // Binds the members filtered by the same predicate as `cols`, so the values follow the column
  // order. The returned index is the next free parameter, which `create_key` takes.
  int next = record::bind_members(s, r, inserted);
  s.bind(next, db::statement::to_value(create_key));
  s.run();
}

template <class T>
bool update_record(db::pool& pool, const char* table, const T& r, const char* live) {
  auto c = pool.acquire();
  static const auto cols = record::columns<T>(written);
  auto s = c->prepare(std::string("UPDATE ") + table + " SET " + joined(cols, " = ?") +
                      ", version = version + 1, updated_at = " + now_sql + " WHERE id = ?" + live);
  int next = record::bind_members(s, r, written);
  s.bind(next, r.id);
  s.run();
  // False when no row matched, such as an unknown id or a removed item.
  return c->changes() > 0;
}

size read_size(const db::statement& s) {
  // Positions follow `size_cols`: id, item, label, price, sort, is_active.
  return {s.text(0), s.text(1), s.text(2), s.int64(3), s.int64(4), s.int64(5) != 0};
}

group read_group(const db::statement& s) {
  // Positions follow `group_cols`; a NULL at 3, 4 or 6 stays empty.
  return {s.text(0), s.text(1), s.text(2), s.opt_text(3), s.opt_text(4), s.int64(5), s.opt_int64(6), s.int64(7),
          s.int64(8) != 0};
}

option read_option(const db::statement& s) {
  // Positions follow `option_cols`; unlike groups, `sort` comes last here.
  return {s.text(0), s.text(1), s.text(2), s.text(3), s.opt_text(4), s.int64(5), s.int64(6) != 0, s.int64(7)};
}

// These fragments end with a space so a WHERE clause can be appended directly.
constexpr const char* size_cols = "SELECT id, menu_item_id, label, price, sort, is_active FROM menu_item_sizes ";
constexpr const char* group_cols =
    "SELECT id, org_id, name, name_ar, legacy_addon_type, min_select, max_select, sort, is_active FROM modifier_groups ";
constexpr const char* option_cols =
    "SELECT id, group_id, org_id, name, name_ar, price, is_active, sort FROM modifier_options ";

}  // namespace

// ---- categories ---------------------------------------------------------------------------------

std::vector<category> store::categories(const std::string& org_id) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT " + record::column_list<category>() +
                      " FROM menu_categories WHERE org_id = ? ORDER BY sort, name COLLATE NOCASE, id");
  s.bind_all(org_id);
  std::vector<category> out;
  while (s.step()) out.push_back(record::read_row<category>(s));
  return out;
}

std::optional<category> store::find_category(const std::string& id) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT " + record::column_list<category>() + " FROM menu_categories WHERE id = ?");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return record::read_row<category>(s);
}

std::optional<category> store::find_category_by_key(const std::string& org_id, const std::string& key) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT " + record::column_list<category>() +
                      " FROM menu_categories WHERE org_id = ? AND create_key = ?");
  s.bind_all(org_id, key);
  if (!s.step()) return std::nullopt;
  return record::read_row<category>(s);
}

void store::create_category(const category& cat, const std::optional<std::string>& create_key) {
  insert_record(pool_, "menu_categories", cat, create_key);
}

bool store::update_category(const category& cat) { return update_record(pool_, "menu_categories", cat, ""); }

bool store::remove_category(const std::string& id) {
  auto c = pool_.acquire();
  // A hard delete; items are never deleted this way.
  c->prepare("DELETE FROM menu_categories WHERE id = ?").bind_all(id).run();
  return c->changes() > 0;
}

void store::set_category_order(const std::vector<std::string>& ordered_ids) {
  auto c = pool_.acquire();
  // The statement is prepared once and reset after each run. Each id gets its position as its
  // sort: [c, a, b] gives c=0, a=1, b=2. Categories not listed keep their sort, and unknown ids
  // change nothing.
  auto s = c->prepare(std::string("UPDATE menu_categories SET sort = ?, updated_at = ") + now_sql + " WHERE id = ?");
  for (std::size_t i = 0; i < ordered_ids.size(); ++i) {
    s.bind_all(static_cast<std::int64_t>(i), ordered_ids[i]);
    s.run();
    s.reset();
  }
}

// ---- items --------------------------------------------------------------------------------------

std::optional<item> store::find_item(const std::string& id) {
  auto c = pool_.acquire();
  // Items with `deleted_at` set are removed and are never returned here.
  auto s = c->prepare("SELECT " + record::column_list<item>() + " FROM menu_items WHERE id = ? AND deleted_at IS NULL");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return record::read_row<item>(s);
}

std::optional<item> store::find_item_by_key(const std::string& org_id, const std::string& key) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT " + record::column_list<item>() + " FROM menu_items WHERE org_id = ? AND create_key = ?");
  s.bind_all(org_id, key);
  if (!s.step()) return std::nullopt;
  return record::read_row<item>(s);
}

std::vector<item> store::items(const std::string& org_id) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT " + record::column_list<item>() +
                      " FROM menu_items WHERE org_id = ? AND deleted_at IS NULL ORDER BY name COLLATE NOCASE, id");
  s.bind_all(org_id);
  std::vector<item> out;
  while (s.step()) out.push_back(record::read_row<item>(s));
  return out;
}

std::pair<std::vector<item>, std::int64_t> store::catalog(const catalog_query& q) {
  auto c = pool_.acquire();
  // ?4: true = only items with a recipe line on an active size, false = only those without, null = either.
  const std::string where =
      " FROM menu_items i WHERE i.org_id = ?1 AND i.deleted_at IS NULL AND (?2 IS NULL OR i.category_id = ?2)"
      " AND (?3 IS NULL OR instr(i.name_folded, ?3) > 0)"
      " AND (?4 IS NULL OR ?4 = EXISTS (SELECT 1 FROM menu_item_sizes z JOIN menu_size_recipe_lines l"
      " ON l.size_id = z.id WHERE z.menu_item_id = i.id AND z.is_active = 1))";
  std::optional<std::int64_t> has;
  // The optional flag becomes 1, 0 or NULL so it can be compared with EXISTS, which yields 0 or 1.
  // For example, `has_recipe=false` binds 0 and keeps only items with no recipe line on an active
  // size.
  if (q.has_recipe) has = *q.has_recipe ? 1 : 0;
  auto count = c->prepare("SELECT COUNT(*)" + where);
  count.bind_all(q.org_id, q.category_id, q.search_folded, has);
  // `total` counts every match, not only the page; with no row the count is 0.
  std::int64_t total = count.step() ? count.int64(0) : 0;
  std::string cols;
  // Selects every item field, each qualified with the `i.` alias used in the shared clause.
  for (const auto& n : record::columns<item>([](const record::field&) { return true; }))
    cols += (cols.empty() ? "i." : ", i.") + n;
  auto s = c->prepare("SELECT " + cols + where + " ORDER BY i.name COLLATE NOCASE, i.id LIMIT ?5 OFFSET ?6");
  s.bind_all(q.org_id, q.category_id, q.search_folded, has, q.limit, q.offset);
  std::vector<item> out;
  while (s.step()) out.push_back(record::read_row<item>(s));
  return {std::move(out), total};
}

void store::create_item(const item& i, const std::optional<std::string>& create_key) {
  insert_record(pool_, "menu_items", i, create_key);
}

bool store::update_item(const item& i) { return update_record(pool_, "menu_items", i, " AND deleted_at IS NULL"); }

bool store::remove_item(const std::string& id) {
  auto c = pool_.acquire();
  // A soft delete: the row stays but is switched off and hidden. The `deleted_at IS NULL` guard
  // means a second remove changes nothing and returns false.
  c->prepare(std::string("UPDATE menu_items SET deleted_at = ") + now_sql + ", is_active = 0, updated_at = " + now_sql +
             " WHERE id = ? AND deleted_at IS NULL")
      .bind_all(id)
      .run();
  return c->changes() > 0;
}

void store::refresh_base_price(const std::string& item_id) {
  auto c = pool_.acquire();
  // MIN over no active size is NULL, so COALESCE keeps the old price. For active sizes at 1500 and
  // 1800 and an inactive one at 1200, base_price becomes 1500.
  c->prepare(
       "UPDATE menu_items SET base_price = COALESCE((SELECT MIN(price) FROM menu_item_sizes WHERE menu_item_id = ?1"
       " AND is_active = 1), base_price) WHERE id = ?1")
      .bind_all(item_id)
      .run();
}

// ---- sizes and recipes --------------------------------------------------------------------------

std::vector<size> store::sizes_of(const std::vector<std::string>& item_ids) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(size_cols) +
                      "WHERE menu_item_id IN (SELECT value FROM json_each(?)) ORDER BY menu_item_id, sort, created_at, id");
  s.bind_all(ids_json(item_ids));
  std::vector<size> out;
  while (s.step()) out.push_back(read_size(s));
  return out;
}

std::optional<size> store::find_size(const std::string& id) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(size_cols) + "WHERE id = ?");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return read_size(s);
}

void store::insert_size(const size& z) {
  auto c = pool_.acquire();
  c->prepare("INSERT INTO menu_item_sizes (id, menu_item_id, label, price, sort, is_active) VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(z.id, z.menu_item_id, z.label, z.price, z.sort, z.is_active)
      .run();
}

void store::update_size(const size& z) {
  auto c = pool_.acquire();
  c->prepare("UPDATE menu_item_sizes SET label = ?, price = ?, sort = ?, is_active = ? WHERE id = ?")
      .bind_all(z.label, z.price, z.sort, z.is_active, z.id)
      .run();
}

std::vector<recipe_line> store::lines_of(const std::vector<std::string>& owner_ids, bool for_options) {
  auto c = pool_.acquire();
  // `for_options` picks the table and the owner column. Both queries return the owner in column 1,
  // which is read into `owner_id`.
  std::string sql = for_options ? "SELECT id, option_id, ingredient_id, unit, usable_quantity, quantity, sort"
                                  " FROM modifier_option_recipe_lines WHERE option_id IN (SELECT value FROM json_each(?))"
                                  " ORDER BY option_id, sort, id"
                                : "SELECT id, size_id, ingredient_id, unit, usable_quantity, quantity, sort"
                                  " FROM menu_size_recipe_lines WHERE size_id IN (SELECT value FROM json_each(?))"
                                  " ORDER BY size_id, sort, id";
  auto s = c->prepare(sql);
  s.bind_all(ids_json(owner_ids));
  std::vector<recipe_line> out;
  while (s.step())
    out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.real(4), s.opt_real(5), s.int64(6)});
  return out;
}

void store::replace_lines(const std::string& owner_id, bool for_options, const std::vector<recipe_line>& lines) {
  auto c = pool_.acquire();
  const char* table = for_options ? "modifier_option_recipe_lines" : "menu_size_recipe_lines";
  const char* owner = for_options ? "option_id" : "size_id";
  // All existing lines of the owner are deleted first, so `lines` becomes the whole recipe; an
  // empty vector clears it. Line ids come from the caller.
  c->prepare(std::string("DELETE FROM ") + table + " WHERE " + owner + " = ?").bind_all(owner_id).run();
  auto s = c->prepare(std::string("INSERT INTO ") + table + " (id, " + owner +
                      ", ingredient_id, unit, usable_quantity, quantity, sort) VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (const auto& l : lines) {
    s.bind_all(l.id, owner_id, l.ingredient_id, l.unit, l.usable_quantity, l.quantity, l.sort);
    s.run();
    s.reset();
  }
}

// ---- add-on groups and add-ons ------------------------------------------------------------------

std::vector<group> store::groups(const std::string& org_id) {
  auto c = pool_.acquire();
  // Ordered by sort, then case-insensitive name, then id.
  auto s = c->prepare(std::string(group_cols) + "WHERE org_id = ? ORDER BY sort, name COLLATE NOCASE, id");
  s.bind_all(org_id);
  std::vector<group> out;
  while (s.step()) out.push_back(read_group(s));
  return out;
}

std::optional<group> store::find_group(const std::string& id) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(group_cols) + "WHERE id = ?");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return read_group(s);
}

void store::create_group(const group& g) {
  auto c = pool_.acquire();
  c->prepare(
       "INSERT INTO modifier_groups (id, org_id, name, name_ar, legacy_addon_type, min_select, max_select, sort,"
       " is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind_all(g.id, g.org_id, g.name, g.name_ar, g.legacy_addon_type, g.min_select, g.max_select, g.sort, g.is_active)
      .run();
}

std::vector<option> store::options(const std::string& org_id) {
  auto c = pool_.acquire();
  // Grouped by group; within a group, ordered by sort, then name, then id.
  auto s = c->prepare(std::string(option_cols) + "WHERE org_id = ? ORDER BY group_id, sort, name COLLATE NOCASE, id");
  s.bind_all(org_id);
  std::vector<option> out;
  while (s.step()) out.push_back(read_option(s));
  return out;
}

std::optional<option> store::find_option(const std::string& id) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(option_cols) + "WHERE id = ?");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return read_option(s);
}

std::optional<option> store::find_option_by_key(const std::string& org_id, const std::string& key) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(option_cols) + "WHERE org_id = ? AND create_key = ?");
  s.bind_all(org_id, key);
  if (!s.step()) return std::nullopt;
  return read_option(s);
}

void store::create_option(const option& o, const std::optional<std::string>& create_key) {
  auto c = pool_.acquire();
  c->prepare(
       "INSERT INTO modifier_options (id, group_id, org_id, name, name_ar, price, is_active, sort, create_key)"
       " VALUES (?, ?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(sort) + 1, 0) FROM modifier_options WHERE group_id = ?), ?)")
      .bind_all(o.id, o.group_id, o.org_id, o.name, o.name_ar, o.price, o.is_active, o.group_id, create_key)
      .run();
}

void store::update_option(const option& o) {
  auto c = pool_.acquire();
  // Changes only names, price and active state; group and sort stay as they are.
  c->prepare(std::string("UPDATE modifier_options SET name = ?, name_ar = ?, price = ?, is_active = ?, updated_at = ") +
             now_sql + " WHERE id = ?")
      .bind_all(o.name, o.name_ar, o.price, o.is_active, o.id)
      .run();
}

bool store::remove_or_retire_option(const std::string& id) {
  auto c = pool_.acquire();
  // Items that narrowed a group to this add-on no longer list it.
  c->prepare(
       "UPDATE menu_item_modifier_groups SET included_option_ids = (SELECT json_group_array(value) FROM"
       " json_each(included_option_ids) WHERE value <> ?1) WHERE included_option_ids IS NOT NULL AND EXISTS"
       " (SELECT 1 FROM json_each(included_option_ids) WHERE value = ?1)")
      .bind_all(id)
      .run();
  // Orders keep their own copy of an add-on's name and price, so no sold line points at this row.
  c->prepare("DELETE FROM menu_price_overrides WHERE target_type = 'modifier_option' AND target_id = ?").bind_all(id).run();
  c->prepare("DELETE FROM modifier_options WHERE id = ?").bind_all(id).run();
  // `changes()` reflects the last statement, the delete of the add-on itself.
  return c->changes() > 0;
}

std::vector<attachment> store::attachments(const std::string& item_id) {
  auto c = pool_.acquire();
  auto s = c->prepare(
      "SELECT group_id, sort, included_option_ids FROM menu_item_modifier_groups WHERE menu_item_id = ? ORDER BY sort,"
      " group_id");
  s.bind_all(item_id);
  std::vector<attachment> out;
  while (s.step()) {
    attachment a{s.text(0), s.int64(1), std::nullopt};
    // A NULL column stays empty, meaning all options. Stored text is parsed as a JSON array of
    // strings.
    if (auto t = s.opt_text(2)) a.included_option_ids = nlohmann::json::parse(*t).get<std::vector<std::string>>();
    out.push_back(std::move(a));
  }
  return out;
}

void store::replace_attachments(const std::string& item_id, const std::vector<attachment>& groups) {
  auto c = pool_.acquire();
  c->prepare("DELETE FROM menu_item_modifier_groups WHERE menu_item_id = ?").bind_all(item_id).run();
  auto s = c->prepare(
      "INSERT INTO menu_item_modifier_groups (menu_item_id, group_id, sort, included_option_ids) VALUES (?, ?, ?, ?)");
  for (const auto& g : groups) {
    std::optional<std::string> included;
    // An empty optional is stored as NULL; a present list, even an empty one, is stored as JSON
    // text.
    if (g.included_option_ids) included = ids_json(*g.included_option_ids);
    s.bind_all(item_id, g.group_id, g.sort, included);
    s.run();
    s.reset();
  }
}

// ---- branch overrides ---------------------------------------------------------------------------

namespace {
price_override read_override(const db::statement& s) {
  price_override o;
  o.key = {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4)};
  o.price = s.opt_int64(5);
  // A NULL column leaves `is_available` empty rather than false.
  if (!s.is_null(6)) o.is_available = s.int64(6) != 0;
  return o;
}
constexpr const char* override_cols =
    "SELECT scope, branch_id, channel, target_type, target_id, price, is_available FROM menu_price_overrides ";
}  // namespace

std::vector<price_override> store::overrides(const std::string& branch_id, const std::string& target_type) {
  auto c = pool_.acquire();
  // Ordered by target, then channel.
  auto s = c->prepare(std::string(override_cols) + "WHERE branch_id = ? AND target_type = ? ORDER BY target_id, channel");
  s.bind_all(branch_id, target_type);
  std::vector<price_override> out;
  while (s.step()) out.push_back(read_override(s));
  return out;
}

std::vector<price_override> store::size_overrides(const std::vector<std::string>& size_ids) {
  auto c = pool_.acquire();
  auto s = c->prepare(std::string(override_cols) +
                      "WHERE target_type = 'menu_item_size' AND target_id IN (SELECT value FROM json_each(?))"
                      " ORDER BY branch_id, target_id");
  s.bind_all(ids_json(size_ids));
  std::vector<price_override> out;
  while (s.step()) out.push_back(read_override(s));
  return out;
}

void store::put_override(const price_override& o) {
  auto c = pool_.acquire();
  std::optional<std::int64_t> available;
  // The optional flag is stored as 1, 0 or NULL.
  if (o.is_available) available = *o.is_available ? 1 : 0;
  // Upserts on the five key columns. Price and availability are both replaced, so writing with an
  // empty price clears an earlier one.
  c->prepare(std::string("INSERT INTO menu_price_overrides (scope, branch_id, channel, target_type, target_id, price,"
                         " is_available) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (scope, branch_id, channel,"
                         " target_type, target_id) DO UPDATE SET price = excluded.price, is_available ="
                         " excluded.is_available, updated_at = ") +
             now_sql)
      .bind_all(o.key.scope, o.key.branch_id, o.key.channel, o.key.target_type, o.key.target_id, o.price, available)
      .run();
}

void store::delete_override(const override_key& k) {
  auto c = pool_.acquire();
  c->prepare(
       "DELETE FROM menu_price_overrides WHERE scope = ? AND branch_id = ? AND channel = ? AND target_type = ? AND"
       " target_id = ?")
      .bind_all(k.scope, k.branch_id, k.channel, k.target_type, k.target_id)
      .run();
}

// ---- uploads ------------------------------------------------------------------------------------

void store::save_upload(const upload& u) {
  auto c = pool_.acquire();
  auto s = c->prepare("INSERT INTO media_uploads (id, org_id, content_type, bytes) VALUES (?, ?, ?, ?)");
  s.bind_all(u.id, u.org_id, u.content_type);
  // The bytes are bound as a blob at parameter 4, after the three text values.
  s.bind_blob(4, u.bytes);
  s.run();
}

std::optional<upload> store::find_upload(const std::string& id) {
  auto c = pool_.acquire();
  auto s = c->prepare("SELECT id, org_id, content_type, bytes FROM media_uploads WHERE id = ?");
  s.bind_all(id);
  if (!s.step()) return std::nullopt;
  return upload{s.text(0), s.text(1), s.text(2), s.blob(3)};
}

ingredient_map store::ingredients(const std::string& org_id) {
  auto c = pool_.acquire();
  auto s = c->prepare(
      "SELECT id, name, unit, cost_per_unit, density_g_per_ml, yield_pct, is_active FROM ingredients WHERE org_id = ?");
  s.bind_all(org_id);
  ingredient_map out;
  while (s.step()) {
    ingredient_facts f{s.text(0), s.text(1), s.text(2), s.opt_real(3), s.opt_real(4), s.opt_real(5), s.int64(6) != 0};
    // The map is keyed by ingredient id.
    out.emplace(f.id, std::move(f));
  }
  return out;
}

void store::rescale_lines(const std::string& ingredient_id, const std::string& from, const std::string& to,
                          const std::function<double(double)>& convert) {
  auto c = pool_.acquire();
  // The same ingredient can appear in both size and add-on recipes, so both tables are converted.
  for (const char* table : {"menu_size_recipe_lines", "modifier_option_recipe_lines"}) {
    auto read = c->prepare(std::string("SELECT id, unit, usable_quantity, quantity FROM ") + table +
                           " WHERE ingredient_id = ?");
    read.bind_all(ingredient_id);
    struct row {
      std::string id, unit;
      double usable;
      std::optional<double> drawn;
    };
    // All matching rows are collected before any update, so the read is finished before the same
    // table is written.
    std::vector<row> rows;
    while (read.step()) rows.push_back({read.text(0), read.text(1), read.real(2), read.opt_real(3)});
    auto write = c->prepare(std::string("UPDATE ") + table + " SET unit = ?, usable_quantity = ?, quantity = ? WHERE id = ?");
    for (auto& r : rows) {
      // A line typed in the old unit moves to the new one; the drawn quantity is always in the ingredient's unit.
      if (r.unit == from) {
        // For example, a line with usable 500 typed in `from` gets `convert(500)` and unit `to`. A
        // line typed in another unit keeps its usable quantity, but its drawn quantity is still
        // converted.
        r.usable = convert(r.usable);
        r.unit = to;
      }
      if (r.drawn) r.drawn = convert(*r.drawn);
      write.bind_all(r.unit, r.usable, r.drawn, r.id);
      write.run();
      write.reset();
    }
  }
}

// Returns a store that uses `pool` for each call; the caller keeps the pool alive.
std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<store>(pool); }

}  // namespace tavro::service::menu
