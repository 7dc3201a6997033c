// The demo business's ingredient catalogue at Cairo prices, its suppliers, and each place's levels and opening
// balances. Opening balances are posted as counts (nobody types an opening balance): most a week ago, so Zamalek
// shows mostly OK, about six Low and a few never counted.

#include <chrono>
#include <ctime>
#include <map>

#include "app.hpp"
#include "inventory/ledger.hpp"
#include "inventory/store.hpp"
#include "seed/seed.hpp"
#include "util/fold.hpp"
#include "util/ids.hpp"

namespace tavro::service::seed {

namespace {

// Formats the UTC instant that many hours before now as ISO 8601, with a fixed .000 millisecond
// part. gmtime_r fills a local tm instead of the shared static one that gmtime uses.
std::string hours_ago(int hours) {
  auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - std::chrono::hours(hours));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return buf;
}

// Takes the UTC date 24×days hours back and pins the time to hour:30:00. For example, days_ago(7,
// 7) is 07:30 UTC a week ago, so the opening times do not depend on when the seed runs.
std::string days_ago(int days, int hour) {
  auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - std::chrono::hours(24 * days));
  std::tm tm{};
  gmtime_r(&t, &tm);
  tm.tm_hour = hour;
  tm.tm_min = 30;
  tm.tm_sec = 0;
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return buf;
}

// One catalogue row. The trailing par and counted describe Zamalek, and seed_inventory derives the
// other places from them.
struct demo_ingredient {
  const char* name;
  const char* category;  // slug
  const char* unit;
  std::optional<double> cost;  // piastres per unit
  const char* supplier;        // key, or nullptr
  // Only produce rows give a yield, and only full cream milk and honey give a density.
  std::optional<double> yield_pct = std::nullopt;
  std::optional<double> density = std::nullopt;
  const char* pack_unit = nullptr;
  std::optional<double> pack_size = std::nullopt;
  // An inactive ingredient is created but gets no levels or balances at any place.
  bool active = true;
  // Zamalek: reorder point and what the opening count found; a negative count means never counted there.
  double par = 0;
  double counted = 0;
};

}  // namespace

