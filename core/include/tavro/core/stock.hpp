// Stock keeping rules shared by the dashboard and the service: replenishment suggestions,
// receiving checks, the stock-transfer state machine and count variance flags.
//
// Every rule compares quantities as whole thousandths of a unit ("milli" values), so that a
// comparison never depends on how a double happens to round.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace tavro::core {

// One ingredient at one branch, supplied by a warehouse. All quantities are in the ingredient's unit.
struct replenish_input {
    double on_hand = 0;
    double par_min = 0;
    std::optional<double> par_max;
    double in_transit = 0;
    double open_inbound = 0;
    double warehouse_on_hand = 0;
    double warehouse_drafted_out = 0;
};

// Quantities in thousandths; every field is 0 or more.
struct replenish_suggestion {
    std::int64_t need_milli = 0;
    std::int64_t available_milli = 0;
    std::int64_t suggested_milli = 0;

    [[nodiscard]] double need() const { return static_cast<double>(need_milli) / 1000.0; }
    [[nodiscard]] double available() const { return static_cast<double>(available_milli) / 1000.0; }
    [[nodiscard]] double suggested() const { return static_cast<double>(suggested_milli) / 1000.0; }

    friend bool operator==(const replenish_suggestion&, const replenish_suggestion&) = default;
};

// round(q × 1000) on doubles, halves away from zero, held at the 64-bit limits (NaN counts as 0).
[[nodiscard]] std::int64_t float_milli(double quantity) noexcept;

[[nodiscard]] replenish_suggestion replenish_suggest(const replenish_input& input) noexcept;

enum class arrival : std::uint8_t { exact, short_, over };
enum class receive_refusal : std::uint8_t { negative, over_needs_note };

struct line_check {
    core::arrival arrival = arrival::exact;
    std::int64_t difference_milli = 0;  // received − expected; saturated at the 64-bit limits

    [[nodiscard]] double difference() const { return static_cast<double>(difference_milli) / 1000.0; }

    friend bool operator==(const line_check&, const line_check&) = default;
};

[[nodiscard]] std::string_view to_text(arrival a) noexcept;
[[nodiscard]] std::string_view to_text(receive_refusal r) noexcept;

[[nodiscard]] std::variant<line_check, receive_refusal> check_receive_line(
    double expected, double received, std::optional<std::string_view> note) noexcept;

enum class transfer_status : std::uint8_t { requested, draft, dispatched, received, cancelled };
enum class transfer_action : std::uint8_t { edit, accept, decline, dispatch, receive, cancel };
enum class transfer_side : std::uint8_t { source, destination };

[[nodiscard]] std::optional<transfer_status> parse_transfer_status(std::string_view text) noexcept;
[[nodiscard]] std::optional<transfer_action> parse_transfer_action(std::string_view text) noexcept;
[[nodiscard]] std::string_view to_text(transfer_status s) noexcept;
[[nodiscard]] std::string_view to_text(transfer_action a) noexcept;
[[nodiscard]] std::string_view to_text(transfer_side s) noexcept;

struct transfer_step_result {
    transfer_side side = transfer_side::source;
    std::string_view cap;  // permission key, a static text
    transfer_status next = transfer_status::requested;

    friend bool operator==(const transfer_step_result&, const transfer_step_result&) = default;
};

// The step that `action` takes from `status`, or none when the action is not allowed there.
[[nodiscard]] std::optional<transfer_step_result> transfer_step(transfer_status status,
                                                                transfer_action action) noexcept;

// Whether a counted quantity differs from the book quantity by at least `threshold_pct` per cent
// of the book quantity (boundary included). Quantities are read with decimal rounding to thousandths.
[[nodiscard]] bool is_variance_flagged(double book, double counted, double threshold_pct) noexcept;

}  // namespace tavro::core
