/*
 * Prices one menu line: unit_price picks the item's price for the chosen size, price_options
 * prices the chosen options and optionals, and price_line joins the two, stopping at the first
 * error. Option pricing first keeps only the last pick of each swap family. It then charges a swap
 * the difference over the matching candidate of the recipe's base, and tracks which swap
 * categories already lost their base during the call. option_charge runs the same path for a
 * single option, and category_order sorts categories by display order and localized name.
 */
#include "tavro/core/prices.hpp"

#include <algorithm>
#include <numeric>

namespace tavro::core {

namespace {

// Linear search in which the first option with the id wins; null means the catalog lacks it.
const option_view* find_option(const catalog_view& catalog, std::string_view id) {
    for (const auto& o : catalog.options)
        if (o.id == id) return &o;
    return nullptr;
}

// The size whose recipe applies: the selection's, else the item's default, else "one_size".
std::string_view recipe_size(const item_view& item, const selection& sel) {
    if (sel.size_label) return *sel.size_label;
    if (item.default_recipe_size) return *item.default_recipe_size;
    return "one_size";
}

// Of several picks of one swap family only the last stays; returns whether any was dropped.
bool collapse_families(const catalog_view& catalog, const std::vector<pick>& picks, std::vector<const pick*>& kept) {
    kept.clear();
    if (picks.size() < 2) {
        for (const auto& p : picks) kept.push_back(&p);
        return false;
    }
    // A pick has no family when its option is unknown or not a swap, and such picks are never
    // dropped.
    std::vector<std::optional<std::string>> families;
    families.reserve(picks.size());
    for (const auto& p : picks) {
        const auto* o = find_option(catalog, p.id);
        auto t = o ? swap_target_of(*o) : std::nullopt;
        families.push_back(t ? std::optional<std::string>(std::move(t->family)) : std::nullopt);
    }
    bool dropped = false;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        bool later = false;
        if (families[i])
            for (std::size_t j = i + 1; j < picks.size() && !later; ++j) later = families[j] == families[i];
        if (later) dropped = true;
        else kept.push_back(&picks[i]);
    }
    return dropped;
}

// The price a swap is charged over: the base's candidate of the same swap category (or, without a category,
// of the same option kind), preferring one from the option's own modifier group.
const base_candidate* over_candidate(const item_view& item, std::string_view base, const option_view& option,
                                     const swap_target& target) {
    const base_candidates* entry = nullptr;
    for (const auto& b : item.bases)
        if (b.ingredient_id == base) {
            entry = &b;
            break;
        }
    if (!entry) return nullptr;
    // With a swap category the candidate must share that category; without one it must share the
    // option's kind.
    const auto matches = [&](const base_candidate& c) {
        if (target.category_id) return c.swap_category_id && *c.swap_category_id == *target.category_id;
        return c.kind == option.kind;
    };
    const base_candidate* first = nullptr;
    for (const auto& c : entry->candidates) {
        if (!matches(c)) continue;
        // A candidate from the option's own modifier group wins at once; otherwise the first match
        // in candidate order is used.
        if (option.group_id && c.group_id && *c.group_id == *option.group_id) return &c;
        if (!first) first = &c;
    }
    return first;
}

std::optional<money> priced_size(const size_view& s) { return s.price; }

}  // namespace

// The milk and coffee_bean slugs map to the same families as kind-based milk_type and coffee_type
// options, so both forms collapse together. Other slugs form one family per category id.
std::optional<swap_target> swap_target_of(const option_view& option) {
    if (option.effect && *option.effect == "swaps" && option.swap_category_id && option.swap_category_slug) {
        const auto& slug = *option.swap_category_slug;
        std::string family;
        if (slug == "milk") family = "milk_type";
        else if (slug == "coffee_bean") family = "coffee_type";
        else family = "category:" + *option.swap_category_id;
        return swap_target{slug, option.swap_category_id, std::move(family)};
    }
    if (option.kind == "milk_type") return swap_target{"milk", std::nullopt, "milk_type"};
    if (option.kind == "coffee_type") return swap_target{"coffee_bean", std::nullopt, "coffee_type"};
    return std::nullopt;
}

