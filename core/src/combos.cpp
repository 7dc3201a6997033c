/*
 * Quotes a combo order. combo_quote first checks every pick against the combo's slots and choices
 * and each slot's count limits. It then prices each pick in a fixed order: included size, served
 * size, any upgrade surcharge, and options. Finally it splits the combo price across the picks in
 * proportion to included price times quantity, and builds per-part and whole-order totals. Rule
 * breaks come back as a combo_refusal, while arithmetic overflow, tracked by one checked_arith
 * through the whole quote, comes back as amount out of range.
 */
#include "tavro/core/combos.hpp"

#include <algorithm>
#include <numeric>

#include "checked_arith.hpp"

namespace tavro::core {

namespace {

__extension__ using u128 = unsigned __int128;

const slot_view* find_slot(const combo_view& combo, std::string_view id, std::size_t* position) {
    for (std::size_t i = 0; i < combo.slots.size(); ++i) {
        // The first slot with a matching id wins; position is written only on a hit and must not
        // be null.
        if (combo.slots[i].id == id) {
            *position = i;
            return &combo.slots[i];
        }
    }
    return nullptr;
}

combo_refusal refuse(combo_refusal_code code, std::string slot_id) {
    combo_refusal r;
    r.code = code;
    r.slot_id = std::move(slot_id);
    return r;
}

combo_refusal price_refusal(const pick_in& pick, price_error error) {
    combo_refusal r;
    // A price refusal names the menu item and its price error, not a slot.
    r.code = combo_refusal_code::price;
    r.menu_item_id = pick.view.item.id;
    r.error = std::move(error);
    return r;
}

// The size a combo includes when its choice names none: the cheapest active, priced size (its branch price
// when it has one); the first of equal prices.
std::optional<std::string> cheapest_size(const item_view& item) {
    const size_view* best = nullptr;
    money best_price;
    for (const auto& size : item.sizes) {
        if (!size.is_active || (!size.branch_price && !size.price)) continue;
        const money effective = size.branch_price ? *size.branch_price : *size.price;
        // Only a strictly lower price replaces the best, so the first of equal prices stays; when
        // nothing qualifies the result is none, which combo_quote turns into a no_priced_size
        // refusal.
        if (best == nullptr || effective < best_price) {
            best = &size;
            best_price = effective;
        }
    }
    if (best == nullptr) return std::nullopt;
    return best->label;
}

// Everything the pricing works out for one pick before the combo price is shared.
struct priced_pick {
    std::size_t index = 0;
    const slot_view* slot = nullptr;
    // Index into combo.slots, used to order picks whose slots share a sort value.
    std::size_t slot_position = 0;
    const choice_view* choice = nullptr;
    std::string included_size;
    std::string served_size;
    money included_price;
    money served_price;
    // The choice's surcharge plus any size upgrade, for one unit of the pick.
    money surcharge_unit;
    priced_options options;
    // Option total plus optional total for one unit of the pick.
    money extras_unit;
};

}  // namespace

std::string_view to_text(combo_refusal_code code) noexcept {
    switch (code) {
        case combo_refusal_code::unknown_slot: return "unknown_slot";
        case combo_refusal_code::bad_quantity: return "bad_quantity";
        case combo_refusal_code::not_allowed: return "not_allowed";
        case combo_refusal_code::too_few: return "too_few";
        case combo_refusal_code::too_many: return "too_many";
        case combo_refusal_code::price: return "price";
    }
    // Reached only for a value outside the enumerators.
    return "price";
}

const choice_view* combo_choice_for(const slot_view& slot, std::string_view item_id,
                                    const std::optional<std::string>& category_id) noexcept {
    // An item listed by name keeps its own choice (and surcharge) even when a category choice admits it too.
    for (const auto& choice : slot.choices) {
        if (choice.menu_item_id && *choice.menu_item_id == item_id) return &choice;
    }
    // A category choice is considered only when the pick has a category, and only among choices
    // that name no item.
    if (category_id) {
        for (const auto& choice : slot.choices) {
            if (!choice.menu_item_id && choice.category_id && *choice.category_id == *category_id) return &choice;
        }
    }
    return nullptr;
}

outcome<money> combo_choice_extra(const menu_choice& choice, const std::optional<std::string>& size_label) {
    // Without a size label the bare surcharge applies; a label that matches no listed size also
    // yields just the surcharge, and only the first matching size adds its extra.
    if (!size_label) return choice.surcharge;
    detail::checked_arith a;
    money total = choice.surcharge;
    for (const auto& size : choice.sizes) {
        if (size.label == *size_label) {
            total = a.add(total, size.extra);
            break;
        }
    }
    if (a.overflowed()) return detail::amount_out_of_range();
    return total;
}

outcome<money> combo_extras(std::span<const pick_shape> picks) {
    detail::checked_arith a;
    money total;
    // Each pick adds (surcharge + extras) × its quantity, the same sum combo_quote adds to its
    // unit total.
    for (const auto& p : picks) total = a.add(total, a.mul(a.add(p.surcharge_unit, p.extras_unit), p.quantity));
    if (a.overflowed()) return detail::amount_out_of_range();
    return total;
}

outcome<std::vector<money>> share_amount(money amount, std::span<const std::int64_t> weights) {
    // A negative amount is shared as 0, negative weights count as 0, and all-zero weights become
    // equal weights of 1; an empty span yields an empty list without dividing.
    const auto total = static_cast<u128>(std::max<std::int64_t>(amount.piastres(), 0));
    std::vector<std::uint64_t> w(weights.size());
    std::transform(weights.begin(), weights.end(), w.begin(),
                   [](std::int64_t x) { return static_cast<std::uint64_t>(std::max<std::int64_t>(x, 0)); });
    if (std::all_of(w.begin(), w.end(), [](std::uint64_t x) { return x == 0; })) std::fill(w.begin(), w.end(), 1);

    // The sum must stay within 63 bits so that 2 × T × C + W fits 128 bits unsigned.
    std::uint64_t sum = 0;
    for (const auto x : w) {
        if (__builtin_add_overflow(sum, x, &sum) || sum > static_cast<std::uint64_t>(INT64_MAX)) {
            return detail::amount_out_of_range();
        }
    }

    // Each cumulative share is T × C ÷ W rounded half up, so the shares telescope to exactly T and rounding
    // never accumulates along the list.
    std::vector<money> shares;
    shares.reserve(w.size());
    const u128 two_w = u128{sum} * 2;
    u128 running = 0;
    u128 before = 0;
    for (const auto x : w) {
        running += x;
        // Trace for 100 over weights 1, 1, 1: sum 3, so cumulative values are ⌊203 ÷ 6⌋ = 33, ⌊403
        // ÷ 6⌋ = 67 and ⌊603 ÷ 6⌋ = 100, giving shares 33, 34 and 33. With running = sum the value
        // is ⌊T + ½⌋ = T.
        const u128 cumulative = (2 * total * running + sum) / two_w;
        // Cumulative values never decrease, so each difference is zero or more.
        shares.emplace_back(static_cast<std::int64_t>(cumulative - before));
        before = cumulative;
    }
    return shares;
}

outcome<std::variant<combo_quote_result, combo_refusal>> combo_quote(const combo_view& combo,
                                                                      std::span<const pick_in> picks,
                                                                      std::int64_t quantity) {
    using result = std::variant<combo_quote_result, combo_refusal>;
    // A quantity below 1 quotes one combo.
    const std::int64_t combos = std::max<std::int64_t>(quantity, 1);
    detail::checked_arith a;

    // Structure first: every pick must name a slot, a positive quantity and an admitted item.
    std::vector<priced_pick> work(picks.size());
    // The first failing pick ends the quote, checked in order: slot, quantity, then admitted
    // choice.
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const auto& pick = picks[i];
        auto& w = work[i];
        w.index = i;
        w.slot = find_slot(combo, pick.slot_id, &w.slot_position);
        if (w.slot == nullptr) return result(refuse(combo_refusal_code::unknown_slot, pick.slot_id));
        if (pick.quantity <= 0) return result(refuse(combo_refusal_code::bad_quantity, pick.slot_id));
        w.choice = combo_choice_for(*w.slot, pick.view.item.id, pick.category_id);
        if (w.choice == nullptr) {
            auto r = refuse(combo_refusal_code::not_allowed, pick.slot_id);
            r.menu_item_id = pick.view.item.id;
            return result(std::move(r));
        }
    }
    // Quantities are summed per slot, so a slot with no picks has 0 and is refused when its
    // minimum is above 0.
    for (const auto& slot : combo.slots) {
        std::int64_t got = 0;
        for (const auto& pick : picks) {
            if (pick.slot_id == slot.id) got = a.add(got, pick.quantity);
        }
        if (a.overflowed()) return detail::amount_out_of_range();
        if (got < slot.min || got > slot.max) {
            auto r = refuse(got < slot.min ? combo_refusal_code::too_few : combo_refusal_code::too_many, slot.id);
            r.min = slot.min;
            r.max = slot.max;
            r.got = got;
            return result(std::move(r));
        }
    }

