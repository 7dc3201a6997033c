/*
 * Decodes a caller's tape into a flat preorder node array and reads items back from it. decode
 * makes one pass with an explicit stack of open containers. When a value completes, each container
 * it finished is closed and given its span, which the iterator uses to step from sibling to
 * sibling. Truncated input, unknown tags, impossible counts and leftover bytes all throw
 * refusal_error.
 */
#include "bind/value.hpp"

#include <cstring>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

namespace {

// Shared target of every default value_ref, so an absent result is still a readable node of type
// absent.
const node absent_node{};

}  // namespace

value_ref::value_ref() : n_(&absent_node) {}

value_ref value_ref::at(std::uint32_t i) const {
    // Anything but a list, or an index past its count, yields absent. Nested subtrees are skipped
    // by span: in [[1,2],3] the nodes are list, list, 1, 2, 3, so at(1) starts at index 1 and
    // steps 3 ahead to reach the 3.
    if (n_->type != kind::list || i >= n_->count) return value_ref();
    auto it = begin();
    for (std::uint32_t k = 0; k < i; ++k) ++it;
    return *it;
}

void document::decode(std::string_view tape) {
    // One pass over the tape with an explicit stack of open containers: no recursion, and each node is written
    // once where it lands.
    struct open_container {
        std::uint32_t index;
        std::uint32_t remaining;
        bool is_record;
    };
    open_container stack[max_depth + 1];
    // -1 means nothing is open; the loop ends once the root value completes.
    int depth = -1;
    std::uint32_t count = 0;
    const char* p = tape.data();
    const char* const end = p + tape.size();

    const auto malformed = [] { throw refusal_error(messages::malformed_tape()); };
    const auto u32 = [&] {
        if (end - p < 4) malformed();
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    };
    const auto bytes = [&](std::uint32_t n) {
        if (static_cast<std::size_t>(end - p) < n) malformed();
        std::string_view s(p, n);
        p += n;
        return s;
    };

    do {
        std::string_view key;
        if (depth >= 0 && stack[depth].is_record) key = bytes(u32());
        if (p == end) malformed();
        const auto tag = static_cast<kind>(static_cast<std::uint8_t>(*p++));

        // count restarts at zero, so a reused document overwrites its earlier nodes; the reference
        // below is taken after any resize.
        if (count == nodes_.size()) nodes_.resize(nodes_.empty() ? 64 : nodes_.size() * 2);
        node& n = nodes_[count];
        const std::uint32_t index = count++;
        n.type = tag;
        n.count = 0;
        n.span = 1;
        n.key = key;
        n.repeats = false;

        bool opened = false;
        switch (tag) {
            case kind::absent:
            case kind::null:
            case kind::boolean_false:
            case kind::boolean_true:
            case kind::bigint_out_of_range:
            case kind::other:
                break;
            case kind::number:
                if (end - p < 8) malformed();
                std::memcpy(&n.number, p, 8);
                p += 8;
                break;
            case kind::held:
                n.integer = u32();
                break;
            case kind::bigint:
                if (end - p < 8) malformed();
                std::memcpy(&n.integer, p, 8);
                p += 8;
                break;
            case kind::text:
                n.text = bytes(u32());
                break;
            case kind::list:
            case kind::record:
            case kind::record_with_repeats: {
                const bool is_record = tag != kind::list;
                n.type = is_record ? kind::record : kind::list;
                n.repeats = tag == kind::record_with_repeats;
                const auto items = u32();
                // Every item takes at least one byte, every field at least five: larger counts are malformed.
                if (items > static_cast<std::size_t>(end - p) / (is_record ? 5 : 1)) malformed();
                n.count = items;
                // An empty container opens nothing and is closed like a scalar, keeping span 1.
                if (items > 0) {
                    if (depth + 1 >= max_depth) throw refusal_error(messages::too_deep());
                    stack[++depth] = {index, items, is_record};
                    opened = true;
                }
                break;
            }
            default:
                malformed();
        }
        if (opened) continue;
        // This value is complete: close every container whose last item it was.
        while (depth >= 0) {
            auto& top = stack[depth];
            if (--top.remaining > 0) break;
            // For a list of two scalars at index 0, count is 3 once both are read, so its span is
            // 3.
            nodes_[top.index].span = count - top.index;
            --depth;
        }
    } while (depth >= 0);

    // Bytes left after the root value are refused.
    if (p != end) malformed();
}

}  // namespace tavro::core::bind