std::vector<ingredient_line> ingredient_list(const option_view& option, const std::optional<std::string>& size_label) {
    // Without a size, or when the option has no lines for that size, the plain list comes back
    // unsorted.
    if (!size_label) return option.ingredients;
    std::vector<ingredient_line> collected;
    for (const auto& s : option.sized)
        if (s.size_label == *size_label) collected.push_back({s.id, s.name, s.unit});
    if (collected.empty()) return option.ingredients;

    // Sized lines replace plain lines with the same id, lines without an id stay, and sized lines
    // with new ids are appended.
    std::vector<ingredient_line> list = option.ingredients;
    for (auto& line : list) {
        if (!line.id) continue;
        for (const auto& c : collected)
            if (c.id == line.id) {
                line = c;
                break;
            }
    }
    for (const auto& c : collected) {
        const bool present = std::any_of(list.begin(), list.end(), [&](const ingredient_line& l) { return l.id == c.id; });
        if (!present) list.push_back(c);
    }
    // Names then ids in byte order; a line without id before one with an id.
    std::stable_sort(list.begin(), list.end(), [](const ingredient_line& a, const ingredient_line& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.id < b.id;
    });
    return list;
}

// The item needs at least one active priced size, even when it has a branch price. Take sizes S at
// 20 and L at 30 with no size branch prices: no label gives the item's branch price or else 20,
// and label L gives 30.
std::variant<money, price_error> unit_price(const item_view& item, const std::optional<std::string>& size_label) {
    std::optional<money> from;
    for (const auto& s : item.sizes)
        if (s.is_active && s.price && (!from || *s.price < *from)) from = s.price;
    if (!from) return price_error{price_error_code::no_priced_size, {}};

    const money whole = item.branch_price.value_or(*from);
    if (!size_label) return whole;

    // Only the first size with the label is checked for a branch price, whether that size is
    // active or not.
    for (const auto& s : item.sizes)
        if (s.label == *size_label) {
            if (s.branch_price) return *s.branch_price;
            break;
        }
    for (const auto& s : item.sizes)
        if (s.is_active && s.label == *size_label) {
            if (auto p = priced_size(s)) return *p;
            break;
        }
    // A label with no active priced size falls back to the whole-item price instead of failing.
    return whole;
}

std::variant<priced_options, price_error> price_options(const catalog_view& catalog, const selection& sel) {
    priced_options result;
    std::vector<const pick*> picks;
    if (collapse_families(catalog, sel.options, picks)) result.notes.push_back({note_kind::collapsed_family, {}, {}});

    const auto& item = catalog.item;
    const auto size = recipe_size(item, sel);
    // The first base recipe line of the effective size in a swap category, if any.
    const auto base_line = [&](std::string_view slug) -> const recipe_line* {
        for (const auto& line : item.recipe)
            if (line.size_label == size && line.category && *line.category == slug) return &line;
        return nullptr;
    };
    // Once a swap takes a category's base, later swaps of that slug find no base and pay their
    // full price.
    std::vector<std::string> consumed;  // swap slugs whose base a swap already took in this call
    const auto is_consumed = [&](std::string_view slug) {
        return std::find(consumed.begin(), consumed.end(), slug) != consumed.end();
    };

    result.options.reserve(picks.size());
    for (const pick* p : picks) {
        const auto* option = find_option(catalog, p->id);
        if (!option) return price_error{price_error_code::unknown_option, p->id};

        priced_option priced;
        priced.id = option->id;
        priced.quantity = std::max<std::int64_t>(p->quantity, 1);
        priced.unit_price = option->price;

        auto target = swap_target_of(*option);
        if (!target) {
            // A non-swap option keeps its listed price.
            priced.has_ingredients = !ingredient_list(*option, sel.size_label).empty();
            result.options.push_back(std::move(priced));
            continue;
        }

        std::optional<std::string> base;
        // A base exists only while the slug is unclaimed and the recipe has a line in that
        // category at the effective size.
        if (!is_consumed(target->slug))
            if (const auto* line = base_line(target->slug)) base = line->ingredient_id;

        const auto ingredients = ingredient_list(*option, sel.size_label);
        std::optional<core::replacement> put_in;
        // The swap puts in the option's own line with the replaces id if the option lists one,
        // else the replaces record. Without a category or replaces, it puts in the option's first
        // ingredient line.
        if (target->category_id && option->replaces) {
            const auto& r = *option->replaces;
            auto it = std::find_if(ingredients.begin(), ingredients.end(),
                                   [&](const ingredient_line& l) { return l.id && *l.id == r.id; });
            if (it != ingredients.end()) put_in = core::replacement{it->id, it->name, it->unit};
            else put_in = core::replacement{r.id, r.name, r.unit};
        } else if (!ingredients.empty()) {
            const auto& l = ingredients.front();
            put_in = core::replacement{l.id, l.name, l.unit};
        }

        if (put_in && base && put_in->id && *put_in->id == *base) {
            // The option is the recipe's own base: no charge, and the base stays for a later swap.
            priced.is_swap = true;
            priced.is_base = true;
            priced.unit_price = money(0);
        } else if (put_in) {
            priced.is_swap = true;
            const base_candidate* over = base ? over_candidate(item, *base, *option, *target) : nullptr;
            if (over) {
                priced.over = over_price{over->option_id, over->name, over->price};
                // The charge is the difference and never below 0: 15 over a candidate at 10 costs
                // 5, and 8 over 10 costs 0.
                priced.unit_price = std::max(option->price - over->price, money(0));
            } else {
                priced.unit_price = std::max(option->price, money(0));
            }
            // The slug is claimed only when the recipe really has a base line for it, so a
            // category without a base never blocks later swaps.
            if (!is_consumed(target->slug) && base_line(target->slug)) consumed.push_back(target->slug);
        }
        // A swap with nothing to put in keeps its listed price and does not get is_swap set,
        // though its target and base are still recorded.
        priced.target = std::move(target);
        priced.base_ingredient = std::move(base);
        priced.replacement = std::move(put_in);
        result.options.push_back(std::move(priced));
    }

    // An unknown id, or a size-restricted optional under a different size or no size, becomes a
    // note instead of an error. A repeated id is added again.
    for (const auto& id : sel.optionals) {
        const optional_view* found = nullptr;
        for (const auto& o : item.optionals)
            if (o.id == id) {
                found = &o;
                break;
            }
        if (!found) {
            result.notes.push_back({note_kind::optional_not_found, id, {}});
        } else if (found->size_label && (!sel.size_label || *sel.size_label != *found->size_label)) {
            result.notes.push_back({note_kind::optional_size_mismatch, id, *found->size_label});
        } else {
            result.optionals.push_back({found->id, found->price});
        }
    }

    for (const auto& o : result.options) result.option_total += o.unit_price * o.quantity;
    for (const auto& o : result.optionals) result.optional_total += o.price;
    return result;
}

