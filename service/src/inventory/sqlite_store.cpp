/*
 * Implements the inventory store on SQLite, mapping rows of categories, ingredients, suppliers,
 * branch stock, the movement ledger and stocktakes to their records. Each query runs on a
 * connection acquired from the pool for that call. Select texts are built once and each `read_*`
 * helper reads columns by the position or alias its select fixes, so a select and its reader must
 * change together. Quantities live as signed thousandths in `*_milli` columns, mirrored as reals
 * in the plain quantity columns. `append_movement` writes a ledger row and the branch balance on
 * one connection, and `rescale_stock` rewrites balances, count lines and ledger rows of one
 * ingredient for a unit change.
 */
#include "db/sqlite.hpp"
#include "inventory/fields.hpp"
#include "inventory/store.hpp"
#include "record/record.hpp"
#include "util/ids.hpp"

#include <cmath>

namespace tavro::service::inventory {

namespace {

// SQL text pasted into statements, so SQLite evaluates it when the statement runs: a UTC timestamp
// with milliseconds, ending in Z.
constexpr const char* now_sql = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

// Field filters for the record layer's column lists. `everything` serves selects, `written` serves
// updates, and `inserted` adds id and org_id, which are set only on insert.
bool everything(const record::field&) { return true; }
bool written(const record::field& f) { return f.writable; }
bool inserted(const record::field& f) { return f.writable || f.name == "id" || f.name == "org_id"; }

// Joins names with ", ", wrapping each in prefix and suffix. For example, {a, b} with "i." and " =
// ?" gives "i.a = ?, i.b = ?". An empty list gives "".
std::string joined(const std::vector<std::string>& names, const char* prefix = "", const char* suffix = "") {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(prefix) + n + suffix;
  return out;
}

// One placeholder per value, so marks(3) gives "?, ?, ?" and marks(0) gives "".
std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

// Built once per process. The inner join drops ingredients whose category row is missing, while
// the left join leaves supplier_name null when there is no supplier. The trailing space lets
// callers append WHERE directly.
const std::string& ingredient_select() {
  static const std::string s = "SELECT " + joined(record::columns<ingredient>(everything), "i.") +
                               ", c.name AS category_name, s.name AS supplier_name FROM ingredients i"
                               " JOIN inventory_categories c ON c.id = i.category_id"
                               " LEFT JOIN suppliers s ON s.id = i.supplier_id ";
  return s;
}

// The record columns come from `read_row`; the two joined names are found by their aliases rather
// than by position.
ingredient read_ingredient(const db::statement& s) {
  auto i = record::read_row<ingredient>(s);
  i.category_name = s.opt_text(s.column_index("category_name"));
  i.supplier_name = s.opt_text(s.column_index("supplier_name"));
  return i;
}

const std::string& category_select() {
  // ingredient_count is a correlated count per category, so a category with no ingredients reads
  // 0.
  static const std::string s =
      "SELECT " + joined(record::columns<category>(everything), "c.") +
      ", (SELECT COUNT(*) FROM ingredients i WHERE i.category_id = c.id) AS ingredient_count"
      " FROM inventory_categories c ";
  return s;
}

category read_category(const db::statement& s) {
  auto c = record::read_row<category>(s);
  c.ingredient_count = s.int64(s.column_index("ingredient_count"));
  return c;
}

// Read by position in `read_stock`. has_activity is 1 when at least one ledger movement exists for
// that branch and ingredient.
const char* stock_select =
    "SELECT bs.branch_id, bs.org_ingredient_id, i.name AS ingredient_name, c.name AS category_name, i.unit,"
    " bs.on_hand_milli, bs.par_min, bs.par_max, bs.cost_per_unit, bs.last_counted_at,"
    " EXISTS (SELECT 1 FROM stock_movements m WHERE m.branch_id = bs.branch_id"
    "         AND m.org_ingredient_id = bs.org_ingredient_id) AS has_activity"
    " FROM branch_stock bs JOIN ingredients i ON i.id = bs.org_ingredient_id"
    " JOIN inventory_categories c ON c.id = i.category_id ";

// Thousandths to the real mirror column; for example, 1500 becomes 1.5.
double milli_real(std::int64_t milli) { return static_cast<double>(milli) / 1000.0; }

// Column order matches the indices 0 to 16 in `read_movement`.
const char* movement_select =
    "SELECT id, org_id, branch_id, org_ingredient_id, movement_type, quantity_milli, unit, balance_after_milli,"
    " unit_cost, note, reason, source_type, source_id, created_by, created_at, occurred_at, create_key"
    " FROM stock_movements ";

movement read_movement(const db::statement& s) {
  movement m;
  m.id = s.text(0);
  m.org_id = s.text(1);
  m.branch_id = s.text(2);
  m.org_ingredient_id = s.text(3);
  m.movement_type = s.text(4);
  m.quantity_milli = s.int64(5);
  m.unit = s.text(6);
  m.balance_after_milli = s.int64(7);
  m.unit_cost = s.opt_real(8);
  m.note = s.opt_text(9);
  m.reason = s.opt_text(10);
  m.source_type = s.opt_text(11);
  m.source_id = s.opt_text(12);
  m.created_by = s.opt_text(13);
  m.created_at = s.opt_text(14);
  m.occurred_at = s.opt_text(15);
  m.create_key = s.opt_text(16);
  return m;
}

// Positions 12 and 13 are the starter's and branch's names, 14 counts all lines, and 15 counts
// lines with a count entered. The inner join on branches drops stocktakes whose branch row is
// missing.
const char* stocktake_select =
    "SELECT t.id, t.org_id, t.branch_id, t.status, t.scope_kind, t.category_id, t.note, t.variance_threshold_pct,"
    " t.started_at, t.started_by, t.finalized_at, t.version, u.name, b.name,"
    " (SELECT COUNT(*) FROM stocktake_lines l WHERE l.stocktake_id = t.id),"
    " (SELECT COUNT(*) FROM stocktake_lines l WHERE l.stocktake_id = t.id AND l.counted_milli IS NOT NULL)"
    " FROM stocktakes t JOIN branches b ON b.id = t.branch_id LEFT JOIN users u ON u.id = t.started_by ";

stocktake read_stocktake(const db::statement& s) {
  stocktake t;
  t.id = s.text(0);
  t.org_id = s.text(1);
  t.branch_id = s.text(2);
  t.status = s.text(3);
  t.scope_kind = s.text(4);
  t.category_id = s.opt_text(5);
  t.note = s.opt_text(6);
  t.variance_threshold_pct = s.real(7);
  t.started_at = s.text(8);
  t.started_by = s.opt_text(9);
  t.finalized_at = s.opt_text(10);
  t.version = s.int64(11);
  t.started_by_name = s.opt_text(12);
  t.branch_name = s.text(13);
  t.total_items = s.int64(14);
  t.counted_items = s.int64(15);
  return t;
}

stock_row read_stock(const db::statement& s) {
  stock_row r;
  r.branch_id = s.text(0);
  r.org_ingredient_id = s.text(1);
  r.ingredient_name = s.text(2);
  r.category_name = s.opt_text(3);
  r.unit = s.text(4);
  // Stored thousandths become the unit quantity shown, e.g. 2250 becomes 2.25.
  r.on_hand = static_cast<double>(s.int64(5)) / 1000.0;
  r.par_min = s.opt_real(6);
  r.par_max = s.opt_real(7);
  r.cost_per_unit = s.opt_real(8);
  r.last_counted_at = s.opt_text(9);
  // EXISTS yields 0 or 1.
  r.has_activity = s.int64(10) != 0;
  return r;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::vector<category> categories(const std::string& org_id) override {
    auto c = pool_.acquire();
    // The id tiebreak keeps the order stable for categories with equal sort order and name.
    auto s = c->prepare(category_select() + "WHERE c.org_id = ? ORDER BY c.sort_order, c.name COLLATE NOCASE, c.id");
    s.bind_all(org_id);
    std::vector<category> out;
    while (s.step()) out.push_back(read_category(s));
    return out;
  }

  std::optional<category> find_category(const std::string& id) override {
    // Only ?1 is bound here: `one_category` binds ?2 only when b is non-empty or the condition
    // names ?2.
    return one_category("c.id = ?1", id, "");
  }

  std::optional<category> find_category_by_slug(const std::string& org_id, const std::string& slug) override {
    return one_category("c.org_id = ?1 AND c.slug = ?2", org_id, slug);
  }

  std::optional<category> find_category_by_create_key(const std::string& org_id, const std::string& key) override {
    return one_category("c.org_id = ?1 AND c.create_key = ?2", org_id, key);
  }

  // create_key is stored so a repeated create can be found through `find_category_by_create_key`.
  void create_category(const category& cat, const std::optional<std::string>& create_key) override {
    auto c = pool_.acquire();
    c->prepare("INSERT INTO inventory_categories (id, org_id, name, slug, sort_order, is_packaging, create_key)"
               " VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind_all(cat.id, cat.org_id, cat.name, cat.slug, cat.sort_order, cat.is_packaging, create_key)
        .run();
  }

  void update_category(const category& cat) override {
    auto c = pool_.acquire();
    c->prepare(std::string("UPDATE inventory_categories SET name = ?, is_packaging = ?, updated_at = ") + now_sql +
               " WHERE id = ?")
        .bind_all(cat.name, cat.is_packaging, cat.id)
        .run();
  }

  // Moves every ingredient of one category to another, bumping each moved row's version so
  // concurrent editors see the change.
  void move_ingredients(const std::string& from, const std::string& to) override {
    auto c = pool_.acquire();
    c->prepare(std::string("UPDATE ingredients SET category_id = ?, version = version + 1, updated_at = ") + now_sql +
               " WHERE category_id = ?")
        .bind_all(to, from)
        .run();
  }

  void delete_category(const std::string& id) override {
    auto c = pool_.acquire();
    c->prepare("DELETE FROM inventory_categories WHERE id = ?").bind_all(id).run();
  }

  // With no categories, MAX is null, so COALESCE gives -1 and the result is 0. With a maximum of 4
  // it gives 5.
  std::int64_t next_category_order(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM inventory_categories WHERE org_id = ?");
    s.bind_all(org_id);
    return s.step() ? s.int64(0) : 0;
  }

  std::vector<ingredient> catalog(const catalog_query& q) override {
    auto c = pool_.acquire();
    // instr() compares the folded texts exactly, so LIKE's wildcards in a search mean nothing.
    auto s = c->prepare(ingredient_select() +
                        "WHERE i.org_id = ?1 AND (?2 IS NULL OR instr(i.name_folded, ?2) > 0) AND (NOT ?3 OR i.is_active)"
                        " ORDER BY i.name COLLATE NOCASE, i.id");
    // A null search disables the ?2 filter. active_only false makes NOT ?3 true, so inactive rows
    // are kept.
    s.bind_all(q.org_id, q.search, q.active_only);
    std::vector<ingredient> out;
    while (s.step()) out.push_back(read_ingredient(s));
    return out;
  }

  std::optional<ingredient> find_ingredient(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(ingredient_select() + "WHERE i.id = ?");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return read_ingredient(s);
  }

  std::optional<ingredient> find_ingredient_by_create_key(const std::string& org_id, const std::string& key) override {
    auto c = pool_.acquire();
    auto s = c->prepare(ingredient_select() + "WHERE i.org_id = ? AND i.create_key = ?");
    s.bind_all(org_id, key);
    if (!s.step()) return std::nullopt;
    return read_ingredient(s);
  }

  void create_ingredient(const ingredient& i, const std::string& name_folded,
                         const std::optional<std::string>& create_key) override {
    auto c = pool_.acquire();
    // The column list is computed once and reused. The placeholder count is that list plus
    // name_folded and create_key.
    static const auto cols = record::columns<ingredient>(inserted);
    auto s = c->prepare("INSERT INTO ingredients (" + joined(cols) + ", name_folded, create_key) VALUES (" +
                        marks(cols.size() + 2) + ")");
    // `bind_members` binds in the same order as the column list and returns the next free index;
    // the two extra columns follow it.
    int next = record::bind_members(s, i, inserted);
    s.bind(next++, name_folded);
    s.bind(next, db::statement::to_value(create_key));
    s.run();
  }

  void update_ingredient(const ingredient& i, const std::string& name_folded) override {
    auto c = pool_.acquire();
    // Binding order mirrors the SET text: the written columns, then name_folded, then the id in
    // WHERE.
    static const auto cols = record::columns<ingredient>(written);
    auto s = c->prepare("UPDATE ingredients SET " + joined(cols, "", " = ?") +
                        ", name_folded = ?, version = version + 1, updated_at = " + now_sql + " WHERE id = ?");
    int next = record::bind_members(s, i, written);
    s.bind(next++, name_folded);
    s.bind(next, i.id);
    s.run();
  }

  void rescale_stock(const std::string& ingredient_id, const unit_rescale& how) override {
    auto c = pool_.acquire();
    // Maps an optional value through a conversion, keeping an empty value empty.
    auto opt = [&](std::optional<double> v, const std::function<double(double)>& f) {
      return v ? std::optional<double>(f(*v)) : std::nullopt;
    };
    // Thousandths in one unit to thousandths in the other, through the conversion's own rounding.
    auto rescaled = [&](std::int64_t milli) {
      // Each stored figure is converted on its own and rounded to the nearest thousandth. For
      // example, if the conversion multiplies by 1000, 1500 thousandths (1.5) become 1500.0, or
      // 1500000 thousandths.
      return std::llround(how.quantity(static_cast<double>(milli) / 1000.0) * 1000.0);
    };
    // Read first, then write: no table is changed while a statement still walks it.
    struct level {
      std::string branch_id;
      std::int64_t on_hand;
      std::optional<double> par_min, par_max, cost;
    };
    std::vector<level> levels;
    {
      auto rows = c->prepare("SELECT branch_id, on_hand_milli, par_min, par_max, cost_per_unit FROM branch_stock"
                             " WHERE org_ingredient_id = ?");
      rows.bind_all(ingredient_id);
      while (rows.step())
        levels.push_back({rows.text(0), rows.int64(1), rows.opt_real(2), rows.opt_real(3), rows.opt_real(4)});
    }
    // One prepared update is reused for every branch. The real and thousandth columns get the same
    // rescaled balance.
    auto put_level = c->prepare(std::string("UPDATE branch_stock SET on_hand = ?, on_hand_milli = ?, par_min = ?,"
                                            " par_max = ?,"
                                            " cost_per_unit = ?, updated_at = ") +
                                now_sql + " WHERE branch_id = ? AND org_ingredient_id = ?");
    for (const auto& l : levels) {
      // Reset before rebinding, so each row's values replace the previous ones.
      put_level.reset();
      // Pars go through the quantity conversion and cost through the unit-cost conversion, since a
      // per-unit cost changes inversely with the unit.
      auto on_hand = rescaled(l.on_hand);
      put_level.bind_all(milli_real(on_hand), on_hand, opt(l.par_min, how.quantity), opt(l.par_max, how.quantity),
                         opt(l.cost, how.unit_cost), l.branch_id, ingredient_id);
      put_level.run();
    }
    struct posted {
      std::string id;
      std::int64_t quantity, balance_after;
      std::optional<double> unit_cost;
    };
    std::vector<posted> ledger;
    {
      auto rows = c->prepare("SELECT id, quantity_milli, balance_after_milli, unit_cost FROM stock_movements"
                             " WHERE org_ingredient_id = ?");
      rows.bind_all(ingredient_id);
      while (rows.step()) ledger.push_back({rows.text(0), rows.int64(1), rows.int64(2), rows.opt_real(3)});
    }
    // Open counts' lines: opening and counted figures (finalised counts keep what they posted, like the ledger
    // below, which is converted too).
    struct line {
      std::string stocktake_id;
      std::int64_t opening;
      std::optional<std::int64_t> counted, book;
      std::optional<double> cost;
    };
    std::vector<line> lines;
    {
      auto rows = c->prepare("SELECT stocktake_id, opening_milli, counted_milli, book_milli, unit_cost"
                             " FROM stocktake_lines WHERE org_ingredient_id = ?");
      rows.bind_all(ingredient_id);
      while (rows.step())
        lines.push_back({rows.text(0), rows.int64(1), rows.opt_int64(2), rows.opt_int64(3), rows.opt_real(4)});
    }
    auto put_line = c->prepare("UPDATE stocktake_lines SET opening_milli = ?, counted_milli = ?, book_milli = ?,"
                               " unit_cost = ? WHERE stocktake_id = ? AND org_ingredient_id = ?");
    // An uncounted or unsettled line stays null rather than becoming zero.
    auto opt_milli = [&](std::optional<std::int64_t> v) {
      return v ? std::optional<std::int64_t>(rescaled(*v)) : std::nullopt;
    };
    for (const auto& l : lines) {
      put_line.reset();
      put_line.bind_all(rescaled(l.opening), opt_milli(l.counted), opt_milli(l.book), opt(l.cost, how.unit_cost),
                        l.stocktake_id, ingredient_id);
      put_line.run();
    }
    auto put_move = c->prepare("UPDATE stock_movements SET quantity = ?, quantity_milli = ?, balance_after = ?,"
                               " balance_after_milli = ?, unit = ?, unit_cost = ? WHERE id = ?");
    // Quantity and balance after are rounded separately, so a row's balance is the rescaled stored
    // balance rather than a re-summed one. The unit is set to the target unit on every row.
    for (const auto& m : ledger) {
      put_move.reset();
      auto q = rescaled(m.quantity), after = rescaled(m.balance_after);
      put_move.bind_all(milli_real(q), q, milli_real(after), after, how.to_unit, opt(m.unit_cost, how.unit_cost), m.id);
      put_move.run();
    }
  }

  std::vector<supplier> suppliers(const std::string& org_id) override {
    auto c = pool_.acquire();
    // Ordered by name without case, with id breaking ties.
    auto s = c->prepare("SELECT " + record::column_list<supplier>() +
                        " FROM suppliers WHERE org_id = ? ORDER BY name COLLATE NOCASE, id");
    s.bind_all(org_id);
    std::vector<supplier> out;
    while (s.step()) out.push_back(record::read_row<supplier>(s));
    return out;
  }

  std::optional<supplier> find_supplier(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT " + record::column_list<supplier>() + " FROM suppliers WHERE id = ?");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return record::read_row<supplier>(s);
  }

  void create_supplier(const supplier& sup) override {
    auto c = pool_.acquire();
    c->prepare("INSERT INTO suppliers (id, org_id, name, phone, email, is_active) VALUES (?, ?, ?, ?, ?, ?)")
        .bind_all(sup.id, sup.org_id, sup.name, sup.phone, sup.email, sup.is_active)
        .run();
  }

  // Without a settings row, the org gets a default-constructed threshold.
  settings settings_of(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT stocktake_variance_threshold_pct FROM inventory_settings WHERE org_id = ?");
    s.bind_all(org_id);
    settings out;
    out.org_id = org_id;
    if (s.step()) out.stocktake_variance_threshold_pct = s.real(0);
    return out;
  }

  void save_settings(const settings& st) override {
    auto c = pool_.acquire();
    // ?2 is reused in the conflict branch, so the insert and the update write the same value.
    c->prepare(std::string("INSERT INTO inventory_settings (org_id, stocktake_variance_threshold_pct) VALUES (?1, ?2)"
                           " ON CONFLICT (org_id) DO UPDATE SET stocktake_variance_threshold_pct = ?2, updated_at = ") +
               now_sql)
        .bind_all(st.org_id, st.stocktake_variance_threshold_pct)
        .run();
  }

  std::vector<stock_row> stock(const std::string& branch_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(stock_select) + "WHERE bs.branch_id = ? ORDER BY i.name COLLATE NOCASE, i.id");
    s.bind_all(branch_id);
    std::vector<stock_row> out;
    while (s.step()) out.push_back(read_stock(s));
    return out;
  }

  std::optional<stock_row> stock_of(const std::string& branch_id, const std::string& ingredient_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(stock_select) + "WHERE bs.branch_id = ? AND bs.org_ingredient_id = ?");
    s.bind_all(branch_id, ingredient_id);
    if (!s.step()) return std::nullopt;
    return read_stock(s);
  }

