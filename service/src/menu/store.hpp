#pragma once
// The menu of an organisation: categories in till order, items with their sizes and the recipe of each size, add-on
// groups and their add-ons with recipes, and what a branch changes about a size or an add-on. Removed items stay as
// rows (past orders name them) but no read here returns them; sizes are switched off, never deleted.

#include <boost/describe.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::menu {

struct category {
  std::string id;
  std::string org_id;
  std::string name;
  std::optional<std::string> name_ar;
  std::string name_folded;
  bool is_active = true;
  std::int64_t sort = 0;
  std::optional<std::string> image_url;
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;
};
BOOST_DESCRIBE_STRUCT(category, (),
                      (id, org_id, name, name_ar, name_folded, is_active, sort, image_url, created_at, updated_at,
                       version))

struct item {
  std::string id;
  std::string org_id;
  std::optional<std::string> category_id;
  std::string kind = "item";
  std::string name;
  std::optional<std::string> name_ar;
  std::string name_folded;
  std::optional<std::string> description;
  std::optional<std::string> description_ar;
  std::int64_t base_price = 0;
  bool is_active = true;
  std::optional<std::string> image_url;
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;
};
BOOST_DESCRIBE_STRUCT(item, (),
                      (id, org_id, category_id, kind, name, name_ar, name_folded, description, description_ar,
                       base_price, is_active, image_url, created_at, updated_at, version))

inline constexpr std::array<std::string_view, 2> item_kinds{"item", "combo"};
// The label of an item without real sizes.
inline constexpr std::string_view one_size = "one_size";

struct size {
  std::string id;
  std::string menu_item_id;
  std::string label;
  std::int64_t price = 0;
  std::int64_t sort = 0;
  bool is_active = true;
};

// One recipe line of a size or an add-on: the quantity as typed in `unit`, and what it draws from stock in the
// ingredient's own unit (none when it could not be worked out when stored).
struct recipe_line {
  std::string id;
  std::string owner_id;  // the size or the add-on
  std::string ingredient_id;
  std::string unit;
  double usable_quantity = 0;
  std::optional<double> quantity;
  std::int64_t sort = 0;
};

struct group {
  std::string id;
  std::string org_id;
  std::string name;
  std::optional<std::string> name_ar;
  std::optional<std::string> legacy_addon_type;
  std::int64_t min_select = 0;
  std::optional<std::int64_t> max_select;
  std::int64_t sort = 0;
  bool is_active = true;
};

struct option {
  std::string id;
  std::string group_id;
  std::string org_id;
  std::string name;
  std::optional<std::string> name_ar;
  std::int64_t price = 0;
  bool is_active = true;
  std::int64_t sort = 0;
};

// A group an item offers; `included_option_ids` narrows it to some of the group's options (none: all).
struct attachment {
  std::string group_id;
  std::int64_t sort = 0;
  std::optional<std::vector<std::string>> included_option_ids;
};

struct override_key {
  std::string scope = "branch";
  std::string branch_id;
  std::string channel = "all";
  std::string target_type;  // "menu_item_size" or "modifier_option"
  std::string target_id;
};

struct price_override {
  override_key key;
  std::optional<std::int64_t> price;
  std::optional<bool> is_available;  // only false is stored
};

// What costing needs of an ingredient: its own unit, its unit cost in piastres (fractions kept), density and yield.
struct ingredient_facts {
  std::string id;
  std::string name;
  std::string unit;
  std::optional<double> cost_per_unit;
  std::optional<double> density_g_per_ml;
  std::optional<double> yield_pct;
  bool is_active = true;
};
using ingredient_map = std::map<std::string, ingredient_facts>;

struct catalog_query {
  std::string org_id;
  std::optional<std::string> category_id;
  std::optional<std::string> search_folded;
  std::optional<bool> has_recipe;
  std::int64_t limit = 24;
  std::int64_t offset = 0;
};

