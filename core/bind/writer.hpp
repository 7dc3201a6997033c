#pragma once
// The one writer of results: builds the result tape that every way out (WebAssembly, CLI) renders.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bind/value.hpp"
#include "tavro/core/money.hpp"

namespace tavro::core::bind {

class writer {
public:
    void null();
    void boolean(bool b);
    void number(double d);
    void text(std::string_view s);
    // An integer inside a record or list result: beyond 2^53 - 1 in magnitude the call is refused, since a
    // JavaScript number could not carry it exactly.
    void integer(std::int64_t i);
    void money(tavro::core::money m) { integer(m.piastres()); }
    // A whole result that is a single amount: converted to a number without that test.
    void amount(std::int64_t i);

    void begin_list();
    void end_list();
    void begin_record();
    void field(std::string_view name);
    void end_record();

    // Helpers for optional fields: none becomes null.
    void text_or_null(const std::optional<std::string>& s) {
        if (s) text(*s); else null();
    }
    void money_or_null(const std::optional<tavro::core::money>& m) {
        if (m) money(*m); else null();
    }

    [[nodiscard]] std::string_view tape() const { return {buf_.data(), size_}; }
    void clear() {
        size_ = 0;
        open_.clear();
    }

private:
    struct open_container {
        std::size_t count_at;
        std::uint32_t count;
        bool is_record;
    };
    void item();  // counts a value written directly into an open list
    // Room for n more bytes; returns where they go. The tape is a plain byte buffer that keeps its capacity
    // from call to call: a result is a few hundred small appends, and std::string's append and push_back
    // cost several times a bounds check and a memcpy in WebAssembly.
    char* grow(std::size_t n) {
        if (size_ + n > buf_.size()) buf_.resize(std::max(buf_.size() * 2, size_ + n));
        char* at = buf_.data() + size_;
        size_ += n;
        return at;
    }
    void tag(kind k) { *grow(1) = static_cast<char>(k); }

    std::vector<char> buf_ = std::vector<char>(4096);
    std::size_t size_ = 0;
    std::vector<open_container> open_;
};

}  // namespace tavro::core::bind
