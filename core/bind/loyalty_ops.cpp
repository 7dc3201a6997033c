// Loyalty cards at the boundary: balances, thresholds and stamp counts are signed 32-bit whole numbers.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/loyalty.hpp"

namespace tavro::core::bind {
namespace {

std::int32_t read_i32(value_ref v) {
    return static_cast<std::int32_t>(read_whole(v, int_range::i32));
}

void loyalty_card_op(const args& in, writer& out) {
    auto arg = in.walk();
    const std::int32_t balance = read_i32(arg.next());
    const std::int32_t threshold = read_i32(arg.next());
    const loyalty_card_view card = loyalty_card(balance, threshold);
    out.begin_record();
    out.field("rewards_ready");
    out.integer(card.rewards_ready);
    out.field("progress_to_next");
    out.integer(card.progress_to_next);
    out.field("points_to_next_reward");
    out.integer(card.points_to_next_reward);
    out.field("can_redeem");
    out.boolean(card.can_redeem);
    out.end_record();
}

void loyalty_stamps_op(const args& in, writer& out) {
    auto arg = in.walk();
    const std::int32_t earned = read_i32(arg.next());
    const std::int32_t card_size = read_i32(arg.next());
    if (const auto filled = loyalty_stamps(earned, card_size)) {
        out.integer(*filled);
    } else {
        out.null();
    }
}

const op_registrar registered{{
    {"loyalty_card", &loyalty_card_op},
    {"loyalty_stamps", &loyalty_stamps_op},
}};

}  // namespace
}  // namespace tavro::core::bind
