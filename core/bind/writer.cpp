#include "bind/writer.hpp"

#include <cstring>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

void writer::item() {
    if (!open_.empty() && !open_.back().is_record) ++open_.back().count;
}

void writer::u32(std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    buf_.append(b, 4);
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
    tag(kind::number);
    char b[8];
    std::memcpy(b, &d, 8);
    buf_.append(b, 8);
}

void writer::text(std::string_view s) {
    item();
    tag(kind::text);
    u32(static_cast<std::uint32_t>(s.size()));
    buf_.append(s);
}

void writer::integer(std::int64_t i) {
    if (i > max_safe_integer || i < -max_safe_integer) throw refusal_error(messages::result_too_large());
    number(static_cast<double>(i));
}

void writer::amount(std::int64_t i) { number(static_cast<double>(i)); }

void writer::begin_list() {
    item();
    tag(kind::list);
    open_.push_back({buf_.size(), 0, false});
    u32(0);
}

void writer::begin_record() {
    item();
    tag(kind::record);
    open_.push_back({buf_.size(), 0, true});
    u32(0);
}

void writer::field(std::string_view name) {
    ++open_.back().count;
    u32(static_cast<std::uint32_t>(name.size()));
    buf_.append(name);
}

void writer::end_list() {
    std::memcpy(buf_.data() + open_.back().count_at, &open_.back().count, 4);
    open_.pop_back();
}

void writer::end_record() { end_list(); }

}  // namespace tavro::core::bind
