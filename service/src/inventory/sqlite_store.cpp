#include "db/sqlite.hpp"
#include "inventory/fields.hpp"
#include "inventory/store.hpp"
#include "record/record.hpp"
#include "util/ids.hpp"

namespace tavro::service::inventory {

namespace {

constexpr const char* now_sql = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

bool everything(const record::field&) { return true; }
bool written(const record::field& f) { return f.writable; }
bool inserted(const record::field& f) { return f.writable || f.name == "id" || f.name == "org_id"; }

std::string joined(const std::vector<std::string>& names, const char* prefix = "", const char* suffix = "") {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(prefix) + n + suffix;
  return out;
}

std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

const std::string& ingredient_select() {
  static const std::string s = "SELECT " + joined(record::columns<ingredient>(everything), "i.") +
                               ", c.name AS category_name, s.name AS supplier_name FROM ingredients i"
                               " JOIN inventory_categories c ON c.id = i.category_id"
                               " LEFT JOIN suppliers s ON s.id = i.supplier_id ";
  return s;
}

ingredient read_ingredient(const db::statement& s) {
  auto i = record::read_row<ingredient>(s);
  i.category_name = s.opt_text(s.column_index("category_name"));
  i.supplier_name = s.opt_text(s.column_index("supplier_name"));
  return i;
}

const std::string& category_select() {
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

const char* stock_select =
    "SELECT bs.branch_id, bs.org_ingredient_id, i.name AS ingredient_name, c.name AS category_name, i.unit,"
    " bs.on_hand, bs.par_min, bs.par_max, bs.cost_per_unit, bs.last_counted_at,"
    " EXISTS (SELECT 1 FROM stock_movements m WHERE m.branch_id = bs.branch_id"
    "         AND m.org_ingredient_id = bs.org_ingredient_id) AS has_activity"
    " FROM branch_stock bs JOIN ingredients i ON i.id = bs.org_ingredient_id"
    " JOIN inventory_categories c ON c.id = i.category_id ";

stock_row read_stock(const db::statement& s) {
  stock_row r;
  r.branch_id = s.text(0);
  r.org_ingredient_id = s.text(1);
  r.ingredient_name = s.text(2);
  r.category_name = s.opt_text(3);
  r.unit = s.text(4);
  r.on_hand = s.real(5);
  r.par_min = s.opt_real(6);
  r.par_max = s.opt_real(7);
  r.cost_per_unit = s.opt_real(8);
  r.last_counted_at = s.opt_text(9);
  r.has_activity = s.int64(10) != 0;
  return r;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::vector<category> categories(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(category_select() + "WHERE c.org_id = ? ORDER BY c.sort_order, c.name COLLATE NOCASE, c.id");
    s.bind_all(org_id);
    std::vector<category> out;
    while (s.step()) out.push_back(read_category(s));
    return out;
  }

  std::optional<category> find_category(const std::string& id) override {
    return one_category("c.id = ?1", id, "");
  }

  std::optional<category> find_category_by_slug(const std::string& org_id, const std::string& slug) override {
    return one_category("c.org_id = ?1 AND c.slug = ?2", org_id, slug);
  }

  std::optional<category> find_category_by_create_key(const std::string& org_id, const std::string& key) override {
    return one_category("c.org_id = ?1 AND c.create_key = ?2", org_id, key);
  }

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
    static const auto cols = record::columns<ingredient>(inserted);
    auto s = c->prepare("INSERT INTO ingredients (" + joined(cols) + ", name_folded, create_key) VALUES (" +
                        marks(cols.size() + 2) + ")");
    int next = record::bind_members(s, i, inserted);
    s.bind(next++, name_folded);
    s.bind(next, db::statement::to_value(create_key));
    s.run();
  }

  void update_ingredient(const ingredient& i, const std::string& name_folded) override {
    auto c = pool_.acquire();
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
    auto opt = [&](std::optional<double> v, const std::function<double(double)>& f) {
      return v ? std::optional<double>(f(*v)) : std::nullopt;
    };
    // Read first, then write: no table is changed while a statement still walks it.
    struct level {
      std::string branch_id;
      double on_hand;
      std::optional<double> par_min, par_max, cost;
    };
    std::vector<level> levels;
    {
      auto rows = c->prepare("SELECT branch_id, on_hand, par_min, par_max, cost_per_unit FROM branch_stock"
                             " WHERE org_ingredient_id = ?");
      rows.bind_all(ingredient_id);
      while (rows.step())
        levels.push_back({rows.text(0), rows.real(1), rows.opt_real(2), rows.opt_real(3), rows.opt_real(4)});
    }
    auto put_level = c->prepare(std::string("UPDATE branch_stock SET on_hand = ?, par_min = ?, par_max = ?,"
                                            " cost_per_unit = ?, updated_at = ") +
                                now_sql + " WHERE branch_id = ? AND org_ingredient_id = ?");
    for (const auto& l : levels) {
      put_level.reset();
      put_level.bind_all(how.quantity(l.on_hand), opt(l.par_min, how.quantity), opt(l.par_max, how.quantity),
                         opt(l.cost, how.unit_cost), l.branch_id, ingredient_id);
      put_level.run();
    }
    struct posted {
      std::string id;
      double quantity, balance_after;
    };
    std::vector<posted> ledger;
    {
      auto rows = c->prepare("SELECT id, quantity, balance_after FROM stock_movements WHERE org_ingredient_id = ?");
      rows.bind_all(ingredient_id);
      while (rows.step()) ledger.push_back({rows.text(0), rows.real(1), rows.real(2)});
    }
    auto put_move = c->prepare("UPDATE stock_movements SET quantity = ?, balance_after = ?, unit = ? WHERE id = ?");
    for (const auto& m : ledger) {
      put_move.reset();
      put_move.bind_all(how.quantity(m.quantity), how.quantity(m.balance_after), how.to_unit, m.id);
      put_move.run();
    }
  }

  std::vector<supplier> suppliers(const std::string& org_id) override {
    auto c = pool_.acquire();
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

  void post_movement(const movement& m) override {
    auto c = pool_.acquire();
    auto at = m.created_at.value_or("");
    c->prepare(std::string("INSERT INTO stock_movements (id, org_id, branch_id, org_ingredient_id, movement_type,"
                           " quantity, unit, balance_after, note, created_by, created_at)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, COALESCE(NULLIF(?, ''), ") +
               now_sql + "))")
        .bind_all(m.id.empty() ? util::new_id() : m.id, m.org_id, m.branch_id, m.org_ingredient_id, m.movement_type,
                  m.quantity, m.unit, m.balance_after, m.note, m.created_by, at)
        .run();
    c->prepare(std::string("INSERT INTO branch_stock (branch_id, org_ingredient_id, org_id, on_hand, last_counted_at)"
                           " VALUES (?1, ?2, ?3, ?4, CASE WHEN ?5 THEN COALESCE(NULLIF(?6, ''), ") +
               now_sql +
               ") END)"
               " ON CONFLICT (branch_id, org_ingredient_id) DO UPDATE SET on_hand = ?4,"
               " last_counted_at = CASE WHEN ?5 THEN COALESCE(NULLIF(?6, ''), " +
               now_sql + ") ELSE last_counted_at END, updated_at = " + now_sql)
        .bind_all(m.branch_id, m.org_ingredient_id, m.org_id, m.balance_after, m.movement_type == "stock_count", at)
        .run();
  }

 private:
  std::optional<category> one_category(const std::string& where, const std::string& a, const std::string& b) {
    auto c = pool_.acquire();
    auto s = c->prepare(category_select() + "WHERE " + where);
    s.bind(1, a);
    if (!b.empty() || where.find("?2") != std::string::npos) s.bind(2, b);
    if (!s.step()) return std::nullopt;
    return read_category(s);
  }

  db::pool& pool_;
};

}  // namespace

std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::inventory