// Creates the categories, then the suppliers, then the ingredients. Each loop fills a key-to-id
// map that later loops read with at(), so a row naming an unknown slug, supplier key or ingredient
// throws std::out_of_range. The ingredient map also feeds the waste postings.
void seed_inventory(stores& data, const std::string& org_id, const place_ids& places) {
  auto& inv = *data.inventory;

  struct demo_category {
    const char* slug;
    const char* name;
    std::optional<bool> packaging;
  };
  const demo_category categories[] = {
      {"general", "General", std::nullopt},   {"coffee_bean", "Coffee beans", false},
      {"milk", "Milk & dairy", false},        {"syrups", "Syrups & sauces", false},
      {"tea", "Tea & herbs", false},          {"bakery", "Bakery & dry goods", false},
      {"produce", "Fruit & produce", false},  {"packaging", "Packaging", true},
  };
  std::map<std::string, std::string> category_id;
  // sort_order follows the array position, starting at 0.
  std::int64_t order = 0;
  for (const auto& c : categories) {
    inventory::category rec;
    rec.id = util::new_id();
    rec.org_id = org_id;
    rec.name = c.name;
    rec.slug = c.slug;
    rec.sort_order = order++;
    // General leaves is_packaging unset, and only the packaging category sets it to true.
    rec.is_packaging = c.packaging;
    inv.create_category(rec);
    category_id[c.slug] = rec.id;
  }

  struct demo_supplier {
    const char* key;
    const char* name;
    const char* phone;
    bool active;
  };
  // The market supplier is inactive, yet the eggs and produce rows still link to it.
  const demo_supplier suppliers[] = {
      {"roastery", "Nile Roastery", "+20 2 2524 1180", true},
      {"dairy", "Delta Dairy", "+20 2 3345 7702", true},
      {"packaging", "Cairo Packaging Co.", "+20 2 2261 9043", true},
      {"market", "Obour Fresh Market", "+20 2 4610 3355", false},
  };
  std::map<std::string, std::string> supplier_id;
  for (const auto& s : suppliers) {
    inventory::supplier rec;
    rec.id = util::new_id();
    rec.org_id = org_id;
    rec.name = s.name;
    rec.phone = s.phone;
    rec.is_active = s.active;
    inv.create_supplier(rec);
    supplier_id[s.key] = rec.id;
  }

  // Costs in piastres per unit: beans at 900 EGP/kg are 90 pt/g, sugar at 32.50 EGP/kg is 3.25 pt/g, milk at
  // 45 EGP/l is 4.5 pt/ml.
  const demo_ingredient ingredients[] = {
      {"Espresso blend beans", "coffee_bean", "g", 90, "roastery", {}, {}, "bag", 1000, true, 3000, 4200},
      {"Colombian single origin", "coffee_bean", "g", 110, "roastery", {}, {}, "bag", 1000, true, 1000, 650},
      {"Decaf beans", "coffee_bean", "g", 100, "roastery", {}, {}, "bag", 500, true, 500, 800},
      {"Turkish coffee, ground", "coffee_bean", "g", 60, "roastery", {}, {}, "bag", 250, true, 1000, 1750},
      {"Ethiopian Yirgacheffe", "coffee_bean", "g", 130, "roastery", {}, {}, "bag", 250, false, 0, -1},
      {"Full cream milk", "milk", "ml", 4.5, "dairy", {}, 1.03, "carton", 1000, true, 20000, 26000},
      {"Skimmed milk", "milk", "ml", 4.8, "dairy", {}, {}, "carton", 1000, true, 6000, 4000},
      {"Oat milk", "milk", "ml", 14, "dairy", {}, {}, "carton", 1000, true, 4000, 7000},
      {"Almond milk", "milk", "ml", 16, "dairy", {}, {}, "carton", 1000, true, 2000, 3000},
      {"Heavy cream", "milk", "ml", 20, "dairy", {}, {}, "carton", 1000, true, 2000, 2500},
      {"Sweetened condensed milk", "milk", "g", 12, "dairy", {}, {}, "can", 397, true, 1200, 2400},
      {"Butter", "milk", "g", 40, "dairy", {}, {}, "block", 1000, true, 2000, 3500},
      {"Cream cheese", "milk", "g", 35, "dairy", {}, {}, "tub", 1000, true, 1000, 1500},
      {"Plain yogurt", "milk", "g", 7, "dairy", {}, {}, "tub", 1000, true, 2000, 2100},
      {"White sugar", "general", "g", 3.25, nullptr, {}, {}, "sack", 25000, true, 10000, 18000},
      {"Brown sugar", "general", "g", 4.5, nullptr, {}, {}, "bag", 1000, true, 2000, 3000},
      {"Honey", "general", "g", 25, nullptr, {}, 1.42, "jar", 1000, true, 1000, 1600},
      {"Cardamom pods", "general", "g", {}, nullptr, {}, {}, nullptr, {}, true, 100, 250},
      {"Vanilla syrup", "syrups", "ml", 64, nullptr, {}, {}, "bottle", 700, true, 1400, 2100},
      {"Caramel syrup", "syrups", "ml", 64, nullptr, {}, {}, "bottle", 700, true, 1400, 900},
      {"Hazelnut syrup", "syrups", "ml", 64, nullptr, {}, {}, "bottle", 700, true, 700, 1400},
      {"Chocolate sauce", "syrups", "g", 30, nullptr, {}, {}, "bottle", 1000, true, 1000, 1800},
      {"Rose water", "syrups", "ml", {}, nullptr, {}, {}, "bottle", 250, true, 0, -1},
      {"Cocoa powder", "bakery", "g", 50, nullptr, {}, {}, "bag", 1000, true, 500, 1200},
      {"Black tea leaves", "tea", "g", 40, nullptr, {}, {}, "box", 500, true, 500, 900},
      {"Green tea bags", "tea", "pcs", 150, nullptr, {}, {}, "box", 100, true, 50, 120},
      {"Hibiscus (karkade)", "tea", "g", 20, nullptr, {}, {}, "bag", 1000, true, 500, 300},
      {"Chamomile", "tea", "g", 60, nullptr, {}, {}, "bag", 250, true, 200, -1},
      {"Anise seeds", "tea", "g", 30, nullptr, {}, {}, "bag", 250, true, 200, 400},
      {"Croissant dough", "bakery", "pcs", 1200, nullptr, {}, {}, "tray", 24, true, 24, 48},
      {"All-purpose flour", "bakery", "kg", 2800, nullptr, {}, {}, "sack", 25, true, 5, 12},
      {"Eggs", "bakery", "pcs", 600, "market", {}, {}, "tray", 30, true, 30, 60},
      {"Chocolate chips", "bakery", "g", 45, nullptr, {}, {}, "bag", 1000, true, 1000, 1500},
      {"Lemons", "produce", "kg", 3000, "market", 45, {}, "crate", 10, true, 3, 5},
      {"Fresh mint", "produce", "g", 8, "market", 70, {}, nullptr, {}, true, 300, 120},
      {"Oranges", "produce", "kg", 2500, "market", 55, {}, "crate", 10, true, 5, 9},
      {"Strawberries", "produce", "kg", 6000, "market", 85, {}, "box", 2, true, 2, -1},
      {"Bananas", "produce", "kg", 3500, "market", 65, {}, nullptr, {}, true, 3, 4},
      {"Mango", "produce", "kg", 5500, "market", 60, {}, nullptr, {}, true, 2, -1},
      {"Ice cubes", "produce", "kg", 300, nullptr, {}, {}, "bag", 10, true, 20, 40},
      {"Paper cup 8 oz", "packaging", "pcs", 150, "packaging", {}, {}, "sleeve", 50, true, 300, 650},
      {"Paper cup 12 oz", "packaging", "pcs", 180, "packaging", {}, {}, "sleeve", 50, true, 300, 200},
      {"Cup lid", "packaging", "pcs", 70, "packaging", {}, {}, "sleeve", 100, true, 500, 1100},
      {"Takeaway bag", "packaging", "pcs", 250, "packaging", {}, {}, "pack", 100, true, 100, 240},
      {"Paper straw", "packaging", "pcs", 30, "packaging", {}, {}, "box", 250, true, 250, 500},
      {"Cup sleeve", "packaging", "pcs", 60, "packaging", {}, {}, "pack", 100, true, 200, -1},
  };

  // Both times are fixed at 07:30 UTC, one week back and sixteen days back, so every opening count
  // comes before the waste logged within the last five days.
  const std::string last_week = days_ago(7, 7);
  const std::string two_weeks = days_ago(16, 7);
  std::map<std::string, std::string> ingredient_id;
  // n counts every row, inactive ones included, so after the increment it is the row's 1-based
  // position. It selects which rows get the older count and which are stocked at Maadi.
  int n = 0;
  for (const auto& d : ingredients) {
    inventory::ingredient i;
    i.id = util::new_id();
    i.org_id = org_id;
    i.name = d.name;
    i.category_id = category_id.at(d.category);
    i.unit = d.unit;
    i.cost_per_unit = d.cost;
    if (d.supplier) i.supplier_id = supplier_id.at(d.supplier);
    i.yield_pct = d.yield_pct;
    i.density_g_per_ml = d.density;
    if (d.pack_unit) i.pack_unit = d.pack_unit;
    i.pack_size = d.pack_size;
    i.is_active = d.active;
    // The name is also stored in its folded search form.
    inv.create_ingredient(i, util::fold_for_search(i.name));
    ingredient_id[d.name] = i.id;
    ++n;
    if (!d.active) continue;

    // Zamalek: every active ingredient has levels; the opening count is a week old.
    if (d.par > 0) inv.set_par(org_id, places.zamalek, i.id, d.par, d.par * 2);
    // Each opening balance is posted through the ledger as a stock_count movement with a backdated
    // created_at, just like a real count.
    auto open = [&](const std::string& branch, double qty, const std::string& at) {
      inventory::posting m;
      m.org_id = org_id;
      m.branch_id = branch;
      m.org_ingredient_id = i.id;
      m.movement_type = "stock_count";
      m.quantity_milli = inventory::to_milli(qty);
      m.note = "Opening balance";
      m.created_at = at;
      inventory::post(inv, m);
    };
    // A negative counted skips Zamalek. Rows whose position n is a multiple of five get the
    // 16-day-old count, and the rest get the week-old one. Caramel syrup, counted at 900 ml
    // against a par of 1400, opens below its level.
    if (d.counted >= 0) open(places.zamalek, d.counted, n % 5 == 0 ? two_weeks : last_week);
    // Heliopolis and Maadi hold the everyday lines, comfortably above their levels; the warehouse holds beans,
    // milk and packaging in bulk.
    std::string cat = d.category;
    // Produce, rows without a par and rows never counted at Zamalek are left out. The others open
    // at Heliopolis at 1.5×par, so a par of 3000 opens at 4500.
    if (d.par > 0 && d.counted >= 0 && cat != "produce") {
      inv.set_par(org_id, places.heliopolis, i.id, d.par, d.par * 2);
      open(places.heliopolis, d.par * 1.5, last_week);
      // Only even-numbered rows are stocked at Maadi, at 1.25×par, and Maadi gets no second level.
      if (n % 2 == 0) {
        inv.set_par(org_id, places.maadi, i.id, d.par, std::nullopt);
        open(places.maadi, d.par * 1.25, last_week);
      }
    }
    // The warehouse opens beans, milk and packaging counted at Zamalek at 6×par, without setting
    // levels there: full cream milk with a par of 20000 ml opens at 120000 ml.
    if (cat == "coffee_bean" || cat == "milk" || cat == "packaging")
      if (d.counted >= 0) open(places.warehouse, d.par * 6, last_week);
  }

  // Waste logged from the dashboard since the opening counts, one entry today; none takes a line under its level.
  struct demo_waste {
    const char* ingredient;
    double quantity;
    const char* reason;
    int hours_back;
    const char* note;
  };
  // Each quantity is in the ingredient's own unit, such as 1000 ml of milk or 4 pieces of
  // croissant dough.
  const demo_waste waste[] = {
      {"Full cream milk", 1000, "expired", 5 * 24, "Two cartons past date"},
      {"Croissant dough", 4, "overproduction", 4 * 24, nullptr},
      {"Espresso blend beans", 150, "spoiled", 3 * 24, "Bag left open overnight"},
      {"White sugar", 500, "damaged", 2 * 24, nullptr},
      {"Oat milk", 1000, "expired", 1 * 24, nullptr},
      {"Paper cup 12 oz", 25, "damaged", 1, "Crushed sleeve"},
  };
  // All waste is posted at Zamalek through the same ledger call as the openings, marked as coming
  // from the dashboard.
  for (const auto& w : waste) {
    inventory::posting m;
    m.org_id = org_id;
    m.branch_id = places.zamalek;
    m.org_ingredient_id = ingredient_id.at(w.ingredient);
    m.movement_type = "waste";
    // Waste is posted as a negative quantity so that it lowers the balance.
    m.quantity_milli = -inventory::to_milli(w.quantity);
    m.reason = w.reason;
    if (w.note) m.note = w.note;
    m.source_type = "dashboard";
    // created_at and occurred_at share the same backdated time, which is later than the week-old
    // openings.
    m.created_at = m.occurred_at = hours_ago(w.hours_back);
    inventory::post(inv, m);
  }
}

}  // namespace tavro::service::seed
