#pragma once
// The values that cross the core's boundary, in one compact form shared by every way in.
//
// Callers (the WebAssembly glue, the CLI's JSON reader) turn their arguments into a "tape": a preorder byte
// encoding of texts, numbers, lists and records. The tape is decoded into a flat array of nodes that the reader
// walks; results are written back as a tape by the writer. Keeping one neutral form means the reading rules
// exist once, whatever the caller's language.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::core::bind {

// Tape tags. The JavaScript glue (wasm/post.js) writes and reads the same numbers.
enum class kind : std::uint8_t {
    absent = 0,  // undefined, or a missing argument
    null = 1,
    boolean_false = 2,
    boolean_true = 3,
    number = 4,               // a double, followed by 8 bytes little-endian
    bigint = 5,               // a big integer within the signed 64-bit range, 8 bytes little-endian
    bigint_out_of_range = 6,  // a big integer beyond the signed 64-bit range
    text = 7,                 // u32 byte length, then UTF-8 bytes
    list = 8,                 // u32 item count, then the items
    record = 9,               // u32 field count, then per field: u32 key length, key bytes, value
    other = 10,               // anything else a caller may hold (a function, a symbol)
    // A record in which some key appears more than once (only JSON text can say that). Decoded as a record
    // whose node is marked, so the reader can refuse the repeated field without searching every record for one.
    record_with_repeats = 11,
    // A value the caller handed over once and refers to afterwards (bind/held.hpp): u32 id. Only an argument
    // of a call may be one.
    held = 12,
};

struct node {
    kind type = kind::absent;
    std::uint32_t count = 0;  // items of a list, fields of a record
    std::uint32_t span = 1;   // nodes in this node's subtree, itself included: the next sibling is `span` ahead
    std::string_view key;     // the field name when this node is the value of a record field
    std::string_view text;
    double number = 0;
    std::int64_t integer = 0;
    bool repeats = false;  // a record with a repeated key
};

// A read-only view of one decoded value. Views stay valid while the tape and the node array they came from live.
class value_ref {
public:
    value_ref();  // an absent value
    explicit value_ref(const node* n) : n_(n) {}

    [[nodiscard]] kind type() const { return n_->type; }
    [[nodiscard]] bool is_absent() const { return n_->type == kind::absent; }
    [[nodiscard]] bool is_null() const { return n_->type == kind::null; }
    [[nodiscard]] bool is_absent_or_null() const { return is_absent() || is_null(); }
    [[nodiscard]] std::string_view key() const { return n_->key; }
    [[nodiscard]] std::string_view text() const { return n_->text; }
    [[nodiscard]] double number() const { return n_->number; }
    [[nodiscard]] std::int64_t integer() const { return n_->integer; }
    [[nodiscard]] std::uint32_t size() const { return n_->count; }
    [[nodiscard]] bool has_repeated_keys() const { return n_->repeats; }

    // Iterates the items of a list or the field values of a record.
    class iterator {
    public:
        explicit iterator(const node* n) : n_(n) {}
        value_ref operator*() const { return value_ref(n_); }
        iterator& operator++() {
            n_ += n_->span;
            return *this;
        }
        bool operator==(const iterator& o) const { return n_ == o.n_; }

    private:
        const node* n_;
    };
    [[nodiscard]] iterator begin() const { return iterator(n_ + 1); }
    // A container's subtree follows it; the iterator walks sibling to sibling through `span`.
    [[nodiscard]] iterator end() const { return iterator(n_ + n_->span); }

    // The i-th item of a list (absent past the end).
    [[nodiscard]] value_ref at(std::uint32_t i) const;

    [[nodiscard]] const node* raw() const { return n_; }

private:
    const node* n_;
};

// Decodes a tape into nodes. Throws refusal_error on a malformed or too deeply nested tape.
class document {
public:
    void decode(std::string_view tape);
    [[nodiscard]] value_ref root() const { return value_ref(nodes_.data()); }

private:
    std::vector<node> nodes_;
};

inline constexpr int max_depth = 128;

}  // namespace tavro::core::bind
