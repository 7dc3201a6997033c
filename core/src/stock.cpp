#include "tavro/core/stock.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tavro/core/units.hpp"

namespace tavro::core {

namespace {

__extension__ using i128 = __int128;

constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();

std::int64_t clamp_to_i64(i128 v) {
    if (v > i64_max) return i64_max;
    if (v < i64_min) return i64_min;
    return static_cast<std::int64_t>(v);
}

// Unicode White_Space, the set trimmed around a note.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Whether the text holds anything but white space. Bytes that are not valid UTF-8 count as content.
bool has_content(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t len = 0;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else {
            return true;  // four-byte sequences hold no white space; anything else is not text we trim
        }
        if (i + len > text.size()) return true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) return true;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!is_white_space(c)) return true;
        i += len;
    }
    return false;
}

struct step_row {
    transfer_status status;
    transfer_action action;
    transfer_step_result step;
};

constexpr std::string_view cap_create = "inventory.transfers.create";
constexpr std::string_view cap_edit = "inventory.transfers.edit";
constexpr std::string_view cap_delete = "inventory.transfers.delete";

using st = transfer_status;
using ac = transfer_action;
using sd = transfer_side;

// A request is raised by the destination, which may change or withdraw it while it waits; the source
// accepts it (into a draft it then prepares) or declines it. A draft belongs to the source until it is
// dispatched; once dispatched only the destination receives it and only the source cancels it.
constexpr std::array<step_row, 9> steps{{
    {st::requested, ac::edit, {sd::destination, cap_create, st::requested}},
    {st::requested, ac::accept, {sd::source, cap_create, st::draft}},
    {st::requested, ac::decline, {sd::source, cap_create, st::cancelled}},
    {st::requested, ac::cancel, {sd::destination, cap_create, st::cancelled}},
    {st::draft, ac::edit, {sd::source, cap_create, st::draft}},
    {st::draft, ac::dispatch, {sd::source, cap_create, st::dispatched}},
    {st::draft, ac::cancel, {sd::source, cap_create, st::cancelled}},
    {st::dispatched, ac::receive, {sd::destination, cap_edit, st::received}},
    {st::dispatched, ac::cancel, {sd::source, cap_delete, st::cancelled}},
}};

constexpr std::array<std::string_view, 5> status_texts{"requested", "draft", "dispatched", "received", "cancelled"};
constexpr std::array<std::string_view, 6> action_texts{"edit", "accept", "decline", "dispatch", "receive", "cancel"};

}  // namespace

std::int64_t float_milli(double quantity) noexcept {
    const double r = std::round(quantity * 1000.0);
    if (std::isnan(r)) return 0;
    // 2^63 is exactly representable; anything at or above it is held at the limit.
    if (r >= 9223372036854775808.0) return i64_max;
    if (r < -9223372036854775808.0) return i64_min;
    return static_cast<std::int64_t>(r);
}

replenish_suggestion replenish_suggest(const replenish_input& input) noexcept {
    const std::int64_t on_hand = float_milli(input.on_hand);
    const std::int64_t par_min = float_milli(input.par_min);
    const std::int64_t in_transit = float_milli(input.in_transit);
    const std::int64_t open_inbound = float_milli(input.open_inbound);
    const std::int64_t wh_on_hand = float_milli(input.warehouse_on_hand);
    const std::int64_t wh_drafted = float_milli(input.warehouse_drafted_out);

    // Milli values may sit at the 64-bit limits, so the sums and differences are formed in 128 bits and
    // only the results are held to the range (they are never negative).
    replenish_suggestion out;
    if (par_min > 0 && on_hand <= par_min) {
        std::int64_t target = par_min;
        if (input.par_max) target = std::max(par_min, float_milli(*input.par_max));
        const i128 covered = i128{on_hand} + in_transit + open_inbound;
        out.need_milli = clamp_to_i64(std::max<i128>(i128{target} - covered, 0));
    }
    out.available_milli = clamp_to_i64(std::max<i128>(i128{wh_on_hand} - wh_drafted, 0));
    out.suggested_milli = std::min(out.need_milli, out.available_milli);
    return out;
}

std::string_view to_text(arrival a) noexcept {
    switch (a) {
        case arrival::exact: return "exact";
        case arrival::short_: return "short";
        case arrival::over: return "over";
    }
    return "exact";
}

std::string_view to_text(receive_refusal r) noexcept {
    return r == receive_refusal::negative ? "negative" : "over_needs_note";
}

std::variant<line_check, receive_refusal> check_receive_line(double expected, double received,
                                                             std::optional<std::string_view> note) noexcept {
    const std::int64_t e = float_milli(expected);
    const std::int64_t r = float_milli(received);
    if (r < 0) return receive_refusal::negative;
    const std::int64_t difference = clamp_to_i64(i128{r} - e);
    if (r == e) return line_check{arrival::exact, 0};
    if (r < e) return line_check{arrival::short_, difference};
    if (!note || !has_content(*note)) return receive_refusal::over_needs_note;
    return line_check{arrival::over, difference};
}

std::optional<transfer_status> parse_transfer_status(std::string_view text) noexcept {
    for (std::size_t i = 0; i < status_texts.size(); ++i) {
        if (status_texts[i] == text) return static_cast<transfer_status>(i);
    }
    return std::nullopt;
}

std::optional<transfer_action> parse_transfer_action(std::string_view text) noexcept {
    for (std::size_t i = 0; i < action_texts.size(); ++i) {
        if (action_texts[i] == text) return static_cast<transfer_action>(i);
    }
    return std::nullopt;
}

std::string_view to_text(transfer_status s) noexcept { return status_texts.at(static_cast<std::size_t>(s)); }
std::string_view to_text(transfer_action a) noexcept { return action_texts.at(static_cast<std::size_t>(a)); }
std::string_view to_text(transfer_side s) noexcept {
    return s == transfer_side::source ? "source" : "destination";
}

std::optional<transfer_step_result> transfer_step(transfer_status status, transfer_action action) noexcept {
    for (const auto& row : steps) {
        if (row.status == status && row.action == action) return row.step;
    }
    return std::nullopt;
}

bool is_variance_flagged(double book, double counted, double threshold_pct) noexcept {
    // Decimal rounding, so 0.1 − 0.09 is exactly a tenth of 0.1; what is not finite counts as 0.
    const std::int64_t b = quantity_milli(book);
    const std::int64_t c = quantity_milli(counted);
    const std::int64_t t = quantity_milli(threshold_pct);
    if (b == 0) return c != 0;
    // |c − b| < 2^64 and |b| ≤ 2^63, so both sides fit 128 bits exactly.
    const i128 diff = i128{c} - b;
    const i128 gap = diff < 0 ? -diff : diff;
    const i128 base = b < 0 ? -i128{b} : i128{b};
    return gap * 100000 >= base * t;
}

}  // namespace tavro::core
