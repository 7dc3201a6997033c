#include "bind/value.hpp"

#include <cstring>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

namespace {

const node absent_node{};

class tape_decoder {
public:
    tape_decoder(std::string_view tape, std::vector<node>& out) : tape_(tape), out_(out) {}

    void value(std::string_view key, int depth) {
        if (depth > max_depth) throw refusal_error(messages::too_deep());
        const auto index = out_.size();
        out_.emplace_back();
        out_[index].key = key;
        const auto tag = byte();
        switch (static_cast<kind>(tag)) {
            case kind::absent:
            case kind::null:
            case kind::boolean_false:
            case kind::boolean_true:
            case kind::bigint_out_of_range:
            case kind::other:
                out_[index].type = static_cast<kind>(tag);
                break;
            case kind::number: {
                double d;
                std::memcpy(&d, take(8).data(), 8);
                out_[index].type = kind::number;
                out_[index].number = d;
                break;
            }
            case kind::bigint: {
                std::int64_t i;
                std::memcpy(&i, take(8).data(), 8);
                out_[index].type = kind::bigint;
                out_[index].integer = i;
                break;
            }
            case kind::text:
                out_[index].type = kind::text;
                out_[index].text = take(u32());
                break;
            case kind::list: {
                const auto count = u32();
                // Every item takes at least one byte: a count beyond the remaining bytes is malformed.
                if (count > tape_.size() - pos_) throw refusal_error(messages::malformed_tape());
                out_[index].type = kind::list;
                out_[index].count = count;
                for (std::uint32_t i = 0; i < count; ++i) value({}, depth + 1);
                break;
            }
            case kind::record: {
                const auto count = u32();
                if (count > (tape_.size() - pos_) / 5) throw refusal_error(messages::malformed_tape());
                out_[index].type = kind::record;
                out_[index].count = count;
                for (std::uint32_t i = 0; i < count; ++i) {
                    const auto name = take(u32());
                    value(name, depth + 1);
                }
                break;
            }
            default:
                throw refusal_error(messages::malformed_tape());
        }
        out_[index].span = static_cast<std::uint32_t>(out_.size() - index);
    }

    [[nodiscard]] bool done() const { return pos_ == tape_.size(); }

private:
    std::uint8_t byte() { return static_cast<std::uint8_t>(take(1)[0]); }

    std::uint32_t u32() {
        std::uint32_t v;
        std::memcpy(&v, take(4).data(), 4);
        return v;
    }

    std::string_view take(std::size_t n) {
        if (n > tape_.size() - pos_) throw refusal_error(messages::malformed_tape());
        auto s = tape_.substr(pos_, n);
        pos_ += n;
        return s;
    }

    std::string_view tape_;
    std::vector<node>& out_;
    std::size_t pos_ = 0;
};

}  // namespace

value_ref::value_ref() : n_(&absent_node) {}

value_ref::iterator& value_ref::iterator::operator++() {
    n_ += n_->span;
    return *this;
}

value_ref::iterator value_ref::begin() const { return iterator(n_ + 1); }

value_ref::iterator value_ref::end() const {
    // A container's subtree follows it; the iterator walks sibling to sibling through `span`.
    return iterator(n_ + n_->span);
}

value_ref value_ref::at(std::uint32_t i) const {
    if (n_->type != kind::list || i >= n_->count) return value_ref();
    auto it = begin();
    for (std::uint32_t k = 0; k < i; ++k) ++it;
    return *it;
}

void document::decode(std::string_view tape) {
    nodes_.clear();
    tape_decoder d(tape, nodes_);
    d.value({}, 0);
    if (!d.done()) throw refusal_error(messages::malformed_tape());
}

}  // namespace tavro::core::bind
