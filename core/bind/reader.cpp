/*
 * Turns decoded tape values into C++ values for the operations, refusing the wrong kind or range
 * with a refusal_error whose text comes from the messages functions here. Free functions read a
 * single argument. record_reader reads named fields from one record and keeps a cursor, so fields
 * requested in stored order are found in one pass each. whole_number is the integer test
 * underneath every integer reader, and read_tagged splits a one-field record into a variant name
 * and a body.
 */
#include "bind/reader.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace tavro::core::bind {

namespace messages {
// Every record-level message has the form "invalid <type>: <cause>". For example,
// missing_field("LateTier", "kind") gives "invalid LateTier: missing field 'kind'".
std::string structured(std::string_view record_type, std::string_view cause) {
    std::string s = "invalid ";
    s += record_type;
    s += ": ";
    s += cause;
    return s;
}
std::string missing_field(std::string_view record_type, std::string_view field) {
    return structured(record_type, "missing field '" + std::string(field) + "'");
}
std::string field_expects(std::string_view record_type, std::string_view field, std::string_view what) {
    return structured(record_type, "field '" + std::string(field) + "' expects " + std::string(what));
}
std::string field_twice(std::string_view record_type, std::string_view field) {
    return structured(record_type, "field '" + std::string(field) + "' given twice");
}
std::string not_a_record(std::string_view record_type) { return structured(record_type, "expected a record"); }
std::string list_expected(std::string_view record_type) {
    return structured(record_type, "expected a list");
}
std::string unknown_variant(std::string_view record_type, std::string_view variant) {
    return structured(record_type, "unknown variant '" + std::string(variant) + "'");
}
std::string variant_shape(std::string_view record_type) {
    return structured(record_type, "expected a record with exactly one key naming the variant");
}
std::string expected_argument(std::string_view what) { return "expected " + std::string(what); }
std::string result_too_large() { return "result integer beyond 2^53 - 1 in magnitude"; }
std::string malformed_tape() { return "malformed argument encoding"; }
std::string too_deep() { return "arguments nested too deeply"; }
std::string held_released() { return "a held value was used after it was released"; }
std::string malformed_request(std::string_view why) { return "malformed request: " + std::string(why); }
std::string unknown_operation(std::string_view name) { return "unknown operation '" + std::string(name) + "'"; }
}  // namespace messages