std::variant<priced_line, price_error> price_line(const catalog_view& catalog, const selection& sel) {
    auto unit = unit_price(catalog.item, sel.size_label);
    if (auto* e = std::get_if<price_error>(&unit)) return std::move(*e);
    auto priced = price_options(catalog, sel);
    if (auto* e = std::get_if<price_error>(&priced)) return std::move(*e);
    return priced_line{std::get<money>(unit), std::move(std::get<priced_options>(priced))};
}

// The option is priced as the only pick, so no family collapse or claimed base affects it. A swap
// is priced against the base of the given size, or of the item's default size.
std::optional<money> option_charge(const catalog_view& catalog, const std::optional<std::string>& size_label,
                                   std::string_view option_id) {
    selection sel;
    sel.size_label = size_label;
    sel.options.push_back({std::string(option_id), 1});
    auto priced = price_options(catalog, sel);
    // With one known pick exactly one option was pushed, so front() exists; an unknown id gives
    // none.
    if (auto* p = std::get_if<priced_options>(&priced)) return p->options.front().unit_price;
    return std::nullopt;
}

std::vector<std::size_t> category_order(const std::vector<category>& categories, std::string_view language) {
    // The primary subtag ends at the first '-' or '_', and with neither the whole tag is kept. For
    // ar-EG the keys tried are ar-EG, then ar, then en.
    const auto primary = language.substr(0, std::min(language.find('-'), language.find('_')));
    const std::string_view keys[] = {language, primary, "en"};

    std::vector<std::string_view> names;
    names.reserve(categories.size());
    for (const auto& c : categories) {
        std::string_view name = c.name;
        // The first non-empty translation in key order replaces c.name.
        if (c.name_translations) {
            bool found = false;
            for (const auto key : keys) {
                for (const auto& [tag, text] : *c.name_translations)
                    if (tag == key && !text.empty()) {
                        name = text;
                        found = true;
                        break;
                    }
                if (found) break;
            }
        }
        names.push_back(name);
    }

    std::vector<std::size_t> order(categories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A missing display order sorts as 0. Ties go to the localized name and then the id, both
    // compared in byte order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto oa = categories[a].display_order.value_or(0);
        const auto ob = categories[b].display_order.value_or(0);
        if (oa != ob) return oa < ob;
        if (names[a] != names[b]) return names[a] < names[b];
        return categories[a].id < categories[b].id;
    });
    return order;
}

}  // namespace tavro::core
