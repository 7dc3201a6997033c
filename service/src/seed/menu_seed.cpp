// The demo business's menu: eight categories in till order, about sixty items with Arabic names and their sizes,
// recipes over the seeded ingredients, four add-on groups, Heliopolis prices on hot coffee and two items hidden at
// Maadi.

#include <tavro/core/units.hpp>

#include <map>
#include <utility>

#include "app.hpp"
#include "menu/costing.hpp"
#include "menu/fields.hpp"
#include "menu/store.hpp"
#include "seed/seed.hpp"
#include "util/ids.hpp"

namespace tavro::service::seed {

namespace {

// One recipe line as the tables write it: an ingredient named exactly as in the seeded catalogue,
// an amount and its unit. The amount is the usable quantity for an item's first size or an add-on
// option, before lines_for scales it and derives the drawn quantity.
struct line_spec {
  const char* ingredient;
  double quantity;
  const char* unit;
};

// One till item. Sizes are listed in till order, and the first size's price also seeds base_price.
// Items written with an empty recipe get sizes but no recipe lines. A trailing false makes the
// item inactive everywhere, which is separate from the per-branch Maadi hiding done in seed_menu.
struct item_spec {
  const char* name;
  const char* name_ar;
  std::vector<std::pair<const char*, std::int64_t>> sizes;  // label, piastres
  std::vector<line_spec> recipe;  // of the first size; larger sizes scale it
  bool active = true;
};

// One category. Its position in demo_menu becomes its sort, and seed_menu treats sort 0 as hot
// coffee. Whatever category is listed first therefore gets the Heliopolis prices and the add-on
// groups.
struct category_spec {
  const char* name;
  const char* name_ar;
  std::vector<item_spec> items;
};

using sizes3 = std::vector<std::pair<const char*, std::int64_t>>;
// S, M and L prices, each 1000 piastres above the last. For example, three(3500) gives 3500, 4500
// and 5500. seed_menu scales the recipe by 1, 1.5 and 2 for these sizes.
sizes3 three(std::int64_t s) { return {{"S", s}, {"M", s + 1000}, {"L", s + 2000}}; }
// Regular and Large prices, with Large 1500 piastres dearer. For example, two(6000) gives 6000 and
// 7500, and the recipe scales by 1 and 1.5.
sizes3 two(std::int64_t r) { return {{"Regular", r}, {"Large", r + 1500}}; }
// A single size labelled one_size, whose recipe is used at factor 1.
sizes3 one(std::int64_t p) { return {{"one_size", p}}; }

// Shared by Espresso and Americano, so both drinks get identical recipe lines and differ only in
// price.
const std::vector<line_spec> espresso = {{"Espresso blend beans", 18, "g"}, {"Paper cup 8 oz", 1, "pcs"}};
// Espresso base plus milk in ml, a cup and a lid. Only the milk amount differs between drinks, for
// example 200 ml for Latte and 60 ml for Cortado.
std::vector<line_spec> milky(double milk) {
  return {{"Espresso blend beans", 18, "g"}, {"Full cream milk", milk, "ml"}, {"Paper cup 8 oz", 1, "pcs"},
          {"Cup lid", 1, "pcs"}};
}
// Iced base in a 12 oz cup. Ice is in kg while milk is in ml, so each line carries its own unit
// into lines_for.
std::vector<line_spec> iced(double milk) {
  return {{"Espresso blend beans", 18, "g"}, {"Full cream milk", milk, "ml"}, {"Ice cubes", 0.15, "kg"},
          {"Paper cup 12 oz", 1, "pcs"}, {"Cup lid", 1, "pcs"}, {"Paper straw", 1, "pcs"}};
}
// Loose tea by weight in grams plus a fixed 10 g of sugar and a cup. Mint, milk and cardamom teas
// write their lines out instead.
std::vector<line_spec> tea(const char* leaves, double g) {
  return {{leaves, g, "g"}, {"White sugar", 10, "g"}, {"Paper cup 8 oz", 1, "pcs"}};
}
// Fruit weight in kg varies by drink, for example 0.4 kg of oranges against 0.12 kg of lemons.
// Sugar, ice and packaging are the same for every juice.
std::vector<line_spec> juice(const char* fruit, double kg) {
  return {{fruit, kg, "kg"}, {"White sugar", 15, "g"}, {"Ice cubes", 0.1, "kg"}, {"Paper cup 12 oz", 1, "pcs"},
          {"Paper straw", 1, "pcs"}};
}
// Every smoothie uses a fixed 0.15 kg of fruit, so Berry Mix and Tropical get the same lines as
// the single-fruit smoothies.
std::vector<line_spec> smoothie(const char* fruit) {
  return {{fruit, 0.15, "kg"}, {"Plain yogurt", 100, "g"}, {"Honey", 15, "g"}, {"Ice cubes", 0.1, "kg"},
          {"Paper cup 12 oz", 1, "pcs"}, {"Paper straw", 1, "pcs"}};
}

// Builds a fresh copy of the whole menu on each call. The category order here is the till order
// that seed_menu turns into sort values.
std::vector<category_spec> demo_menu() {
  return {
      {"Hot coffee", "قهوة ساخنة",
       {{"Espresso", "إسبريسو", three(3500), espresso},
        {"Americano", "أمريكانو", three(4000), espresso},
        {"Latte", "لَاتِيه", three(5500), milky(200)},
        {"Cappuccino", "كابتشينو", three(5500), milky(150)},
        {"Flat White", "فلات وايت", three(6000), milky(120)},
        {"Cortado", "كورتادو", three(5000), milky(60)},
        {"Mocha", "موكا", three(6500), {{"Espresso blend beans", 18, "g"}, {"Chocolate sauce", 25, "g"},
                                       {"Full cream milk", 180, "ml"}, {"Paper cup 8 oz", 1, "pcs"}}},
        {"Spanish Latte", "سبانش لاتيه", three(6500), {{"Espresso blend beans", 18, "g"},
                                                     {"Sweetened condensed milk", 30, "g"},
                                                     {"Full cream milk", 180, "ml"}, {"Paper cup 8 oz", 1, "pcs"}}},
        {"Turkish Coffee", "قَهْوَة تركي", three(3000), {{"Turkish coffee, ground", 9, "g"}, {"Cardamom pods", 1, "g"},
                                                       {"Paper cup 8 oz", 1, "pcs"}}},
        {"Caramel Macchiato", "كراميل ماكياتو", three(7000), {{"Espresso blend beans", 18, "g"},
                                                            {"Caramel syrup", 20, "ml"},
                                                            {"Full cream milk", 180, "ml"}, {"Paper cup 8 oz", 1, "pcs"}}}}},
      {"Iced coffee", "قهوة مثلجة",
       {{"Iced Latte", "آيس لاتيه", two(6000), iced(200)},
        {"Iced Americano", "آيس أمريكانو", two(4500), {{"Espresso blend beans", 18, "g"}, {"Ice cubes", 0.2, "kg"},
                                                      {"Paper cup 12 oz", 1, "pcs"}, {"Paper straw", 1, "pcs"}}},
        {"Iced Mocha", "آيس موكا", two(7000), iced(180)},
        {"Iced Spanish Latte", "آيس سبانش لاتيه", two(7000), iced(170)},
        {"Cold Brew", "كولد برو", two(6000), {{"Colombian single origin", 25, "g"}, {"Ice cubes", 0.2, "kg"},
                                             {"Paper cup 12 oz", 1, "pcs"}}},
        {"Frappuccino", "فرابتشينو", two(7500), iced(150)},
        {"Iced Caramel Latte", "آيس كراميل لاتيه", two(7000), iced(180)},
        {"Affogato", "أفوجاتو", two(6500), {{"Espresso blend beans", 18, "g"}, {"Heavy cream", 60, "ml"}}}}},
      {"Tea", "شاي",
       {{"Black Tea", "شاي أسود", three(2000), tea("Black tea leaves", 3)},
        {"Tea with Milk", "شاي بلبن", three(2500), {{"Black tea leaves", 3, "g"}, {"Full cream milk", 120, "ml"},
                                                    {"Paper cup 8 oz", 1, "pcs"}}},
        {"Green Tea", "شاي أخضر", three(2500), {{"Green tea bags", 1, "pcs"}, {"Paper cup 8 oz", 1, "pcs"}}},
        {"Mint Tea", "شاي بالنعناع", three(2500), {{"Black tea leaves", 3, "g"}, {"Fresh mint", 5, "g"},
                                                 {"Paper cup 8 oz", 1, "pcs"}}},
        {"Karkade", "كركديه", three(2500), tea("Hibiscus (karkade)", 10)},
        {"Chamomile", "بابونج", three(3000), tea("Chamomile", 3)},
        {"Anise", "ينسون", three(2500), tea("Anise seeds", 5)},
        {"Cardamom Tea", "شاي بالهيل", three(3000), {{"Black tea leaves", 3, "g"}, {"Cardamom pods", 2, "g"},
                                                    {"Paper cup 8 oz", 1, "pcs"}}}}},
      {"Fresh juices", "عصائر طازجة",
       {{"Orange Juice", "عصير برتقال", three(4500), juice("Oranges", 0.4)},
        {"Lemon Juice", "عصير ليمون", three(3500), juice("Lemons", 0.12)},
        {"Lemon Mint", "ليمون نعناع", three(4000), {{"Lemons", 0.12, "kg"}, {"Fresh mint", 8, "g"},
                                                  {"White sugar", 20, "g"}, {"Ice cubes", 0.1, "kg"},
                                                  {"Paper cup 12 oz", 1, "pcs"}}},
        {"Mango Juice", "عصير مانجو", three(5500), juice("Mango", 0.25)},
        {"Strawberry Juice", "عصير فراولة", three(5500), juice("Strawberries", 0.2)},
        {"Banana Milk", "موز باللبن", three(5000), {{"Bananas", 0.15, "kg"}, {"Full cream milk", 200, "ml"},
                                                  {"White sugar", 10, "g"}, {"Paper cup 12 oz", 1, "pcs"}}},
        {"Cocktail Juice", "عصير كوكتيل", three(6000), {{"Mango", 0.1, "kg"}, {"Strawberries", 0.1, "kg"},
                                                       {"Bananas", 0.1, "kg"}, {"Paper cup 12 oz", 1, "pcs"}}},
        {"Rose Lemonade", "ليموناضة بماء الورد", three(4500), {{"Lemons", 0.12, "kg"}, {"Rose water", 5, "ml"},
                                                             {"White sugar", 20, "g"}, {"Paper cup 12 oz", 1, "pcs"}},
         false}}},
      {"Smoothies", "سموذي",
       {{"Mango Smoothie", "سموذي مانجو", three(6500), smoothie("Mango")},
        {"Strawberry Smoothie", "سموذي فراولة", three(6500), smoothie("Strawberries")},
        {"Banana Smoothie", "سموذي موز", three(6000), smoothie("Bananas")},
        {"Berry Mix", "بيري ميكس", three(7000), smoothie("Strawberries")},
        {"Tropical", "تروبيكال", three(7000), smoothie("Mango")},
        {"Oat Banana", "شوفان وموز", three(7000), {{"Bananas", 0.15, "kg"}, {"Oat milk", 200, "ml"},
                                                 {"Honey", 15, "g"}, {"Paper cup 12 oz", 1, "pcs"}}}}},
      {"Bakery", "مخبوزات",
       {{"Butter Croissant", "كرواسون بالزبدة", one(4000), {{"Croissant dough", 1, "pcs"}, {"Butter", 10, "g"}}},
        {"Chocolate Croissant", "كرواسون بالشوكولاتة", one(4500), {{"Croissant dough", 1, "pcs"},
                                                                 {"Chocolate chips", 20, "g"}}},
        {"Cheese Croissant", "كرواسون بالجبنة", one(4500), {{"Croissant dough", 1, "pcs"}, {"Cream cheese", 30, "g"}}},
        {"Chocolate Chip Cookie", "كوكيز بالشوكولاتة", one(2500), {{"All-purpose flour", 0.04, "kg"},
                                                                   {"Butter", 15, "g"}, {"Chocolate chips", 15, "g"},
                                                                   {"Brown sugar", 15, "g"}}},
        {"Muffin", "مافن", one(3500), {{"All-purpose flour", 0.06, "kg"}, {"Eggs", 0.5, "pcs"}, {"White sugar", 25, "g"}}},
        {"Banana Bread", "كيكة الموز", one(4000), {{"All-purpose flour", 0.05, "kg"}, {"Bananas", 0.05, "kg"},
                                                  {"Eggs", 0.5, "pcs"}}},
        {"Cinnamon Roll", "سينابون", one(5000), {{"All-purpose flour", 0.07, "kg"}, {"Butter", 20, "g"},
                                               {"Brown sugar", 20, "g"}}},
        {"Feteer Meshaltet", "فطير مشلتت", one(6000), {{"All-purpose flour", 0.15, "kg"}, {"Butter", 40, "g"}},
         false}}},
      {"Desserts", "حلويات",
       {{"Basbousa", "بسبوسة", one(3500), {{"All-purpose flour", 0.05, "kg"}, {"White sugar", 30, "g"},
                                          {"Plain yogurt", 30, "g"}}},
        {"Om Ali", "أم علي", one(5500), {{"Full cream milk", 200, "ml"}, {"Heavy cream", 50, "ml"}}},
        {"Cheesecake", "تشيز كيك", one(7000), {}},
        {"Chocolate Cake", "كيكة الشوكولاتة", one(6500), {}},
        {"Rice Pudding", "أرز باللبن", one(3500), {}},
        {"Konafa", "كنافة", one(5000), {}}}},
      {"Sandwiches", "سندوتشات",
       {{"Halloumi Sandwich", "ساندوتش حلوم", two(7500), {}},
        {"Turkey & Cheese", "تركي وجبنة", two(8500), {}},
        {"Tuna Melt", "تونة ملت", two(8000), {}},
        {"Falafel Wrap", "راب فلافل", two(5000), {}},
        {"Chicken Pesto", "دجاج بيستو", two(9000), {}},
        {"Egg & Avocado", "بيض وأفوكادو", two(8000), {}, false}}},
  };
}

// One add-on choice. The price is the surcharge in piastres, and 0 means the option is free. The
// recipe is always used unscaled, at factor 1.
struct option_spec {
  const char* name;
  const char* name_ar;
  std::int64_t price;
  std::vector<line_spec> recipe;
};

// An add-on group. addon_type is passed as given into the stored group row.
struct group_spec {
  const char* name;
  const char* name_ar;
  const char* addon_type;
  std::vector<option_spec> options;
};

// The group order here becomes each group's sort and the order in which the groups are attached to
// every hot coffee item.
std::vector<group_spec> demo_addons() {
  return {
      {"Milk", "الحليب", "milk_type",
       {{"Skimmed milk", "حليب خالي الدسم", 0, {{"Skimmed milk", 150, "ml"}}},
        {"Oat milk", "حليب الشوفان", 1500, {{"Oat milk", 150, "ml"}}},
        {"Almond milk", "حليب اللوز", 1800, {{"Almond milk", 150, "ml"}}}}},
      {"Extra shot", "شوت إضافي", "extra",
       {{"Extra shot", "شوت إسبريسو إضافي", 1500, {{"Espresso blend beans", 9, "g"}}},
        {"Decaf shot", "شوت منزوع الكافيين", 1500, {{"Decaf beans", 9, "g"}}}}},
      {"Syrup", "الصوص", "syrup_type",
       {{"Vanilla syrup", "صوص الفانيليا", 1000, {{"Vanilla syrup", 15, "ml"}}},
        {"Caramel syrup", "صوص الكراميل", 1000, {{"Caramel syrup", 15, "ml"}}},
        {"Hazelnut syrup", "صوص البندق", 1000, {{"Hazelnut syrup", 15, "ml"}}},
        {"Chocolate sauce", "صوص الشوكولاتة", 1000, {{"Chocolate sauce", 15, "g"}}}}},
      {"Toppings", "الإضافات", "topping_type",
       {{"Whipped cream", "كريمة مخفوقة", 1200, {{"Heavy cream", 30, "ml"}}},
        {"Honey", "عسل", 800, {{"Honey", 15, "g"}}},
        {"Cardamom", "حبهان", 500, {{"Cardamom pods", 1, "g"}}},
        {"Cocoa dusting", "رشة كاكاو", 300, {{"Cocoa powder", 2, "g"}}},
        {"Extra sugar", "سكر زيادة", 0, {{"White sugar", 10, "g"}}}}},
  };
}

// Recipe lines named by ingredient, scaled by `factor` with the core's scaling; names the catalogue lacks are skipped.
std::vector<menu::recipe_line> lines_for(const std::vector<line_spec>& spec, double factor,
                                         const std::map<std::string, const menu::ingredient_facts*>& by_name,
                                         const std::string& owner) {
  std::vector<menu::recipe_line> out;
  // pos counts only the lines that are kept, so a skipped ingredient leaves no gap in the sort
  // values.
  std::int64_t pos = 0;
  for (const auto& s : spec) {
    auto it = by_name.find(s.ingredient);
    // An unknown ingredient name drops only that line, so a recipe seeded before its ingredients
    // exist comes out empty rather than failing.
    if (it == by_name.end()) continue;
    menu::recipe_line l;
    // Each line gets a fresh id and belongs to the size or option id passed in as owner.
    l.id = util::new_id();
    l.owner_id = owner;
    l.ingredient_id = it->second->id;
    l.unit = s.unit;
    // Packaging stays one per cup whatever the size.
    l.usable_quantity = std::string(s.unit) == "pcs" ? s.quantity : core::scale_qty(s.quantity, factor);
    // Both amounts are stored on the line. The drawn quantity comes from menu::drawn_quantity,
    // using the usable amount, the unit and that ingredient's catalogue facts.
    l.quantity = menu::drawn_quantity(l.usable_quantity, l.unit, *it->second);
    l.sort = pos++;
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

void seed_menu(stores& data, const std::string& org_id, const place_ids& places) {
  auto& m = *data.menu;
  // Must stay alive for the whole function, because by_name holds pointers into it.
  auto ingredients = m.ingredients(org_id);
  std::map<std::string, const menu::ingredient_facts*> by_name;
  // emplace keeps the first entry when two ingredients share a name, so recipe lines resolve to
  // that one.
  for (const auto& [id, f] : ingredients) by_name.emplace(f.name, &f);

  // Add-on groups first, so the coffee can offer them.
  std::vector<std::string> coffee_groups;
  std::int64_t group_sort = 0;
  // Groups are created before any item, so their ids are ready when hot coffee items are attached
  // to them. coffee_groups collects every group's id in sort order.
  for (const auto& g : demo_addons()) {
    menu::group row{util::new_id(), org_id, g.name, g.name_ar, g.addon_type, 0, std::nullopt, group_sort++, true};
    m.create_group(row);
    coffee_groups.push_back(row.id);
    for (const auto& o : g.options) {
      menu::option opt{util::new_id(), row.id, org_id, o.name, o.name_ar, o.price, true, 0};
      m.create_option(opt, std::nullopt);
      // The flag is true for option owners here and false for size owners at the size loop.
      m.replace_lines(opt.id, true, lines_for(o.recipe, 1, by_name, opt.id));
    }
  }

  std::int64_t category_sort = 0;
  std::vector<std::string> hidden_at_maadi;
  for (const auto& c : demo_menu()) {
    menu::category cat;
    cat.id = util::new_id();
    cat.org_id = org_id;
    cat.name = c.name;
    cat.name_ar = c.name_ar;
    cat.name_folded = menu::folded_names(cat.name, cat.name_ar);
    cat.sort = category_sort++;
    m.create_category(cat, std::nullopt);
    // This depends on Hot coffee being first in demo_menu, because the category counter starts at
    // 0.
    bool hot_coffee = cat.sort == 0;
    for (const auto& spec : c.items) {
      menu::item i;
      i.id = util::new_id();
      i.org_id = org_id;
      i.category_id = cat.id;
      i.name = spec.name;
      i.name_ar = spec.name_ar;
      i.name_folded = menu::folded_names(i.name, i.name_ar);
      i.is_active = spec.active;
      // A provisional value taken from the first size. refresh_base_price recomputes it once all
      // sizes are stored.
      i.base_price = spec.sizes.front().second;
      m.create_item(i, std::nullopt);
      // Starts at 1 and rises by 0.5 after each size, giving S 1, M 1.5, L 2 and Regular 1, Large
      // 1.5.
      double factor = 1;
      std::int64_t sort = 0;
      for (const auto& [label, price] : spec.sizes) {
        // The sort follows the size's position in the spec, so S or Regular comes first on the
        // till.
        menu::size z{util::new_id(), i.id, label, price, sort++, true};
        m.insert_size(z);
        m.replace_lines(z.id, false, lines_for(spec.recipe, factor, by_name, z.id));
        factor += 0.5;
        // Adds a Heliopolis override of 500 above each hot coffee size's own price. For example,
        // Espresso S at 3500 becomes 4000 there.
        if (hot_coffee) m.put_override({{"branch", places.heliopolis, "all", "menu_item_size", z.id}, price + 500, {}});
        // Matches the English item name exactly. Each of the item's sizes gets its own Maadi
        // override with no price and a false flag, and those per-size overrides are how these two
        // items are hidden at Maadi.
        if (std::string(spec.name) == "Cold Brew" || std::string(spec.name) == "Konafa")
          m.put_override({{"branch", places.maadi, "all", "menu_item_size", z.id}, std::nullopt, false});
      }
      // Runs after the size loop so it sees every inserted size.
      m.refresh_base_price(i.id);
      if (hot_coffee) {
        std::vector<menu::attachment> offered;
        std::int64_t pos = 0;
        // Attaches all four groups to each hot coffee item, with positions 0 to 3 following the
        // group sort.
        for (const auto& g : coffee_groups) offered.push_back({g, pos++, std::nullopt});
        m.replace_attachments(i.id, offered);
      }
    }
  }
}

}  // namespace tavro::service::seed