  // Upsert: a new stock row gets only its pars, and an existing row keeps its balance and cost
  // while only the pars and updated_at change.
  void set_par(const std::string& org_id, const std::string& branch_id, const std::string& ingredient_id,
               std::optional<double> par_min, std::optional<double> par_max) override {
    auto c = pool_.acquire();
    c->prepare(std::string("INSERT INTO branch_stock (branch_id, org_ingredient_id, org_id, par_min, par_max)"
                           " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (branch_id, org_ingredient_id) DO UPDATE"
                           " SET par_min = ?4, par_max = ?5, updated_at = ") +
               now_sql)
        .bind_all(branch_id, ingredient_id, org_id, par_min, par_max)
        .run();
  }

  // No row yields nullopt; `post` then starts from a default balance.
  std::optional<balance> balance_of(const std::string& branch_id, const std::string& ingredient_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT on_hand_milli, cost_per_unit FROM branch_stock WHERE branch_id = ?"
                        " AND org_ingredient_id = ?");
    s.bind_all(branch_id, ingredient_id);
    if (!s.step()) return std::nullopt;
    return balance{s.int64(0), s.opt_real(1)};
  }

  void append_movement(const movement& m, std::optional<double> branch_cost) override {
    auto c = pool_.acquire();
    // An absent created_at becomes "", which NULLIF turns into NULL so COALESCE stamps the
    // database time.
    auto at = m.created_at.value_or("");
    c->prepare(std::string("INSERT INTO stock_movements (id, org_id, branch_id, org_ingredient_id, movement_type,"
                           " quantity, quantity_milli, unit, balance_after, balance_after_milli, unit_cost, note,"
                           " reason, source_type, source_id, created_by, occurred_at, create_key, created_at)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, COALESCE(NULLIF(?, ''), ") +
               now_sql + "))")
        .bind_all(m.id, m.org_id, m.branch_id, m.org_ingredient_id, m.movement_type, milli_real(m.quantity_milli),
                  m.quantity_milli, m.unit, milli_real(m.balance_after_milli), m.balance_after_milli, m.unit_cost,
                  m.note, m.reason, m.source_type, m.source_id, m.created_by, m.occurred_at, m.create_key, at)
        .run();
    // The balance is set to the movement's balance after, not added to, so it must come from the
    // balance the caller read for this posting. last_counted_at changes only for stock counts. A
    // first non-count movement leaves it null, because the CASE has no ELSE.
    c->prepare(std::string("INSERT INTO branch_stock (branch_id, org_ingredient_id, org_id, on_hand, on_hand_milli,"
                           " cost_per_unit, last_counted_at)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, CASE WHEN ?7 THEN COALESCE(NULLIF(?8, ''), ") +
               now_sql +
               ") END)"
               " ON CONFLICT (branch_id, org_ingredient_id) DO UPDATE SET on_hand = ?4, on_hand_milli = ?5,"
               " cost_per_unit = ?6,"
               " last_counted_at = CASE WHEN ?7 THEN COALESCE(NULLIF(?8, ''), " +
               now_sql + ") ELSE last_counted_at END, updated_at = " + now_sql)
        .bind_all(m.branch_id, m.org_ingredient_id, m.org_id, milli_real(m.balance_after_milli),
                  m.balance_after_milli, branch_cost, m.movement_type == "stock_count", at)
        .run();
  }

