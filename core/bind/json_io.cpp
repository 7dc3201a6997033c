/*
 * Converts JSON text to the binary value tape and decoded values back to JSON. json_to_tape drives
 * nlohmann's SAX parser with tape_sax. That class appends a one-byte kind tag for each value,
 * followed by a 4-byte count or length or an 8-byte double. Container counts are written as zero
 * and patched when the container closes, and a record whose only field is "$float" with a known
 * text is collapsed into a number. to_json walks a value_ref recursively through node_to_json into
 * an ordered_json, so field order survives, then dumps it compactly.
 */
#include "bind/json_io.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "bind/refusal_error.hpp"

namespace tavro::core::bind {

namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// Writes the tape while nlohmann's parser walks the text, so field order and repeated keys reach the reader
// as they were sent.
class tape_sax {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return scalar(kind::null); }
    bool boolean(bool b) { return scalar(b ? kind::boolean_true : kind::boolean_false); }
    // Every integer, signed or unsigned, is stored as the nearest double; this path never writes a
    // bigint tag.
    bool number_integer(number_integer_t i) { return number(static_cast<double>(i)); }
    bool number_unsigned(number_unsigned_t u) { return number(static_cast<double>(u)); }
    bool number_float(number_float_t d, const string_t&) { return number(d); }
    // A text is written as its tag, a 4-byte byte length, then the raw bytes; item() counts it
    // when it sits in a list.
    bool string(string_t& s) {
        item();
        tag(kind::text);
        u32(static_cast<std::uint32_t>(s.size()));
        out.append(s);
        return true;
    }
    // JSON text cannot hold binary values; returning false would end the parse.
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return open(kind::record); }
    // A record counts its fields here, at the key. The value that follows is not counted again,
    // because item() skips records. Keys are also kept for the repeat check in close().
    bool key(string_t& k) {
        ++stack.back().count;
        stack.back().keys.push_back(k);
        u32(static_cast<std::uint32_t>(k.size()));
        out.append(k);
        return true;
    }
    bool end_object() {
        close();
        collapse_float();
        return true;
    }
    bool start_array(std::size_t) { return open(kind::list); }
    bool end_array() {
        close();
        return true;
    }
    // nlohmann's message is kept so json_to_tape can report it; returning false ends the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }

    std::string out;
    std::string error;

