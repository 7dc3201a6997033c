#pragma once
// Values a caller hands over once and refers to afterwards.
//
// A screen prices many lines against one item's catalogue, or costs many recipes against one branch's rules:
// sending those again on every call would make carrying them dominate the call. The caller holds such a value
// (its tape is decoded once and kept) and passes the returned id in its place (a `kind::held` argument). Reading
// a held argument gives exactly the value it was made from, so every operation answers as if it had been sent
// again; a typed operation also keeps the record it read from it, so the second call reads nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bind/value.hpp"

namespace tavro::core::bind {

class held_value {
public:
    explicit held_value(std::string tape);
    held_value(const held_value&) = delete;
    held_value& operator=(const held_value&) = delete;

    [[nodiscard]] value_ref root() const { return doc_.root(); }

    // The record read from this value as a T: read once by `read` (which may raise; nothing is kept then),
    // shared afterwards.
    template <class T, class F>
    std::shared_ptr<const T> typed(F read) {
        const void* key = &typeid(T);
        for (const auto& [k, p] : typed_)
            if (k == key) return std::static_pointer_cast<const T>(p);
        auto p = std::make_shared<const T>(read());
        typed_.emplace_back(key, p);
        return p;
    }

private:
    std::string tape_;
    document doc_;
    std::vector<std::pair<const void*, std::shared_ptr<const void>>> typed_;
};

// Decodes and keeps a value; returns its id (never 0). Raises refusal_error on a malformed tape.
std::uint32_t hold(std::string_view tape);
// Forgets a held value; an unknown id is ignored.
void release(std::uint32_t id);
// The held value an argument refers to; raises refusal_error when it has been released.
held_value* resolve_held(value_ref v);
// How many values are held (for tests).
std::size_t held_count();

}  // namespace tavro::core::bind
