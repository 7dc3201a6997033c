#include "tavro/core/loyalty.hpp"

#include <algorithm>

namespace tavro::core {

loyalty_card_view loyalty_card(std::int32_t balance, std::int32_t threshold) {
    loyalty_card_view card;
    if (balance > 0 && threshold > 0) {
        card.rewards_ready = balance / threshold;
        card.progress_to_next = balance - threshold * card.rewards_ready;
    } else {
        card.progress_to_next = std::max(balance, 0);
    }
    // Worked out wide: a negative threshold minus a large progress would leave the 32-bit range. The answer
    // itself always fits, since it is positive only when the threshold is and progress is 0 or more.
    const std::int64_t missing = std::int64_t{threshold} - std::int64_t{card.progress_to_next};
    card.points_to_next_reward = static_cast<std::int32_t>(std::max<std::int64_t>(missing, 0));
    card.can_redeem = card.rewards_ready > 0;
    return card;
}

std::optional<std::int32_t> loyalty_stamps(std::int32_t earned, std::int32_t card_size) {
    if (card_size < 1 || card_size > max_stamp_card) return std::nullopt;
    return std::clamp(earned, 0, card_size);
}

}  // namespace tavro::core