private:
    struct level {
        std::size_t start;     // offset of the container's tag
        // The number of list items or record fields seen so far; it is written over the zero
        // placeholder when the container closes.
        std::uint32_t count;
        bool is_record;
        // Every key of a record, in arrival order.
        std::vector<std::string> keys;
    };

    void tag(kind k) { out.push_back(static_cast<char>(k)); }
    // Counts and lengths are copied as four bytes in host byte order.
    void u32(std::uint32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.append(b, 4);
    }
    // Only lists count their items here; record fields were already counted at their keys.
    void item() {
        if (!stack.empty() && !stack.back().is_record) ++stack.back().count;
    }
    bool scalar(kind k) {
        item();
        tag(k);
        return true;
    }
    bool number(double d) {
        item();
        tag(kind::number);
        char b[8];
        std::memcpy(b, &d, 8);
        out.append(b, 8);
        return true;
    }
    bool open(kind k) {
        // Depth is checked before anything is counted or written. The message set here reaches
        // json_to_tape because returning false makes sax_parse fail.
        if (stack.size() >= static_cast<std::size_t>(max_depth)) {
            error = messages::too_deep();
            return false;
        }
        item();
        // start is the offset of the tag, so close() finds the count one byte after it.
        stack.push_back({out.size(), 0, k == kind::record, {}});
        tag(k);
        u32(0);
        return true;
    }
    void close() {
        last_closed = std::move(stack.back());
        stack.pop_back();
        // Patches the 4-byte count placeholder. For example, a list whose tag sits at offset 10
        // gets its count written to bytes 11 to 14.
        std::memcpy(out.data() + last_closed.start + 1, &last_closed.count, 4);
        if (last_closed.is_record) {
            // Sorting a copy puts equal keys side by side. Any matching neighbours retag the
            // record as record_with_repeats; {"a":1,"b":2,"a":3} is one such record.
            auto keys = last_closed.keys;
            std::sort(keys.begin(), keys.end());
            if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
                out[last_closed.start] = static_cast<char>(kind::record_with_repeats);
        }
    }
    // {"$float": "NaN" | "Infinity" | "-Infinity"} stands for that number.
    void collapse_float() {
        // Only a record with exactly one field can stand for a number. last_closed is the record
        // that end_object has just closed.
        if (last_closed.count != 1) return;
        std::string_view rec(out.data() + last_closed.start, out.size() - last_closed.start);
        constexpr std::string_view key = "$float";
        // tag, count, key length, key, text tag, text length, text
        if (rec.size() < 1 + 4 + 4 + key.size() + 1 + 4) return;
        // Layout: the tag at byte 0, the count at bytes 1 to 4, the key length at 5 to 8, and the
        // key from byte 9.
        std::uint32_t klen;
        std::memcpy(&klen, rec.data() + 5, 4);
        if (klen != key.size() || rec.substr(9, key.size()) != key) return;
        auto rest = rec.substr(9 + key.size());
        // After the size check and a 6-byte key match, rest holds at least 5 bytes, so rest[0] is
        // the field value's tag.
        if (static_cast<kind>(rest[0]) != kind::text) return;
        // Skips the text tag and its 4-byte length. The text runs to the end because it was the
        // last thing written.
        const auto text = rest.substr(5);
        double d;
        if (text == "NaN") d = std::nan("");
        else if (text == "Infinity") d = HUGE_VAL;
        else if (text == "-Infinity") d = -HUGE_VAL;
        else return;
        // The record is the last thing on the tape, so truncating at its start removes it whole
        // and the 8-byte number is written in its place.
        out.resize(last_closed.start);
        // The record was counted as an item of its list when opened; the number takes its place.
        tag(kind::number);
        char b[8];
        std::memcpy(b, &d, 8);
        out.append(b, 8);
    }

    std::vector<level> stack;
    level last_closed{};
};

// Non-finite numbers go back out as "$float" records, the same form collapse_float reads in. Kinds
// with no JSON form become null.
ordered node_to_json(value_ref v) {
    switch (v.type()) {
        case kind::absent:
        case kind::null:
        case kind::other:
        case kind::bigint_out_of_range:
            return nullptr;
        case kind::boolean_false:
            return false;
        case kind::boolean_true:
            return true;
        case kind::number: {
            const double d = v.number();
            if (std::isnan(d)) return ordered{{"$float", "NaN"}};
            if (std::isinf(d)) return ordered{{"$float", d > 0 ? "Infinity" : "-Infinity"}};
            // Whole numbers up to 2^53 in magnitude are emitted as integers, so 3.0 prints as 3,
            // while 1e20 stays a floating-point number.
            if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) return static_cast<std::int64_t>(d);
            return d;
        }
        case kind::bigint:
            return v.integer();
        case kind::text:
            return std::string(v.text());
        case kind::list: {
            ordered a = ordered::array();
            for (auto item : v) a.push_back(node_to_json(item));
            return a;
        }
        case kind::record:
        case kind::record_with_repeats: {
            ordered o = ordered::object();
            // Assigning by key means a repeated key keeps the position of its first occurrence but
            // the value of its last.
            for (auto f : v) o[std::string(f.key())] = node_to_json(f);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

std::string json_to_tape(std::string_view text) {
    tape_sax sax;
    // The final true selects strict mode, so anything after the JSON value makes the parse fail.
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
    // A failure that recorded no message still gets a readable cause.
    if (!ok) throw refusal_error(messages::malformed_request(sax.error.empty() ? "invalid JSON" : sax.error));
    return std::move(sax.out);
}

std::string to_json(value_ref v) {
    // The replace handler writes invalid UTF-8 in texts as U+FFFD instead of throwing.
    return node_to_json(v).dump(-1, ' ', false, ordered::error_handler_t::replace);
}

}  // namespace tavro::core::bind