  std::optional<movement> find_movement_by_key(const std::string& branch_id, const std::string& key) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(movement_select) + "WHERE branch_id = ? AND create_key = ?");
    s.bind_all(branch_id, key);
    if (!s.step()) return std::nullopt;
    return read_movement(s);
  }

  // rowid breaks ties between movements with the same created_at, so the newest insert comes
  // first.
  std::vector<movement> movements(const std::string& branch_id, const std::string& ingredient_id,
                                  std::int64_t limit) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(movement_select) +
                        "WHERE branch_id = ? AND org_ingredient_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?");
    s.bind_all(branch_id, ingredient_id, limit);
    std::vector<movement> out;
    while (s.step()) out.push_back(read_movement(s));
    return out;
  }

  waste_page waste(const waste_query& q) override {
    waste_page out;
    // With no branches the page is returned empty without touching the database, which also avoids
    // an empty IN list.
    if (q.branch_ids.empty()) return out;
    // The from bound is inclusive and the to bound exclusive, so adjacent ranges do not
    // double-count.
    std::string where = "m.movement_type = 'waste' AND m.branch_id IN (" + marks(q.branch_ids.size()) + ")";
    if (q.from) where += " AND m.created_at >= ?";
    if (q.to) where += " AND m.created_at < ?";
    // Binds the shared filter and returns how many values it bound. With two branches and only
    // from set, it returns 3, so limit goes to ?4 and offset to ?5.
    auto bind = [&](db::statement& s) {
      int n = 0;
      for (const auto& b : q.branch_ids) s.bind(++n, b);
      if (q.from) s.bind(++n, *q.from);
      if (q.to) s.bind(++n, *q.to);
      return n;
    };
    auto c = pool_.acquire();
    {
      // The total counts every matching waste row regardless of limit and offset, so a caller can
      // page through it.
      auto s = c->prepare("SELECT COUNT(*) FROM stock_movements m WHERE " + where);
      bind(s);
      if (s.step()) out.total = s.int64(0);
    }
    auto s = c->prepare(
        "SELECT m.id, m.branch_id, b.name, m.org_ingredient_id, i.name, m.quantity_milli, m.unit, m.reason, m.note,"
        " m.occurred_at, m.created_at, u.name, m.source_type, m.unit_cost FROM stock_movements m"
        " JOIN branches b ON b.id = m.branch_id JOIN ingredients i ON i.id = m.org_ingredient_id"
        " LEFT JOIN users u ON u.id = m.created_by WHERE " +
        where + " ORDER BY m.created_at DESC, m.rowid DESC LIMIT ? OFFSET ?");
    int n = bind(s);
    s.bind(n + 1, q.limit);
    s.bind(n + 2, q.offset);
    while (s.step())
      out.rows.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.int64(5), s.text(6),
                          s.opt_text(7), s.opt_text(8), s.opt_text(9), s.text(10), s.opt_text(11), s.opt_text(12),
                          s.opt_real(13)});
    return out;
  }

  std::vector<stocktake> stocktakes(const std::vector<std::string>& branch_ids) override {
    std::vector<stocktake> out;
    // An empty branch list returns no stocktakes rather than building an empty IN list.
    if (branch_ids.empty()) return out;
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(stocktake_select) + "WHERE t.branch_id IN (" + marks(branch_ids.size()) +
                        ") ORDER BY t.started_at DESC, t.rowid DESC");
    int n = 0;
    for (const auto& b : branch_ids) s.bind(++n, b);
    while (s.step()) out.push_back(read_stocktake(s));
    return out;
  }

  std::optional<stocktake> find_stocktake(const std::string& id) override {
    return one_stocktake("t.id = ?", id);
  }

  std::optional<stocktake> open_stocktake(const std::string& branch_id) override {
    // Open means draft or in progress; if several match, the first row the query returns is used.
    return one_stocktake("t.branch_id = ? AND t.status IN ('draft', 'in_progress')", branch_id);
  }

  std::optional<stocktake> find_stocktake_by_key(const std::string& branch_id, const std::string& key) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(stocktake_select) + "WHERE t.branch_id = ? AND t.create_key = ?");
    s.bind_all(branch_id, key);
    if (!s.step()) return std::nullopt;
    return read_stocktake(s);
  }

  void create_stocktake(const stocktake& t, const std::optional<std::string>& key) override {
    auto c = pool_.acquire();
    c->prepare("INSERT INTO stocktakes (id, org_id, branch_id, status, scope_kind, category_id, note,"
               " variance_threshold_pct, started_by, create_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(t.id, t.org_id, t.branch_id, t.status, t.scope_kind, t.category_id, t.note,
                  t.variance_threshold_pct, t.started_by, key)
        .run();
  }

  // OR IGNORE skips a line that would break a table constraint instead of failing, so a colliding
  // existing line keeps its figures.
  void add_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                          std::int64_t opening_milli) override {
    auto c = pool_.acquire();
    c->prepare("INSERT OR IGNORE INTO stocktake_lines (stocktake_id, org_ingredient_id, opening_milli)"
               " VALUES (?, ?, ?)")
        .bind_all(stocktake_id, ingredient_id, opening_milli)
        .run();
  }

  std::vector<stocktake_line> stocktake_lines(const stocktake& t) override {
    auto c = pool_.acquire();
    // A finalized count reads the book figure and cost it stored when settled. An open one reads
    // the live branch balance, defaulting to 0, and the branch cost, else the catalogue cost.
    bool settled = t.status == "finalized";
    auto s = c->prepare(std::string(
        "SELECT l.org_ingredient_id, i.name, i.unit, i.category_id, c.name, l.opening_milli,"
        " CASE WHEN ?2 THEN COALESCE(l.book_milli, 0) ELSE COALESCE(bs.on_hand_milli, 0) END,"
        " l.counted_milli, l.variance_reason,"
        " CASE WHEN ?2 THEN l.unit_cost ELSE COALESCE(bs.cost_per_unit, i.cost_per_unit) END,"
        " NOT EXISTS (SELECT 1 FROM stock_movements m WHERE m.branch_id = ?3 AND m.org_ingredient_id ="
        "   l.org_ingredient_id),"
        " l.version, u.name"
        " FROM stocktake_lines l JOIN ingredients i ON i.id = l.org_ingredient_id"
        " JOIN inventory_categories c ON c.id = i.category_id"
        " LEFT JOIN branch_stock bs ON bs.branch_id = ?3 AND bs.org_ingredient_id = l.org_ingredient_id"
        " LEFT JOIN users u ON u.id = l.updated_by"
        " WHERE l.stocktake_id = ?1 ORDER BY i.name COLLATE NOCASE, i.id"));
    // ?3 is the branch, used both for the live stock join and for the movement check.
    s.bind_all(t.id, settled, t.branch_id);
    std::vector<stocktake_line> out;
    while (s.step()) {
      stocktake_line l;
      l.org_ingredient_id = s.text(0);
      l.ingredient_name = s.text(1);
      l.unit = s.text(2);
      l.category_id = s.opt_text(3);
      l.category_name = s.opt_text(4);
      l.opening_milli = s.int64(5);
      l.book_milli = s.int64(6);
      l.counted_milli = s.opt_int64(7);
      l.variance_reason = s.opt_text(8);
      l.unit_cost = s.opt_real(9);
      l.is_new = s.int64(10) != 0;
      l.version = s.int64(11);
      l.updated_by_name = s.opt_text(12);
      out.push_back(std::move(l));
    }
    return out;
  }

  // A null count clears an entered count. Each write bumps the line's version and records who made
  // it.
  void put_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                          std::optional<std::int64_t> counted_milli, const std::optional<std::string>& reason,
                          const std::string& by) override {
    auto c = pool_.acquire();
    c->prepare(std::string("UPDATE stocktake_lines SET counted_milli = ?, variance_reason = ?, updated_by = ?,"
                           " version = version + 1, updated_at = ") +
               now_sql + " WHERE stocktake_id = ? AND org_ingredient_id = ?")
        .bind_all(counted_milli, reason, by, stocktake_id,
                  ingredient_id)
        .run();
  }

  // Freezes the book figure and cost a finalized count reports later through `stocktake_lines`.
  void settle_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                             std::int64_t book_milli, std::optional<double> unit_cost) override {
    auto c = pool_.acquire();
    c->prepare("UPDATE stocktake_lines SET book_milli = ?, unit_cost = ? WHERE stocktake_id = ? AND"
               " org_ingredient_id = ?")
        .bind_all(book_milli, unit_cost, stocktake_id, ingredient_id)
        .run();
  }

  // The same update serves any closing status, stamping who closed it and when, and bumping the
  // version.
  void close_stocktake(const std::string& id, const std::string& status, const std::string& by) override {
    auto c = pool_.acquire();
    c->prepare(std::string("UPDATE stocktakes SET status = ?, finalized_by = ?, version = version + 1,"
                           " finalized_at = ") +
               now_sql + " WHERE id = ?")
        .bind_all(status, by, id)
        .run();
  }

 private:
  std::optional<category> one_category(const std::string& where, const std::string& a, const std::string& b) {
    auto c = pool_.acquire();
    auto s = c->prepare(category_select() + "WHERE " + where);
    s.bind(1, a);
    // Binding ?2 only when needed keeps single-parameter lookups such as `find_category` from
    // binding an index their statement lacks.
    if (!b.empty() || where.find("?2") != std::string::npos) s.bind(2, b);
    if (!s.step()) return std::nullopt;
    return read_category(s);
  }

  std::optional<stocktake> one_stocktake(const char* where, const std::string& a) {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string(stocktake_select) + "WHERE " + where);
    s.bind_all(a);
    if (!s.step()) return std::nullopt;
    return read_stocktake(s);
  }

  // The pool is held by reference, so it must outlive this store.
  db::pool& pool_;
};

}  // namespace

// Returns the SQLite store behind the `store` interface, borrowing the given pool.
std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::inventory