struct upload {
  std::string id;
  std::string org_id;
  std::string content_type;
  std::string bytes;
};

class store {
 public:
  explicit store(db::pool& pool) : pool_(pool) {}

  // Categories, in till order.
  [[nodiscard]] std::vector<category> categories(const std::string& org_id);
  [[nodiscard]] std::optional<category> find_category(const std::string& id);
  [[nodiscard]] std::optional<category> find_category_by_key(const std::string& org_id, const std::string& key);
  void create_category(const category& c, const std::optional<std::string>& create_key);
  [[nodiscard]] bool update_category(const category& c);
  // Removes it; its items stay with no category.
  [[nodiscard]] bool remove_category(const std::string& id);
  void set_category_order(const std::vector<std::string>& ordered_ids);

  // Items that are not removed.
  [[nodiscard]] std::optional<item> find_item(const std::string& id);
  [[nodiscard]] std::optional<item> find_item_by_key(const std::string& org_id, const std::string& key);
  [[nodiscard]] std::vector<item> items(const std::string& org_id);
  // One page of the catalogue and the count of all that match.
  [[nodiscard]] std::pair<std::vector<item>, std::int64_t> catalog(const catalog_query& q);
  void create_item(const item& i, const std::optional<std::string>& create_key);
  [[nodiscard]] bool update_item(const item& i);
  [[nodiscard]] bool remove_item(const std::string& id);
  // base_price = the lowest active size's price (kept when the item has no active size).
  void refresh_base_price(const std::string& item_id);

  // Sizes of the given items, active and inactive, in order.
  [[nodiscard]] std::vector<size> sizes_of(const std::vector<std::string>& item_ids);
  [[nodiscard]] std::optional<size> find_size(const std::string& id);
  void insert_size(const size& s);
  void update_size(const size& s);

  // Recipe lines of sizes (`for_options` false) or add-ons (true), in order.
  [[nodiscard]] std::vector<recipe_line> lines_of(const std::vector<std::string>& owner_ids, bool for_options);
  void replace_lines(const std::string& owner_id, bool for_options, const std::vector<recipe_line>& lines);

  [[nodiscard]] std::vector<group> groups(const std::string& org_id);
  [[nodiscard]] std::optional<group> find_group(const std::string& id);
  void create_group(const group& g);
  [[nodiscard]] std::vector<option> options(const std::string& org_id);
  [[nodiscard]] std::optional<option> find_option(const std::string& id);
  [[nodiscard]] std::optional<option> find_option_by_key(const std::string& org_id, const std::string& key);
  void create_option(const option& o, const std::optional<std::string>& create_key);
  void update_option(const option& o);
  // Removes an add-on no order used; otherwise switches it off. True when it was removed.
  [[nodiscard]] bool remove_or_retire_option(const std::string& id);

  [[nodiscard]] std::vector<attachment> attachments(const std::string& item_id);
  void replace_attachments(const std::string& item_id, const std::vector<attachment>& groups);

  // A branch's overrides of one target type.
  [[nodiscard]] std::vector<price_override> overrides(const std::string& branch_id, const std::string& target_type);
  // Overrides of the given sizes at every branch.
  [[nodiscard]] std::vector<price_override> size_overrides(const std::vector<std::string>& size_ids);
  void put_override(const price_override& o);
  void delete_override(const override_key& k);

  // The organisation's ingredients as costing needs them.
  [[nodiscard]] ingredient_map ingredients(const std::string& org_id);
  // An ingredient's unit changed from `from` to `to`: recipe lines typed in `from` are converted to `to`, and every
  // line's drawn quantity (always in the ingredient's unit) is converted too.
  void rescale_lines(const std::string& ingredient_id, const std::string& from, const std::string& to,
                     const std::function<double(double)>& convert);

  void save_upload(const upload& u);
  [[nodiscard]] std::optional<upload> find_upload(const std::string& id);

 private:
  db::pool& pool_;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::menu
