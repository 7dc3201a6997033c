// What a loyalty member card shows, worked out the same way on every device.
#pragma once

#include <cstdint>
#include <optional>

namespace tavro::core {

struct loyalty_card_view {
    std::int32_t rewards_ready = 0;          // rewards the balance pays for now
    std::int32_t progress_to_next = 0;       // the balance left over after those rewards
    std::int32_t points_to_next_reward = 0;  // still missing for the next reward; never negative
    bool can_redeem = false;                 // at least one reward is ready

    friend bool operator==(const loyalty_card_view&, const loyalty_card_view&) = default;
};

// balance: points (or visits) held; threshold: what one reward costs. A threshold of 0 or less never pays.
[[nodiscard]] loyalty_card_view loyalty_card(std::int32_t balance, std::int32_t threshold);

// Largest card that is drawn as stamps; larger cards (and empty ones) are shown as a progress bar.
inline constexpr std::int32_t max_stamp_card = 12;

// How many stamps to show filled on a card of `card_size` stamps, or none when the card is not drawable
// (1..12).
[[nodiscard]] std::optional<std::int32_t> loyalty_stamps(std::int32_t earned, std::int32_t card_size);

}  // namespace tavro::core
