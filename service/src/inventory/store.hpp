#pragma once
// The organisation's ingredient catalogue and each branch's stock of it: records and the store interface.
// Quantities are in the ingredient's own unit; unit costs are piastres per unit and may carry up to 8 decimals.

#include <boost/describe.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::inventory {

inline constexpr std::string_view default_category_slug = "general";

struct category {
  std::string id;
  std::string org_id;
  std::string name;
  std::string slug;  // made from the first name, kept through renames
  std::int64_t sort_order = 0;
  std::optional<bool> is_packaging;  // none where the switch does not apply
  std::int64_t ingredient_count = 0;  // read only
  std::string created_at;
  std::string updated_at;
};
BOOST_DESCRIBE_STRUCT(category, (), (id, org_id, name, slug, sort_order, is_packaging, ingredient_count, created_at,
                                     updated_at))

struct supplier {
  std::string id;
  std::string org_id;
  std::string name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  bool is_active = true;
};
BOOST_DESCRIBE_STRUCT(supplier, (), (id, org_id, name, phone, email, is_active))

inline constexpr std::array<std::string_view, 5> unit_codes{"g", "kg", "ml", "l", "pcs"};

struct ingredient {
  std::string id;
  std::string org_id;
  std::string name;
  std::string category_id;
  std::optional<std::string> category_name;  // read only
  std::string unit = "g";
  std::optional<double> cost_per_unit;  // piastres per unit, up to 8 decimals; none when unknown
  std::optional<std::string> supplier_id;
  std::optional<std::string> supplier_name;  // read only
  std::optional<std::string> description;
  std::optional<std::string> pack_unit;
  std::optional<double> pack_size;
  std::optional<double> yield_pct;
  std::optional<double> density_g_per_ml;
  bool is_active = true;
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;
};
BOOST_DESCRIBE_STRUCT(ingredient, (), (id, org_id, name, category_id, category_name, unit, cost_per_unit, supplier_id,
                                       supplier_name, description, pack_unit, pack_size, yield_pct, density_g_per_ml,
                                       is_active, created_at, updated_at, version))

struct settings {
  std::string org_id;
  double stocktake_variance_threshold_pct = 5;
};

// One ingredient at one branch (the ledger's balance and the branch's reorder levels).
struct stock_row {
  std::string branch_id;
  std::string org_ingredient_id;
  std::string ingredient_name;
  std::optional<std::string> category_name;
  std::string unit;
  double on_hand = 0;
  std::optional<double> par_min;
  std::optional<double> par_max;
  std::optional<double> cost_per_unit;
  std::optional<std::string> last_counted_at;
  bool has_activity = false;  // any movement ever posted for it at the branch
};

inline constexpr std::array<std::string_view, 9> movement_types{
    "sale",          "void_restock", "adjustment_add", "adjustment_remove", "waste",
    "transfer_out",  "transfer_in",  "purchase_in",    "stock_count"};

// One line of the ledger. Quantities are whole thousandths of the ingredient's unit.
struct movement {
  std::string id;
  std::string org_id;
  std::string branch_id;
  std::string org_ingredient_id;
  std::string movement_type;
  std::int64_t quantity_milli = 0;  // signed: negative takes stock out
  std::string unit;
  std::int64_t balance_after_milli = 0;
  std::optional<double> unit_cost;  // piastres per unit it was valued at; none when unknown
  std::optional<std::string> note;
  std::optional<std::string> reason;  // waste and count variance reasons
  std::optional<std::string> source_type;
  std::optional<std::string> source_id;
  std::optional<std::string> created_by;
  std::optional<std::string> created_at;  // none: now
  std::optional<std::string> occurred_at;
  std::optional<std::string> create_key;
};

// What a branch holds of one ingredient, as the ledger left it.
struct balance {
  std::int64_t on_hand_milli = 0;
  std::optional<double> cost_per_unit;
};