namespace {

// 2^53 - 1 is the largest magnitude up to which every integer is exactly representable as a
// double.
constexpr double max_safe_double = 9007199254740991.0;

// safe64 accepts every int64; its 2^53 limits are applied in whole_number instead.
bool in_range(std::int64_t i, int_range range) {
    switch (range) {
        case int_range::safe64:
            return true;
        case int_range::u32:
            // For example, 4294967295 passes and 4294967296 or -1 fails.
            return i >= 0 && i <= std::numeric_limits<std::uint32_t>::max();
        case int_range::i32:
            return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

}  // namespace

// Doubles are always held to ±(2^53 - 1) and must have no fraction. wide_bigint decides whether a
// bigint may use the full int64 range. For example, 3.0 gives 3, while 3.5 and 1e16 give nothing,
// and a bigint of 2^60 passes only with wide_bigint set.
std::optional<std::int64_t> whole_number(value_ref v, int_range range, bool wide_bigint) {
    std::int64_t i = 0;
    if (v.type() == kind::number) {
        const double d = v.number();
        // NaN fails both comparisons; infinities fail the magnitude test.
        if (!(d >= -max_safe_double && d <= max_safe_double) || std::trunc(d) != d) return std::nullopt;
        // The value is whole and within ±(2^53 - 1), so the conversion is exact.
        i = static_cast<std::int64_t>(d);
    } else if (v.type() == kind::bigint) {
        i = v.integer();
        // Without wide_bigint, bigints are held to ±max_safe_integer.
        if (!wide_bigint && (i > max_safe_integer || i < -max_safe_integer)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The range test comes last, so a text, a fraction and an out-of-range value all give the same
    // empty result.
    if (!in_range(i, range)) return std::nullopt;
    return i;
}

std::string read_text(value_ref v) {
    if (v.type() != kind::text) throw refusal_error(messages::expected_argument("a text"));
    return std::string(v.text());
}

std::optional<std::string> read_optional_text(value_ref v) {
    // Absent and null both read as no text; any other non-text kind is refused.
    if (v.is_absent_or_null()) return std::nullopt;
    if (v.type() != kind::text) throw refusal_error(messages::expected_argument("a text or null"));
    return std::string(v.text());
}

std::int64_t read_whole(value_ref v, int_range range) {
    // Free arguments are strict with bigints (wide_bigint false), whereas record_reader's integer
    // readers pass true.
    if (auto i = whole_number(v, range, false)) return *i;
    throw refusal_error(std::string(messages::whole_number));
}

double read_number(value_ref v) {
    if (v.type() == kind::number) return v.number();
    // A bigint is widened to the nearest double.
    if (v.type() == kind::bigint) return static_cast<double>(v.integer());
    throw refusal_error(messages::expected_argument("a number"));
}

std::optional<double> read_optional_number(value_ref v) {
    if (v.is_absent_or_null()) return std::nullopt;
    if (v.type() == kind::number) return v.number();
    if (v.type() == kind::bigint) return static_cast<double>(v.integer());
    throw refusal_error(messages::expected_argument("a number or null"));
}

// ---- record_reader -----------------------------------------------------------------------------

record_reader::record_reader(value_ref v, std::string_view type) : v_(v), type_(type), cursor_(v.begin()) {
    // Only kind::record is accepted, and the refusal names the record type the caller expects.
    if (v.type() != kind::record) throw refusal_error(messages::not_a_record(type));
}

// When the record is tagged with repeats, every field is scanned and a second match for the
// requested name is refused. Otherwise the search wraps around from the cursor, which ends just
// past each hit. For example, with fields a, b and c read as b, c, a: b is found one step from the
// start, c right at the cursor, and a after wrapping to the front.
value_ref record_reader::find(std::string_view name) const {
    if (v_.has_repeated_keys()) {
        value_ref found;
        bool seen = false;
        for (auto f : v_) {
            if (f.key() != name) continue;
            // Only the requested name is checked for repeats; repeated keys nobody asks for go
            // unnoticed.
            if (seen) throw refusal_error(messages::field_twice(type_, name));
            found = f;
            seen = true;
        }
        // On a miss, found stays default-constructed, the same value the distinct-key path
        // returns.
        return found;
    }
    // Keys are distinct: search from the cursor to the end, then from the start to the cursor.
    // Field names are short: a plain loop beats a call to memcmp.
    const auto same = [&](std::string_view key) {
        if (key.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (key[i] != name[i]) return false;
        return true;
    };
    const auto end = v_.end();
    for (auto it = cursor_; it != end; ++it)
        if (same((*it).key())) {
            // Moving the cursor past the hit makes the next lookup start at the following field.
            // This is the state a const record_reader changes.
            cursor_ = it;
            ++cursor_;
            return *it;
        }
    // The second half of the wrap covers only the fields before the cursor, so no field is
    // compared twice.
    for (auto it = v_.begin(); it != cursor_; ++it)
        if (same((*it).key())) {
            cursor_ = it;
            ++cursor_;
            return *it;
        }
    // An undefined value is the same as a missing field.
    return value_ref();
}

value_ref record_reader::required(std::string_view name) const {
    const auto v = find(name);
    // Only absence fails here; a null gets through and is refused by the typed reader that
    // follows.
    if (v.is_absent()) throw refusal_error(messages::missing_field(type_, name));
    return v;
}

// Always throws, so the typed readers may end on a call to wrong without a return.
void record_reader::wrong(std::string_view name, std::string_view what) const {
    throw refusal_error(messages::field_expects(type_, name, what));
}

void record_reader::expect_list(std::string_view name, value_ref v) const {
    if (v.type() != kind::list) wrong(name, "a list");
}

std::string record_reader::text(std::string_view name) const {
    const auto v = required(name);
    if (v.type() != kind::text) wrong(name, "a text");
    return std::string(v.text());
}

std::optional<std::string> record_reader::optional_text(std::string_view name) const {
    const auto v = find(name);
    if (v.is_absent_or_null()) return std::nullopt;
    if (v.type() != kind::text) wrong(name, "a text");
    return std::string(v.text());
}

// Only an absent field takes the fallback. An explicit null is refused as not a text, unlike
// optional_text, which treats null as none.
std::string record_reader::text_or(std::string_view name, std::string_view fallback) const {
    const auto v = find(name);
    if (v.is_absent()) return std::string(fallback);
    if (v.type() != kind::text) wrong(name, "a text");
    return std::string(v.text());
}

bool record_reader::boolean_or(std::string_view name, bool fallback) const {
    const auto v = find(name);
    // Only absence takes the fallback here too; null or any other non-boolean is refused.
    if (v.is_absent()) return fallback;
    if (v.type() == kind::boolean_true) return true;
    if (v.type() == kind::boolean_false) return false;
    wrong(name, "true or false");
}

std::optional<bool> record_reader::optional_boolean(std::string_view name) const {
    const auto v = find(name);
    if (v.is_absent_or_null()) return std::nullopt;
    if (v.type() == kind::boolean_true) return true;
    if (v.type() == kind::boolean_false) return false;
    wrong(name, "true or false");
}

std::int64_t record_reader::integer(std::string_view name, int_range range) const {
    const auto v = required(name);
    // Record fields accept bigints across the whole int64 range before the range narrows them. For
    // example, with i32, 2147483648 is refused.
    if (auto i = whole_number(v, range, true)) return *i;
    wrong(name, "a whole number in range");
}

std::optional<std::int64_t> record_reader::optional_integer(std::string_view name, int_range range) const {
    const auto v = find(name);
    if (v.is_absent_or_null()) return std::nullopt;
    if (auto i = whole_number(v, range, true)) return *i;
    wrong(name, "a whole number in range");
}

std::int64_t record_reader::integer_or(std::string_view name, std::int64_t fallback, int_range range) const {
    const auto v = find(name);
    // An explicit null is refused rather than replaced by the fallback.
    if (v.is_absent()) return fallback;
    if (auto i = whole_number(v, range, true)) return *i;
    wrong(name, "a whole number in range");
}

// A money field is read with integer's default range and wrapped unscaled.
money record_reader::money(std::string_view name) const { return tavro::core::money(integer(name)); }

std::optional<money> record_reader::optional_money(std::string_view name) const {
    if (auto i = optional_integer(name)) return tavro::core::money(*i);
    return std::nullopt;
}

double record_reader::number(std::string_view name) const {
    const auto v = required(name);
    if (v.type() == kind::number) return v.number();
    // A bigint is widened to the nearest double, as in read_number.
    if (v.type() == kind::bigint) return static_cast<double>(v.integer());
    wrong(name, "a number");
}

std::optional<double> record_reader::optional_number(std::string_view name) const {
    const auto v = find(name);
    if (v.is_absent_or_null()) return std::nullopt;
    if (v.type() == kind::number) return v.number();
    if (v.type() == kind::bigint) return static_cast<double>(v.integer());
    wrong(name, "a number");
}

double record_reader::number_or(std::string_view name, double fallback) const {
    const auto v = find(name);
    // An explicit null is refused here; only absence takes the fallback.
    if (v.is_absent()) return fallback;
    if (v.type() == kind::number) return v.number();
    if (v.type() == kind::bigint) return static_cast<double>(v.integer());
    wrong(name, "a number");
}

// A missing field reads as an empty list. A null is refused as not a list, and a single non-text
// element refuses the whole field.
std::vector<std::string> record_reader::text_list(std::string_view name) const {
    std::vector<std::string> out;
    const auto v = find(name);
    if (v.is_absent()) return out;
    expect_list(name, v);
    out.reserve(v.size());
    for (auto item : v) {
        if (item.type() != kind::text) wrong(name, "a list of texts");
        out.emplace_back(item.text());
    }
    return out;
}

std::optional<std::vector<std::string>> record_reader::optional_text_list(std::string_view name) const {
    // find runs twice. With distinct keys the second search in text_list still finds the field,
    // because the search wraps past the cursor the first call moved.
    if (find(name).is_absent_or_null()) return std::nullopt;
    return text_list(name);
}

std::optional<std::vector<std::pair<std::string, std::string>>> record_reader::optional_text_map(
    std::string_view name) const {
    const auto v = find(name);
    if (v.is_absent_or_null()) return std::nullopt;
    // An absent or null field gives nothing; any other kind than a record is refused.
    if (v.type() != kind::record) wrong(name, "a record of texts");
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(v.size());
    for (auto entry : v) {
        if (entry.type() == kind::absent) continue;  // an undefined entry is no entry
        if (entry.type() != kind::text) wrong(name, "a record of texts");
        // Duplicates are looked for only in records tagged with repeats, by a linear scan of the
        // entries kept so far. For example, {"en":"a","en":"b"} is refused, while an absent entry
        // is skipped before the check.
        if (v.has_repeated_keys())
            for (const auto& [k, _] : out)
                if (k == entry.key()) throw refusal_error(messages::structured(type_, "key '" + std::string(k) + "' of field '" + std::string(name) + "' given twice"));
        out.emplace_back(entry.key(), entry.text());
    }
    return out;
}

// ---- tagged records ----------------------------------------------------------------------------

tagged_value read_tagged(value_ref v, std::string_view type) {
    // The record must have exactly one field. Its key is the variant and its value the body, so
    // {"daily": 1200} gives the variant "daily" with a body of 1200.
    if (v.type() != kind::record || v.size() != 1) throw refusal_error(messages::variant_shape(type));
    const auto body = *v.begin();
    return {body.key(), body};
}

// A shared refusal for variant names a reader does not recognise.
void refuse_variant(std::string_view type, std::string_view variant) {
    throw refusal_error(messages::unknown_variant(type, variant));
}

}  // namespace tavro::core::bind
