#pragma once
// The table of the core's operations, filled by each module's `<module>_ops.cpp`, and the one dispatcher every
// way in goes through.
//
// A module registers its operations with a namespace-scope registrar:
//
//     const tavro::core::bind::op_registrar registered{{
//         {"unit_price", &unit_price_op},
//     }};
//
// The ops files are compiled as an object library, so the registrars are linked even though nothing refers to
// them by name.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bind/held.hpp"
#include "bind/value.hpp"
#include "bind/writer.hpp"

namespace tavro::core::bind {

// The call's arguments, first to last; an argument past the end reads as absent. An argument that refers to a
// held value (see held.hpp) reads as that value.
class args {
public:
    explicit args(value_ref list) : list_(list) {}
    [[nodiscard]] value_ref operator[](std::uint32_t i) const {
        const auto v = list_.at(i);
        return v.type() == kind::held ? resolve_held(v)->root() : v;
    }
    [[nodiscard]] std::uint32_t size() const { return list_.size(); }

    // Walks the arguments in order without rescanning: next() returns the following one.
    class cursor {
    public:
        explicit cursor(const args& a) : it_(a.list_.begin()), end_(a.list_.end()) {}
        value_ref next() {
            held_ = nullptr;
            if (it_ == end_) return value_ref();
            auto v = *it_;
            ++it_;
            if (v.type() != kind::held) return v;
            held_ = resolve_held(v);
            return held_->root();
        }
        // The held value the last argument referred to, if it did.
        [[nodiscard]] held_value* held() const { return held_; }

    private:
        value_ref::iterator it_;
        value_ref::iterator end_;
        held_value* held_ = nullptr;
    };
    [[nodiscard]] cursor walk() const { return cursor(*this); }

private:
    value_ref list_;
};

using op_fn = void (*)(const args& in, writer& out);

class schema;
// Appends nothing; returns the operation's description ({"args": [...], "result": <type>}), naming the types it
// uses in `s`.
using describe_fn = std::string (*)(schema& s, std::span<const std::string_view> arg_names);

struct op_info {
    std::string_view name;
    op_fn fn;
    describe_fn describe = nullptr;
    std::vector<std::string_view> arg_names = {};
};

class op_registrar {
public:
    op_registrar(std::initializer_list<op_info> ops);
};

// Every registered operation, sorted by name; stable once static initialisation is over.
[[nodiscard]] std::span<const op_info> all_ops();
[[nodiscard]] const op_info* find_op(std::string_view name);

// Runs one operation over an argument list. On success `out` holds the result and none is returned; on a raised
// refusal the refusal's message is returned.
// The boundary as JSON: {"operations": [{"name", "args", "result"}...], "inputs": {<Type>: ...},
// "outputs": {<Type>: ...}} (see typed.hpp for the type expressions).
[[nodiscard]] std::string describe();

[[nodiscard]] std::optional<std::string> call(const op_info& op, value_ref arg_list, writer& out);

}  // namespace tavro::core::bind
