// Till close reconciliation: the system's totals per payment method and what the person closing the till
// entered become the reconciliation lines the close records, or a refusal that points at one method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavro/core/money.hpp"

namespace tavro::core {

// What the system recorded for one payment method during the till.
struct till_total {
    std::string method;  // "cash", a card or wallet key
    std::optional<std::string> payment_method_id;
    bool is_cash = false;
    money system_total;
    std::int64_t order_count = 0;
};

// What the person closing the till entered for one method.
struct till_input {
    std::string method;  // compared after trimming
    std::string status;  // "checked" or "disagreed", compared after trimming
    std::optional<money> declared_amount;
    std::optional<std::string> note;
};

enum class till_status : std::uint8_t { checked, disagreed, unreviewed };

[[nodiscard]] const char* to_string(till_status status) noexcept;

// One reconciliation line. Amounts and counts on a line stay within 32 bits, like the close record that keeps
// them: wider figures are clamped to that range.
struct till_line {
    std::string method;
    std::optional<std::string> payment_method_id;
    bool is_cash = false;
    money system_total;
    std::int32_t order_count = 0;
    till_status status = till_status::unreviewed;
    std::optional<money> declared_amount;
    std::optional<std::string> note;

    friend bool operator==(const till_line&, const till_line&) = default;
};

enum class till_refusal_code : std::uint8_t {
    amount_required,  // "RECONCILIATION_AMOUNT_REQUIRED": a disagreement without the amount seen
    note_required,    // "RECONCILIATION_NOTE_REQUIRED": a disagreement without a note
    unknown_status,   // a status that is neither "checked" nor "disagreed" (no code on the wire)
};

// The wire code of a refusal, or none for an unknown status.
[[nodiscard]] const char* wire_code(till_refusal_code code) noexcept;

struct till_refusal {
    till_refusal_code code;
    std::string method;

    friend bool operator==(const till_refusal&, const till_refusal&) = default;
};

using till_plan = std::variant<std::vector<till_line>, till_refusal>;

// Counted and expected cash are within 32 bits (the boundary refuses anything wider; here they are clamped).
// Lenient fills in missing explanations ("(no note)", the system total as the amount, unknown statuses as
// unreviewed) instead of refusing. The cash line always comes first and is never refused: the drawer is
// counted once, against the expected cash, however many cash totals the system recorded.
[[nodiscard]] till_plan till_plan_lines(const std::vector<till_total>& totals, money counted_cash,
                                        money expected_cash, const std::optional<std::string>& cash_note,
                                        const std::vector<till_input>& inputs, bool lenient);

// Trims the white space a person can type around a word (the set JavaScript's String.prototype.trim removes,
// so the dialog and the core agree on what an empty note is). Exposed for the tests and the boundary.
[[nodiscard]] std::string trim_typed(std::string_view text);

}  // namespace tavro::core