// A waste movement as the waste log shows it.
struct waste_entry {
  std::string id;
  std::string branch_id;
  std::string branch_name;
  std::string org_ingredient_id;
  std::string ingredient_name;
  std::int64_t quantity_milli = 0;  // the movement's, negative
  std::string unit;
  std::optional<std::string> reason;
  std::optional<std::string> note;
  std::optional<std::string> occurred_at;
  std::string created_at;
  std::optional<std::string> created_by_name;
  std::optional<std::string> source_type;
  std::optional<double> unit_cost;
};

struct waste_query {
  std::vector<std::string> branch_ids;
  std::optional<std::string> from;  // created at or after (ISO instant)
  std::optional<std::string> to;    // created before
  std::int64_t limit = 500;
  std::int64_t offset = 0;
};

struct waste_page {
  std::vector<waste_entry> rows;
  std::int64_t total = 0;
};

// A stock count of one branch.
struct stocktake {
  std::string id;
  std::string org_id;
  std::string branch_id;
  std::string status = "in_progress";  // draft, in_progress, finalized, cancelled
  std::string scope_kind = "full";     // full, category, items
  std::optional<std::string> category_id;
  std::optional<std::string> note;
  double variance_threshold_pct = 5;
  std::string started_at;
  std::optional<std::string> started_by;
  std::optional<std::string> finalized_at;
  std::int64_t version = 1;
  // Read only.
  std::optional<std::string> started_by_name;
  std::string branch_name;
  std::int64_t total_items = 0;
  std::int64_t counted_items = 0;

  [[nodiscard]] bool open() const { return status == "draft" || status == "in_progress"; }
};

// One ingredient on a count: what the book said when it started, what it says now (or said when the count was
// finalised), and what was counted. Quantities in thousandths.
struct stocktake_line {
  std::string org_ingredient_id;
  std::string ingredient_name;
  std::string unit;
  std::optional<std::string> category_id;
  std::optional<std::string> category_name;
  std::int64_t opening_milli = 0;
  std::int64_t book_milli = 0;
  std::optional<std::int64_t> counted_milli;
  std::optional<std::string> variance_reason;
  std::optional<double> unit_cost;  // the branch's, else the catalogue's; as posted once finalised
  bool is_new = false;              // never counted or moved at the branch
  std::int64_t version = 1;
  std::optional<std::string> updated_by_name;
};

struct catalog_query {
  std::string org_id;
  std::optional<std::string> search;  // folded already; matched anywhere in the folded name
  bool active_only = false;
};

// How every stored quantity and unit cost of one ingredient changes when its unit does.
struct unit_rescale {
  std::string to_unit;
  std::function<double(double)> quantity;
  std::function<double(double)> unit_cost;
};

class store {
 public:
  virtual ~store() = default;

