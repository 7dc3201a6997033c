/*
 * Implements the organisation store over a SQLite connection pool. Each method takes its own
 * connection from the pool, prepares one or two statements and maps rows to and from org records
 * through the fields<org> table, so the SELECT columns and the UPDATE SET list follow that table
 * and its writable flags. Listing runs one WHERE clause twice, once for the total and once for the
 * page. Onboarding progress is worked out in a single query whose step columns must stay in the
 * order of onboarding_step_keys.
 */
#include "db/sqlite.hpp"
#include "orgs/fields.hpp"

namespace tavro::service::orgs {

namespace {

// Built once, on first use, and shared by every SELECT below.
const std::string& columns() {
  static const std::string c = record::column_list<org>();
  return c;
}

// Escapes LIKE wildcards so a search for "50%" means the text "50%".
std::string like_pattern(const std::string& text) {
  // Wrapping in % lets the text match anywhere. For example "50%" becomes "%50\%%", and with
  // ESCAPE '\' the middle % is a literal character. The backslash itself is escaped because it is
  // the escape character.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::optional<org> find(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT " + columns() + " FROM orgs WHERE id = ?");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return record::read_row<org>(s);
  }

  page list(const list_query& q) override {
    auto c = pool_.acquire();
    // Numbered parameters let one clause serve both statements. A null parameter switches its test
    // off, so no only_id, no source or no search matches every row.
    const std::string where =
        " WHERE (?1 IS NULL OR id = ?1) AND (?2 IS NULL OR source = ?2)"
        " AND (?3 IS NULL OR name LIKE ?3 ESCAPE '\\' OR name_ar LIKE ?3 ESCAPE '\\' OR slug LIKE ?3 ESCAPE '\\')";
    std::optional<std::string> pattern;
    // An empty search stays null, so the name test is skipped rather than run with a bare "%%"
    // pattern.
    if (!q.search.empty()) pattern = like_pattern(q.search);
    page out;
    auto count = c->prepare("SELECT COUNT(*) FROM orgs" + where);
    count.bind_all(q.only_id, q.source, pattern);
    // The total ignores LIMIT and OFFSET, so the caller can count pages.
    if (count.step()) out.total = count.int64(0);
    auto s = c->prepare("SELECT " + columns() + " FROM orgs" + where +
                        " ORDER BY name COLLATE NOCASE, id LIMIT ?4 OFFSET ?5");
    s.bind_all(q.only_id, q.source, pattern, q.limit, q.offset);
    while (s.step()) out.rows.push_back(record::read_row<org>(s));
    return out;
  }

  // Each step is read from the business's own data, so the wizard, the Home nudge and the first-run redirect all
  // see a step done as soon as the thing exists, however it was made.
  std::optional<onboarding> onboarding_of(const std::string& id) override {
    auto c = pool_.acquire();
    // Column 0 is the explicit finish flag. Columns 1 to 6 are the steps in the exact order of
    // onboarding_step_keys, so a new step needs a column here and a key there at the same
    // position.
    auto o = c->prepare(
        "SELECT onboarding_completed_at IS NOT NULL,"
        // business details: created by the platform with them, or saved (or given a logo) since sign-up
        " source = 'admin' OR version > 1 OR logo_url IS NOT NULL,"
        " EXISTS (SELECT 1 FROM branches b WHERE b.org_id = orgs.id AND b.kind = 'branch' AND b.deleted_at IS NULL"
        "         AND b.timezone <> ''),"
        " EXISTS (SELECT 1 FROM menu_items m WHERE m.org_id = orgs.id AND m.deleted_at IS NULL),"
        " EXISTS (SELECT 1 FROM menu_size_recipe_lines l JOIN menu_item_sizes z ON z.id = l.size_id"
        "         JOIN menu_items m ON m.id = z.menu_item_id WHERE m.org_id = orgs.id AND m.deleted_at IS NULL),"
        " EXISTS (SELECT 1 FROM ingredients i WHERE i.org_id = orgs.id AND i.cost_per_unit IS NOT NULL),"
        " EXISTS (SELECT 1 FROM users u WHERE u.org_id = orgs.id AND u.role <> 'org_admin' AND u.deleted_at IS NULL)"
        "   OR EXISTS (SELECT 1 FROM staff_employees e WHERE e.org_id = orgs.id)"
        " FROM orgs WHERE id = ?");
    o.bind_all(id);
    if (!o.step()) return std::nullopt;
    onboarding out;
    const auto& keys = onboarding_step_keys();
    bool all = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Step i is read from column i + 1 because column 0 holds the finish flag.
      bool done = o.int64(static_cast<int>(i) + 1) != 0;
      all = all && done;
      out.steps.push_back({keys[i], done});
    }
    // An organisation counts as complete once the owner finished the wizard, or once every step is
    // done even if it was never finished.
    out.completed = o.int64(0) != 0 || all;
    return out;
  }

  void create(const org& o) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO orgs (id, name, name_ar, slug, logo_url, currency_code, timezone, tax_rate, tax_inclusive,"
         " service_charge_rate, service_charge_taxable, require_table_for_orders, receipt_footer, source, is_active)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(o.id, o.name, o.name_ar, o.slug, o.logo_url, o.currency_code, o.timezone, o.tax_rate, o.tax_inclusive,
                  o.service_charge_rate, o.service_charge_taxable, o.require_table_for_orders, o.receipt_footer,
                  o.source, o.is_active)
        .run();
  }

  bool update(const org& o) override {
    auto c = pool_.acquire();
    // The list is built once from the writable flags. bind_members below filters on the same flag,
    // and the SET placeholders are positional.
    static const auto cols = record::columns<org>([](const record::field& f) { return f.writable; });
    std::string sets;
    for (const auto& n : cols) sets += n + " = ?, ";
    auto s = c->prepare("UPDATE orgs SET " + sets +
                        "version = version + 1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ?");
    // The returned index is the next free parameter, which the WHERE id = ? takes.
    int next = record::bind_members(s, o, [](const record::field& f) { return f.writable; });
    s.bind(next, o.id);
    s.run();
    // The version and updated_at always change, so an existing id counts as changed even when
    // every value is equal. Zero changes means no row had that id.
    return c->changes() > 0;
  }

  void mark_step_done(const std::string& org_id, const std::string& step_key) override {
    auto c = pool_.acquire();
    // OR IGNORE skips the row instead of failing when it breaks a table constraint.
    c->prepare("INSERT OR IGNORE INTO org_onboarding_steps (org_id, step_key) VALUES (?, ?)")
        .bind_all(org_id, step_key)
        .run();
  }

  void complete_onboarding(const std::string& org_id) override {
    auto c = pool_.acquire();
    // The IS NULL guard keeps the first finish time, so finishing again changes nothing.
    c->prepare(
         "UPDATE orgs SET onboarding_completed_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'),"
         " updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ? AND onboarding_completed_at IS NULL")
        .bind_all(org_id)
        .run();
  }

 private:
  db::pool& pool_;
};

}  // namespace

const std::vector<std::string>& onboarding_step_keys() {
  // The order matters because onboarding_of reads step i from column i + 1.
  static const std::vector<std::string> keys = {"business", "branches", "menu", "recipes", "inventory", "team"};
  return keys;
}

std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::orgs
