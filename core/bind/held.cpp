/*
 * Keeps decoded values in one process-wide table keyed by 32-bit ids. hold decodes a tape into a
 * held_value and files it under a fresh id, resolve_held turns an argument's integer back into
 * that value, and release drops it. The table is a function-local static that every caller shares.
 */
#include "bind/held.hpp"

#include <unordered_map>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

namespace {

struct held_table {
    std::unordered_map<std::uint32_t, std::unique_ptr<held_value>> values;
    std::uint32_t next = 1;
};

held_table& table() {
    static held_table t;
    return t;
}

}  // namespace

held_value::held_value(std::string tape) : tape_(std::move(tape)) { doc_.decode(tape_); }

std::uint32_t hold(std::string_view tape) {
    auto value = std::make_unique<held_value>(std::string(tape));
    auto& t = table();
    // Ids stay below 2^31: the WebAssembly glue returns them as signed 32-bit numbers.
    while (t.next == 0 || t.next > 0x7fffffffU || t.values.contains(t.next)) t.next = t.next > 0x7fffffffU ? 1 : t.next + 1;
    // Ids above 2^31 - 1 wrap back to 1, and 0 and any id still held are skipped. For example,
    // with next at 0x80000000 the loop moves it to 1, and if 1 is held, to 2.
    const auto id = t.next++;
    t.values.emplace(id, std::move(value));
    return id;
}

void release(std::uint32_t id) { table().values.erase(id); }

held_value* resolve_held(value_ref v) {
    auto& t = table();
    const auto it = t.values.find(static_cast<std::uint32_t>(v.integer()));
    // A released or never-issued id is refused here instead of yielding a null pointer.
    if (it == t.values.end()) throw refusal_error(messages::held_released());
    return it->second.get();
}

std::size_t held_count() { return table().values.size(); }

}  // namespace tavro::core::bind