    // Pricing order: the slot's sort, then the slot's place in the combo, then the pick's place in the list.
    std::vector<std::size_t> order(picks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // This order is also the order of the weights handed to share_amount, so it decides which
    // pick's share takes a rounding remainder.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const auto& wx = work[x];
        const auto& wy = work[y];
        if (wx.slot->sort != wy.slot->sort) return wx.slot->sort < wy.slot->sort;
        return wx.slot_position < wy.slot_position;
    });

    for (const std::size_t i : order) {
        const auto& pick = picks[i];
        auto& w = work[i];
        const auto& item = pick.view.item;

        // The choice's named included size wins; otherwise the item's cheapest priced size is
        // used.
        auto included = w.choice->included_size_label ? w.choice->included_size_label : cheapest_size(item);
        if (!included) return result(price_refusal(pick, price_error{price_error_code::no_priced_size, {}}));
        w.included_size = *included;
        auto included_price = unit_price(item, included);
        if (auto* e = std::get_if<price_error>(&included_price)) return result(price_refusal(pick, *e));
        w.included_price = std::get<money>(included_price);

        // With no size selected the pick is served at its included size and no upgrade applies.
        w.served_size = pick.sel.size_label ? *pick.sel.size_label : w.included_size;
        auto served_price = unit_price(item, w.served_size);
        if (auto* e = std::get_if<price_error>(&served_price)) return result(price_refusal(pick, *e));
        w.served_price = std::get<money>(served_price);

        money upgrade;
        // A surcharge listed for the served size wins even when it is below the price gap;
        // otherwise the gap is charged, never below 0, so a smaller size costs nothing extra. For
        // example, included 300 and an unlisted served 450 give an upgrade of 150.
        if (w.served_size != w.included_size) {
            const auto listed = std::find_if(w.choice->size_surcharges.begin(), w.choice->size_surcharges.end(),
                                             [&](const core::size_surcharge& s) { return s.size_label == w.served_size; });
            if (listed != w.choice->size_surcharges.end()) {
                upgrade = listed->surcharge;
            } else {
                upgrade = std::max(a.sub(w.served_price, w.included_price), money(0));
            }
        }
        w.surcharge_unit = a.add(w.choice->surcharge, upgrade);

        auto options = price_options(pick.view, pick.sel);
        if (auto* e = std::get_if<price_error>(&options)) return result(price_refusal(pick, *e));
        w.options = std::move(std::get<priced_options>(options));
        w.extras_unit = a.add(w.options.option_total, w.options.optional_total);
    }

    std::vector<std::int64_t> weights;
    weights.reserve(order.size());
    // Weights use the included price, not the served one, so an upgrade does not draw a bigger
    // share of the combo price.
    for (const std::size_t i : order) weights.push_back(a.mul(work[i].included_price.piastres(), picks[i].quantity));
    if (a.overflowed()) return detail::amount_out_of_range();
    auto shares = share_amount(combo.price, weights);
    // A failed split comes back as the outer refusal, not as a combo_refusal.
    if (auto* r = std::get_if<refusal>(&shares)) return *r;
    const auto& share_units = std::get<std::vector<money>>(shares);

    combo_quote_result quote;
    quote.price = combo.price;
    quote.quantity = combos;
    // The unit total starts at the combo price and gains each pick's (surcharge + extras) × pick
    // quantity below.
    quote.unit_total = combo.price;
    quote.parts.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        auto& w = work[i];
        const std::int64_t pick_quantity = picks[i].quantity;
        part_quote part;
        part.pick_index = i;
        part.slot_id = w.slot->id;
        part.menu_item_id = picks[i].view.item.id;
        part.size_label = w.served_size;
        part.included_size_label = w.included_size;
        part.pick_quantity = pick_quantity;
        // The part's quantity covers every combo ordered: pick quantity times combos.
        part.quantity = a.mul(pick_quantity, combos);
        part.unit_price = w.served_price;
        // Shares are indexed by k because the weights were built in pricing order; pick_index maps
        // the part back to the caller's list.
        part.share_unit = share_units[k];
        part.surcharge_unit = w.surcharge_unit;
        // The combo price share scales with the number of combos, while surcharges and extras
        // scale with the part's full quantity.
        part.combo_share = a.mul(part.share_unit, combos);
        part.combo_surcharge = a.mul(part.surcharge_unit, part.quantity);
        part.line_total = a.add(part.combo_share, part.combo_surcharge);
        part.extras_unit = w.extras_unit;
        part.addons_total = a.mul(part.extras_unit, part.quantity);
        part.options = std::move(w.options);

        quote.unit_total = a.add(quote.unit_total, a.mul(a.add(part.surcharge_unit, part.extras_unit), pick_quantity));
        // The list unit is what the picks would cost at their served prices with extras, per
        // combo.
        quote.list_unit = a.add(quote.list_unit, a.mul(a.add(part.unit_price, part.extras_unit), pick_quantity));
        quote.parts.push_back(std::move(part));
    }
    // The saving can be negative when surcharges and extras outweigh the served prices.
    quote.saving_unit = a.sub(quote.list_unit, quote.unit_total);
    // One check covers every step since the checker was created, including sums and upgrades in
    // the pricing loop.
    if (a.overflowed()) return detail::amount_out_of_range();
    return result(std::move(quote));
}

}  // namespace tavro::core
