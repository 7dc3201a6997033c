/*
 * Builds a result tape in the format decode reads: each value appends its tag and payload, and
 * begin_list or begin_record reserves a count slot that the matching end call fills in. Calls must
 * nest, and inside a record each value follows its field call.
 */
#include "bind/writer.hpp"

#include <cstring>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

void writer::item() {
    // Records count their entries in field, so only a list counts its items here.
    if (!open_.empty() && !open_.back().is_record) ++open_.back().count;
}

void writer::null() {
    item();
    tag(kind::null);
}

void writer::boolean(bool b) {
    item();
    tag(b ? kind::boolean_true : kind::boolean_false);
}

void writer::number(double d) {
    item();
    char* at = grow(9);
    at[0] = static_cast<char>(kind::number);
    std::memcpy(at + 1, &d, 8);
}

void writer::text(std::string_view s) {
    item();
    const auto n = static_cast<std::uint32_t>(s.size());
    char* at = grow(5 + n);
    at[0] = static_cast<char>(kind::text);
    std::memcpy(at + 1, &n, 4);
    std::memcpy(at + 5, s.data(), n);
}

void writer::integer(std::int64_t i) {
    // Values beyond max_safe_integer in either direction are refused; amount converts without this
    // check.
    if (i > max_safe_integer || i < -max_safe_integer) throw refusal_error(messages::result_too_large());
    number(static_cast<double>(i));
}

void writer::amount(std::int64_t i) { number(static_cast<double>(i)); }

void writer::begin_list() {
    item();
    char* at = grow(5);
    at[0] = static_cast<char>(kind::list);
    // The four bytes after the tag hold the count, which end_list patches.
    open_.push_back({size_ - 4, 0, false});
}

void writer::begin_record() {
    item();
    char* at = grow(5);
    at[0] = static_cast<char>(kind::record);
    open_.push_back({size_ - 4, 0, true});
}

void writer::field(std::string_view name) {
    ++open_.back().count;
    const auto n = static_cast<std::uint32_t>(name.size());
    char* at = grow(4 + n);
    std::memcpy(at, &n, 4);
    std::memcpy(at + 4, name.data(), n);
}

void writer::end_list() {
    std::memcpy(buf_.data() + open_.back().count_at, &open_.back().count, 4);
    open_.pop_back();
}

void writer::end_record() { end_list(); }

}  // namespace tavro::core::bind
