#include "tavro/core/till.hpp"

#include <algorithm>
#include <limits>

namespace tavro::core {
namespace {

constexpr std::string_view cash_method_fallback = "cash";
constexpr std::string_view lenient_note = "(no note)";

std::int32_t clamp_to_line(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

money clamp_to_line(money amount) {
    return money(clamp_to_line(amount.piastres()));
}

// Length of the white-space character at the start of `text` (0 when there is none). The set is JavaScript's
// WhiteSpace and LineTerminator: tab, LF, VT, FF, CR, space, NBSP, the Zs spaces, LS, PS and the BOM.
std::size_t leading_space(std::string_view text) {
    if (text.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 == 0x09 || b0 == 0x0A || b0 == 0x0B || b0 == 0x0C || b0 == 0x0D || b0 == 0x20) return 1;
    if (text.size() >= 2 && b0 == 0xC2 && static_cast<unsigned char>(text[1]) == 0xA0) return 2;  // U+00A0
    if (text.size() < 3) return 0;
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                                // U+1680
    if (b0 == 0xE2 && b1 == 0x80 && (b2 >= 0x80 && b2 <= 0x8A)) return 3;                // U+2000..U+200A
    if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;  // U+2028, 2029, 202F
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                                // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                                // U+3000
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return 3;                                // U+FEFF
    return 0;
}

// Length of the white-space character that ends `text` (0 when there is none).
std::size_t trailing_space(std::string_view text) {
    for (std::size_t width = 1; width <= 3 && width <= text.size(); ++width) {
        const std::string_view tail = text.substr(text.size() - width);
        if (leading_space(tail) == width) return width;
    }
    return 0;
}

std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string trimmed = trim_typed(*text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// Fills the status, amount and note of a line from what was entered for its method (none: not looked at).
std::optional<till_refusal> review(till_line& line, const till_input* input, bool lenient) {
    const std::string status = input ? trim_typed(input->status) : std::string{};
    if (input && status == "checked") {
        line.status = till_status::checked;
        line.declared_amount = std::nullopt;  // a match needs no amount, whatever was typed
        line.note = trimmed_or_none(input->note);
        return std::nullopt;
    }
    if (input && status == "disagreed") {
        if (input->declared_amount) {
            line.declared_amount = clamp_to_line(*input->declared_amount);
        } else if (lenient) {
            line.declared_amount = line.system_total;
        } else {
            return till_refusal{till_refusal_code::amount_required, line.method};
        }
        line.note = trimmed_or_none(input->note);
        if (!line.note) {
            if (!lenient) return till_refusal{till_refusal_code::note_required, line.method};
            line.note = std::string{lenient_note};
        }
        line.status = till_status::disagreed;
        return std::nullopt;
    }
    if (input && !lenient) return till_refusal{till_refusal_code::unknown_status, line.method};
    line.status = till_status::unreviewed;
    line.declared_amount = std::nullopt;
    line.note = std::nullopt;
    return std::nullopt;
}

}  // namespace

const char* to_string(till_status status) noexcept {
    switch (status) {
        case till_status::checked:
            return "checked";
        case till_status::disagreed:
            return "disagreed";
        case till_status::unreviewed:
            return "unreviewed";
    }
    return "unreviewed";
}

const char* wire_code(till_refusal_code code) noexcept {
    switch (code) {
        case till_refusal_code::amount_required:
            return "RECONCILIATION_AMOUNT_REQUIRED";
        case till_refusal_code::note_required:
            return "RECONCILIATION_NOTE_REQUIRED";
        case till_refusal_code::unknown_status:
            return nullptr;
    }
    return nullptr;
}

std::string trim_typed(std::string_view text) {
    while (const std::size_t width = leading_space(text)) text.remove_prefix(width);
    while (const std::size_t width = trailing_space(text)) text.remove_suffix(width);
    return std::string{text};
}

till_plan till_plan_lines(const std::vector<till_total>& totals, money counted_cash, money expected_cash,
                          const std::optional<std::string>& cash_note, const std::vector<till_input>& inputs,
                          bool lenient) {
    std::vector<till_line> lines;

    // The drawer: one line, whatever the number of cash totals, since one count covers the whole drawer and
    // the expected cash already includes every cash payment. A difference here is recorded, never refused.
    const auto cash_total =
        std::find_if(totals.begin(), totals.end(), [](const till_total& t) { return t.is_cash; });
    till_line cash;
    cash.method = cash_total != totals.end() ? cash_total->method : std::string{cash_method_fallback};
    cash.payment_method_id = cash_total != totals.end() ? cash_total->payment_method_id : std::nullopt;
    cash.is_cash = true;
    cash.system_total = clamp_to_line(expected_cash);
    cash.order_count = cash_total != totals.end() ? clamp_to_line(cash_total->order_count) : 0;
    cash.status = counted_cash == expected_cash ? till_status::checked : till_status::disagreed;
    cash.declared_amount = clamp_to_line(counted_cash);
    cash.note = trimmed_or_none(cash_note);
    const std::string cash_method = cash.method;
    lines.push_back(std::move(cash));

    std::vector<std::string> input_methods;
    input_methods.reserve(inputs.size());
    for (const till_input& input : inputs) input_methods.push_back(trim_typed(input.method));

    const auto first_input_for = [&](std::string_view method) -> const till_input* {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (input_methods[i] == method) return &inputs[i];
        return nullptr;
    };

    for (const till_total& total : totals) {
        if (total.is_cash) continue;
        till_line& line = lines.emplace_back();
        line.method = total.method;
        line.payment_method_id = total.payment_method_id;
        line.system_total = clamp_to_line(total.system_total);
        line.order_count = clamp_to_line(total.order_count);
        if (auto refusal = review(line, first_input_for(total.method), lenient)) return *std::move(refusal);
    }

    // Methods the person checked that the system took nothing by, once each, in the order they were entered.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& method = input_methods[i];
        if (method.empty() || method == cash_method) continue;
        const bool seen =
            std::any_of(lines.begin(), lines.end(), [&](const till_line& l) { return l.method == method; });
        if (seen) continue;
        till_line& line = lines.emplace_back();
        line.method = method;
        if (auto refusal = review(line, &inputs[i], lenient)) return *std::move(refusal);
    }
    return lines;
}

}  // namespace tavro::core
