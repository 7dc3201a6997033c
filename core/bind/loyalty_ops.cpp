// Loyalty cards at the boundary: balances, thresholds and stamp counts are signed 32-bit whole numbers.

#include "bind/typed.hpp"
#include "tavro/core/loyalty.hpp"

namespace tavro::core {
TAVRO_RECORD(loyalty_card_view, "LoyaltyCard", (rewards_ready, progress_to_next, points_to_next_reward, can_redeem))
}  // namespace tavro::core

namespace tavro::core::bind {
namespace {

const op_registrar registered{{
    op<&loyalty_card>("loyalty_card", {"balance", "threshold"}),
    op<&loyalty_stamps>("loyalty_stamps", {"earned", "card_size"}),
}};

}  // namespace
}  // namespace tavro::core::bind
