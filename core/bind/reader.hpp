#pragma once
// The one reader of call arguments: turns decoded values into typed C++ values under the calling convention.
//
//  - texts accept only strings; booleans only true or false;
//  - whole numbers accept a number that is whole and within the stated range (64-bit amounts: magnitude at most
//    2^53 - 1), or a big integer within it; a record's integer field also takes any big integer within the signed
//    64-bit range;
//  - record fields are matched by exact name, undefined fields are ignored, a field given twice is refused;
//    "optional" fields may be absent or null, "defaulted" fields take their default only when absent;
//  - a tagged record is an object with exactly one key, the variant's name.
// Failures raise refusal_error: "expected a whole number in range" for whole-number arguments, and a structured
// refusal naming the record type and the cause for records and lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bind/refusal_error.hpp"
#include "bind/value.hpp"
#include "tavro/core/money.hpp"

namespace tavro::core::bind {

enum class int_range : std::uint8_t { safe64, u32, i32 };

// ---- plain arguments ---------------------------------------------------------------------------

[[nodiscard]] std::string read_text(value_ref v);
[[nodiscard]] std::optional<std::string> read_optional_text(value_ref v);
[[nodiscard]] std::int64_t read_whole(value_ref v, int_range range);
// Any number, non-finite ones included; a big integer counts as its value.
[[nodiscard]] double read_number(value_ref v);
[[nodiscard]] std::optional<double> read_optional_number(value_ref v);

// The whole number a value holds, or none when it is not one within the range. `wide_bigint` admits every
// big integer of the signed 64-bit range (record fields), not only those within 2^53 - 1.
[[nodiscard]] std::optional<std::int64_t> whole_number(value_ref v, int_range range, bool wide_bigint);

// ---- records -----------------------------------------------------------------------------------

class record_reader {
public:
    record_reader(value_ref v, std::string_view type);

    // The field's value, absent when the record does not hold it; refused when it is given twice.
    [[nodiscard]] value_ref find(std::string_view name) const;
    [[nodiscard]] bool has(std::string_view name) const { return !find(name).is_absent(); }

    [[nodiscard]] std::string text(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> optional_text(std::string_view name) const;
    [[nodiscard]] std::string text_or(std::string_view name, std::string_view fallback) const;

    [[nodiscard]] bool boolean_or(std::string_view name, bool fallback) const;
    [[nodiscard]] std::optional<bool> optional_boolean(std::string_view name) const;

    [[nodiscard]] std::int64_t integer(std::string_view name, int_range range = int_range::safe64) const;
    [[nodiscard]] std::optional<std::int64_t> optional_integer(std::string_view name,
                                                               int_range range = int_range::safe64) const;
    [[nodiscard]] std::int64_t integer_or(std::string_view name, std::int64_t fallback,
                                          int_range range = int_range::safe64) const;

    [[nodiscard]] tavro::core::money money(std::string_view name) const;
    [[nodiscard]] std::optional<tavro::core::money> optional_money(std::string_view name) const;

    [[nodiscard]] double number(std::string_view name) const;
    [[nodiscard]] std::optional<double> optional_number(std::string_view name) const;
    [[nodiscard]] double number_or(std::string_view name, double fallback) const;

    // A list field with default empty; `read_item` turns each item (a value_ref) into the element.
    template <class F>
    [[nodiscard]] auto list(std::string_view name, F read_item) const {
        using T = std::invoke_result_t<F, value_ref>;
        std::vector<T> out;
        const auto v = find(name);
        if (v.is_absent()) return out;
        expect_list(name, v);
        out.reserve(v.size());
        for (auto item : v) out.push_back(read_item(item));
        return out;
    }
    // A list field that may be absent or null.
    template <class F>
    [[nodiscard]] auto optional_list(std::string_view name, F read_item) const {
        using T = std::invoke_result_t<F, value_ref>;
        std::optional<std::vector<T>> out;
        const auto v = find(name);
        if (v.is_absent_or_null()) return out;
        expect_list(name, v);
        out.emplace();
        out->reserve(v.size());
        for (auto item : v) out->push_back(read_item(item));
        return out;
    }
    [[nodiscard]] std::vector<std::string> text_list(std::string_view name) const;
    [[nodiscard]] std::optional<std::vector<std::string>> optional_text_list(std::string_view name) const;

    // A required nested record.
    template <class F>
    [[nodiscard]] auto record(std::string_view name, F read) const {
        const auto v = find(name);
        if (v.is_absent()) throw refusal_error(messages::missing_field(type_, name));
        return read(v);
    }
    template <class F>
    [[nodiscard]] auto optional_record(std::string_view name, F read) const {
        using T = std::invoke_result_t<F, value_ref>;
        const auto v = find(name);
        if (v.is_absent_or_null()) return std::optional<T>();
        return std::optional<T>(read(v));
    }

    // A map from text to text given as a plain object, or none when absent or null. Entries keep their order.
    [[nodiscard]] std::optional<std::vector<std::pair<std::string, std::string>>> optional_text_map(
        std::string_view name) const;

    [[nodiscard]] std::string_view type() const { return type_; }

private:
    void expect_list(std::string_view name, value_ref v) const;
    [[nodiscard]] value_ref required(std::string_view name) const;
    [[noreturn]] void wrong(std::string_view name, std::string_view what) const;

    value_ref v_;
    std::string_view type_;
    // Fields are usually read in the order the caller wrote them: the search starts after the last field found.
    mutable value_ref::iterator cursor_;
};

// ---- lists and tagged records ------------------------------------------------------------------

// A list argument whose items are each read by `read_item`; `type` names it in the refusal ("Category").
template <class F>
[[nodiscard]] auto read_list(value_ref v, std::string_view type, F read_item) {
    using T = std::invoke_result_t<F, value_ref>;
    if (v.type() != kind::list) throw refusal_error(messages::list_expected(type));
    std::vector<T> out;
    out.reserve(v.size());
    for (auto item : v) out.push_back(read_item(item));
    return out;
}

struct tagged_value {
    std::string_view variant;
    value_ref body;
};
// An object with exactly one key: the variant's name and its record.
[[nodiscard]] tagged_value read_tagged(value_ref v, std::string_view type);
[[noreturn]] void refuse_variant(std::string_view type, std::string_view variant);

}  // namespace tavro::core::bind