  // Categories, in their sort order, then by name; each with how many ingredients use it.
  [[nodiscard]] virtual std::vector<category> categories(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<category> find_category(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<category> find_category_by_slug(const std::string& org_id,
                                                                      const std::string& slug) = 0;
  [[nodiscard]] virtual std::optional<category> find_category_by_create_key(const std::string& org_id,
                                                                            const std::string& key) = 0;
  virtual void create_category(const category& c, const std::optional<std::string>& create_key = std::nullopt) = 0;
  // Name and packaging switch; the slug never changes.
  virtual void update_category(const category& c) = 0;
  // Moves every ingredient of `from` to `to`.
  virtual void move_ingredients(const std::string& from, const std::string& to) = 0;
  virtual void delete_category(const std::string& id) = 0;
  [[nodiscard]] virtual std::int64_t next_category_order(const std::string& org_id) = 0;

  [[nodiscard]] virtual std::vector<ingredient> catalog(const catalog_query& q) = 0;
  [[nodiscard]] virtual std::optional<ingredient> find_ingredient(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<ingredient> find_ingredient_by_create_key(const std::string& org_id,
                                                                                const std::string& key) = 0;
  // Writes the record and its folded name (`name_folded`, for search).
  virtual void create_ingredient(const ingredient& i, const std::string& name_folded,
                                 const std::optional<std::string>& create_key = std::nullopt) = 0;
  virtual void update_ingredient(const ingredient& i, const std::string& name_folded) = 0;
  // Rewrites the ingredient's quantities and unit costs outside the catalogue row (branch levels, balances, branch
  // costs, the ledger) in the new unit.
  virtual void rescale_stock(const std::string& ingredient_id, const unit_rescale& how) = 0;

  [[nodiscard]] virtual std::vector<supplier> suppliers(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<supplier> find_supplier(const std::string& id) = 0;
  virtual void create_supplier(const supplier& s) = 0;

  [[nodiscard]] virtual settings settings_of(const std::string& org_id) = 0;
  virtual void save_settings(const settings& s) = 0;

  // The branch's stock rows, by ingredient name.
  [[nodiscard]] virtual std::vector<stock_row> stock(const std::string& branch_id) = 0;
  [[nodiscard]] virtual std::optional<stock_row> stock_of(const std::string& branch_id,
                                                          const std::string& ingredient_id) = 0;
  // Sets the reorder levels, adding the row when the ingredient was not tracked at the branch yet.
  virtual void set_par(const std::string& org_id, const std::string& branch_id, const std::string& ingredient_id,
                       std::optional<double> par_min, std::optional<double> par_max) = 0;
  // The ledger's balance row; none when the ingredient was never tracked at the branch.
  [[nodiscard]] virtual std::optional<balance> balance_of(const std::string& branch_id,
                                                          const std::string& ingredient_id) = 0;
  // Appends a movement and writes the balance row: on hand = its `balance_after`, the branch cost as given; a
  // `stock_count` also marks the row counted at the movement's time. Only the ledger (`inventory::post`) calls it.
  virtual void append_movement(const movement& m, std::optional<double> branch_cost) = 0;
  [[nodiscard]] virtual std::optional<movement> find_movement_by_key(const std::string& branch_id,
                                                                     const std::string& key) = 0;
  // The latest movements of one ingredient at a branch, newest first.
  [[nodiscard]] virtual std::vector<movement> movements(const std::string& branch_id, const std::string& ingredient_id,
                                                        std::int64_t limit) = 0;
  // Waste movements of the branches, newest first, one page and how many there are in all.
  [[nodiscard]] virtual waste_page waste(const waste_query& q) = 0;

  // Counts of the branches, newest first, with their progress.
  [[nodiscard]] virtual std::vector<stocktake> stocktakes(const std::vector<std::string>& branch_ids) = 0;
  [[nodiscard]] virtual std::optional<stocktake> find_stocktake(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<stocktake> open_stocktake(const std::string& branch_id) = 0;
  [[nodiscard]] virtual std::optional<stocktake> find_stocktake_by_key(const std::string& branch_id,
                                                                       const std::string& key) = 0;
  virtual void create_stocktake(const stocktake& s, const std::optional<std::string>& create_key) = 0;
  virtual void add_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                                  std::int64_t opening_milli) = 0;
  // The count's lines by ingredient name; book figures from the balances now while it is open.
  [[nodiscard]] virtual std::vector<stocktake_line> stocktake_lines(const stocktake& s) = 0;
  // Writes a line's count and reason and moves its version on.
  virtual void put_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                                  std::optional<std::int64_t> counted_milli, const std::optional<std::string>& reason,
                                  const std::string& by) = 0;
  // Keeps what finalising compared a line with.
  virtual void settle_stocktake_line(const std::string& stocktake_id, const std::string& ingredient_id,
                                     std::int64_t book_milli, std::optional<double> unit_cost) = 0;
  virtual void close_stocktake(const std::string& id, const std::string& status, const std::string& by) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::inventory
