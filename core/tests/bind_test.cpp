// The calling convention: reading arguments, writing results, and the command-line line protocol.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "bind/held.hpp"
#include "bind/json_io.hpp"
#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "call.hpp"

namespace tavro::core::bind {
namespace {

using testing::call;
using testing::json_value;

// One field per reader method under test: a required text and integer, an optional integer, a
// boolean with a default, a text list, and 32-bit ranges with and without a default.
struct sample {
    std::string name;
    std::int64_t count;
    std::optional<std::int64_t> limit;
    bool on;
    std::vector<std::string> tags;
    std::optional<std::int32_t> order;
    std::uint32_t slot;
};

// Reads the fields in a fixed order and stops at the first refusal_error, so when several fields
// are bad the earliest read decides the message. The record name "Sample" starts every message as
// "invalid Sample: ".
sample read_sample(value_ref v) {
    record_reader r(v, "Sample");
    sample s;
    s.name = r.text("name");
    s.count = r.integer("count");
    s.limit = r.optional_integer("limit");
    s.on = r.boolean_or("on", false);
    s.tags = r.text_list("tags");
    // The reader checks the i32 range, so this narrowing cast and the u32 one below cannot lose
    // bits.
    if (auto o = r.optional_integer("order", int_range::i32)) s.order = static_cast<std::int32_t>(*o);
    s.slot = static_cast<std::uint32_t>(r.integer_or("slot", 0, int_range::u32));
    return s;
}

// Returns the refusal text, or "(read)" when the record reads, so an input that should fail shows
// up as a plain mismatch.
std::string refusal_of(std::string_view json) {
    json_value v(json);
    try {
        (void)read_sample(v.get());
    } catch (const refusal_error& e) {
        return e.what();
    }
    return "(read)";
}

TEST(RecordReader, ReadsFieldsWithDefaultsAndIgnoresUnknownOnes) {
    // -9007199254740991 is -(2^53 - 1), the low end of the default range. The unknown nested field
    // is skipped, a null limit reads as absent, and every missing optional field takes its
    // default.
    json_value v(R"({"count": -9007199254740991, "name": "x", "extra": {"deep": [1]}, "limit": null})");
    const auto s = read_sample(v.get());
    EXPECT_EQ(s.name, "x");
    EXPECT_EQ(s.count, -9007199254740991);
    EXPECT_FALSE(s.limit.has_value());
    EXPECT_FALSE(s.on);
    EXPECT_TRUE(s.tags.empty());
    EXPECT_FALSE(s.order.has_value());
    EXPECT_EQ(s.slot, 0u);
}

TEST(RecordReader, AcceptsTheEdgesOfEachRange) {
    // Each value sits exactly on the edge of its range: 2^53 - 1 for count, the i32 minimum for
    // order and the u32 maximum for slot. An empty name is still a text.
    json_value v(R"({"name":"", "count": 9007199254740991, "order": -2147483648, "slot": 4294967295, "on": true})");
    const auto s = read_sample(v.get());
    EXPECT_EQ(s.count, 9007199254740991);
    EXPECT_EQ(s.order, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.slot, 4294967295u);
    EXPECT_TRUE(s.on);
}

TEST(RecordReader, RefusesMalformedRecords) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"("text")", "invalid Sample: expected a record"},
        {R"([{"name":"x","count":1}])", "invalid Sample: expected a record"},
        {R"(null)", "invalid Sample: expected a record"},
        {R"({"count":1})", "invalid Sample: missing field 'name'"},
        {R"({"name":"x"})", "invalid Sample: missing field 'count'"},
        {R"({"name":null,"count":1})", "invalid Sample: field 'name' expects a text"},
        {R"({"name":1,"count":1})", "invalid Sample: field 'name' expects a text"},
        {R"({"name":"x","count":1.5})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":"1"})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":true})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":9007199254740992})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":-9007199254740992})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":{"$float":"NaN"}})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":{"$float":"-Infinity"}})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":null})", "invalid Sample: field 'count' expects a whole number in range"},
        {R"({"name":"x","count":1,"limit":0.5})", "invalid Sample: field 'limit' expects a whole number in range"},
        {R"({"name":"x","count":1,"on":1})", "invalid Sample: field 'on' expects true or false"},
        {R"({"name":"x","count":1,"on":"true"})", "invalid Sample: field 'on' expects true or false"},
        {R"({"name":"x","count":1,"on":null})", "invalid Sample: field 'on' expects true or false"},
        {R"({"name":"x","count":1,"tags":"a"})", "invalid Sample: field 'tags' expects a list"},
        {R"({"name":"x","count":1,"tags":{"0":"a"}})", "invalid Sample: field 'tags' expects a list"},
        {R"({"name":"x","count":1,"tags":["a",2]})", "invalid Sample: field 'tags' expects a list of texts"},
        {R"({"name":"x","count":1,"order":2147483648})", "invalid Sample: field 'order' expects a whole number in range"},
        {R"({"name":"x","count":1,"order":-2147483649})", "invalid Sample: field 'order' expects a whole number in range"},
        {R"({"name":"x","count":1,"slot":-1})", "invalid Sample: field 'slot' expects a whole number in range"},
        {R"({"name":"x","count":1,"slot":4294967296})", "invalid Sample: field 'slot' expects a whole number in range"},
        {R"({"name":"x","count":1,"name":"y"})", "invalid Sample: field 'name' given twice"},
        // Fields are read in their documented order, so the first bad one decides.
        {R"({"count":"bad","name":5})", "invalid Sample: field 'name' expects a text"},
    };
    // Each input must give exactly its message. 9007199254740992 is 2^53, one past the default
    // range, and a repeated key is refused rather than read twice.
    for (const auto& c : cases) EXPECT_EQ(refusal_of(c.json), c.message) << c.json;
}

TEST(RecordReader, BigIntegersTakeTheWholeSigned64BitRangeInRecords) {
    // What the WebAssembly glue sends for a JS BigInt: tag 5 followed by the 64-bit value.
    writer w;
    // The record declares its count field but the writer leaves the value out, so the test can
    // append any tagged value itself.
    w.begin_record();
    w.field("name");
    w.text("x");
    w.field("count");
    w.end_record();
    std::string tape(w.tape());  // the "count" field still needs its value: append it as a big integer
    tape.push_back(static_cast<char>(kind::bigint));
    const std::int64_t big = std::numeric_limits<std::int64_t>::min();
    // The value follows its tag as eight raw bytes in host order. The int64 minimum reads even
    // though it lies far outside the range a plain number may take.
    tape.append(reinterpret_cast<const char*>(&big), 8);
    document doc;
    doc.decode(tape);
    EXPECT_EQ(read_sample(doc.root()).count, big);

    // Dropping the tag and its eight bytes leaves room for the out-of-range marker alone, which
    // the reader refuses.
    tape.resize(tape.size() - 9);
    tape.push_back(static_cast<char>(kind::bigint_out_of_range));
    doc.decode(tape);
    EXPECT_THROW((void)read_sample(doc.root()), refusal_error);
}

TEST(ArgumentReader, WholeNumbersAreCheckedAgainstTheirRange) {
    // Turns each result into text, either the number or the refusal message, so valid and invalid
    // inputs compare the same way.
    const auto whole = [](std::string_view json, int_range range) -> std::string {
        json_value v(json);
        try {
            return std::to_string(read_whole(v.get(), range));
        } catch (const refusal_error& e) {
            return e.what();
        }
    };
    EXPECT_EQ(whole("9007199254740991", int_range::safe64), "9007199254740991");
    EXPECT_EQ(whole("-9007199254740991", int_range::safe64), "-9007199254740991");
    EXPECT_EQ(whole("4294967295", int_range::u32), "4294967295");
    EXPECT_EQ(whole("-2147483648", int_range::i32), "-2147483648");
    // Negative zero is a whole number and reads as 0 even in the unsigned range.
    EXPECT_EQ(whole("-0.0", int_range::u32), "0");
    // None of these is a whole number within ±(2^53 - 1): too large, fractional, a quoted digit,
    // null, a boolean, a list, NaN and infinity.
    for (const auto* bad : {"9007199254740992", "1.25", "\"3\"", "null", "true", "[]", R"({"$float":"NaN"})",
                            R"({"$float":"Infinity"})"})
        EXPECT_EQ(whole(bad, int_range::safe64), "expected a whole number in range") << bad;
    EXPECT_EQ(whole("-1", int_range::u32), "expected a whole number in range");
    EXPECT_EQ(whole("4294967296", int_range::u32), "expected a whole number in range");
    EXPECT_EQ(whole("2147483648", int_range::i32), "expected a whole number in range");
}

TEST(ArgumentReader, TextsAndNumbersAreStrict) {
    EXPECT_EQ(read_text(json_value(R"("ب")").get()), "ب");
    EXPECT_THROW((void)read_text(json_value("1").get()), refusal_error);
    // A default value_ref is refused by the required reader and gives none from the optional one,
    // as null does.
    EXPECT_THROW((void)read_text(value_ref()), refusal_error);
    EXPECT_EQ(read_optional_text(value_ref()), std::nullopt);
    EXPECT_EQ(read_optional_text(json_value("null").get()), std::nullopt);
    EXPECT_THROW((void)read_optional_text(json_value("false").get()), refusal_error);
    // read_number takes $float records, so NaN and the infinities pass even though plain JSON has
    // no spelling for them.
    EXPECT_TRUE(std::isnan(read_number(json_value(R"({"$float":"NaN"})").get())));
    EXPECT_EQ(read_number(json_value(R"({"$float":"-Infinity"})").get()), -HUGE_VAL);
    EXPECT_THROW((void)read_number(json_value("\"1\"").get()), refusal_error);
    EXPECT_EQ(read_optional_number(json_value("null").get()), std::nullopt);
}

TEST(TaggedReader, NeedsExactlyOneKey) {
    // The single key becomes the variant name.
    EXPECT_EQ(read_tagged(json_value(R"({"item":{"id":"a"}})").get(), "CartLine").variant, "item");
    // Empty, two-key, list and text values all get the same refusal.
    for (const auto* bad : {R"({})", R"({"item":{},"combo":{}})", R"([])", R"("item")"}) {
        try {
            (void)read_tagged(json_value(bad).get(), "CartLine");
            ADD_FAILURE() << bad;
        } catch (const refusal_error& e) {
            EXPECT_STREQ(e.what(), "invalid CartLine: expected a record with exactly one key naming the variant");
        }
    }
    try {
        // refuse_variant throws for a variant name, with the type name in front.
        refuse_variant("CartLine", "gift");
    } catch (const refusal_error& e) {
        EXPECT_STREQ(e.what(), "invalid CartLine: unknown variant 'gift'");
    }
}

TEST(Writer, WritesRecordsInFieldOrderAndChecksIntegers) {
    writer w;
    w.begin_record();
    w.field("z");
    // The writer keeps fields in call order, so z comes out before a.
    w.integer(-max_safe_integer);
    w.field("a");
    w.begin_list();
    w.number(0.5);
    w.null();
    w.boolean(true);
    w.text("نص");
    w.end_list();
    w.end_record();
    document d;
    d.decode(w.tape());
    EXPECT_EQ(to_json(d.root()), R"({"z":-9007199254740991,"a":[0.5,null,true,"نص"]})");

    // integer refuses anything outside ±(2^53 - 1).
    EXPECT_THROW(w.integer(max_safe_integer + 1), refusal_error);
    EXPECT_THROW(w.integer(-max_safe_integer - 1), refusal_error);
    w.clear();
    // max_safe_integer + 2 is 2^53 + 1, which has no double of its own and becomes 2^53.
    w.amount(max_safe_integer + 2);  // a whole-result amount is converted without the test
    d.decode(w.tape());
    EXPECT_EQ(d.root().number(), 9007199254740992.0);

    // A result larger than the buffer kept from call to call grows it without losing what was written.
    w.clear();
    w.begin_list();
    // Each text is read back below in order, so a grow that lost or moved bytes would show as a
    // wrong item.
    for (int i = 0; i < 3000; ++i) w.text(std::to_string(i));
    w.end_list();
    d.decode(w.tape());
    ASSERT_EQ(d.root().size(), 3000u);
    int expected = 0;
    for (const auto item : d.root()) EXPECT_EQ(item.text(), std::to_string(expected++));
}

TEST(Tape, MalformedTapesAreRefused) {
    document d;
    const std::string cases[] = {
        std::string(),                                  // nothing
        std::string("\x04\x00", 2),                     // number cut short
        std::string("\x07\x05\x00\x00\x00" "ab", 7),    // text longer than the tape
        std::string("\x08\xff\xff\xff\xff", 5),         // list count beyond the bytes
        std::string("\x09\x01\x00\x00\x00", 5),         // record field missing
        std::string("\x0b", 1),                         // unknown tag
        std::string("\x01\x01", 2),                     // trailing bytes
    };
    // Each tape breaks one framing rule, and decode must refuse it with refusal_error rather than
    // read outside the bytes.
    for (const auto& tape : cases) EXPECT_THROW(d.decode(tape), refusal_error);
    EXPECT_THROW(d.decode(std::string(200, '\x08').append(4, '\x01')), refusal_error);  // nesting too deep
}

TEST(LineHandler, AnswersEveryLineWithOkOrRefusal) {
    // Every answer is a one-key JSON object: "ok" with the result, or "refusal" with the message.
    EXPECT_EQ(call("category_order", R"([[], "en"])"), R"({"ok":[]})");
    EXPECT_EQ(call("no_such_op", "[]"), R"({"refusal":"unknown operation 'no_such_op'"})");
    // The envelope is checked before any operation runs: op must be a text, args must be a list,
    // and the whole line must be an object.
    EXPECT_EQ(handle_line(R"({"args":[]})"), R"({"refusal":"malformed request: \"op\" must be a text"})");
    EXPECT_EQ(handle_line(R"({"op":"unit_price"})"), R"({"refusal":"malformed request: \"args\" must be a list"})");
    EXPECT_EQ(handle_line(R"([1])"), R"({"refusal":"malformed request: expected an object"})");
    // Unparsable lines, including invalid UTF-8 and unclosed brackets, must all begin with the
    // malformed-request prefix; rfind at position 0 tests for a prefix.
    for (const auto* garbage : {"", "{", "nul", "{\"op\":\"unit_price\",\"args\":[}", "\xff\xfe", "[[[[[[[["})
        EXPECT_EQ(handle_line(garbage).rfind(R"({"refusal":"malformed request: )", 0), 0u) << garbage;
    // Ten thousand open brackets get the specific nesting message rather than a general parse
    // error.
    EXPECT_EQ(handle_line(std::string(10000, '[')), R"({"refusal":"malformed request: arguments nested too deeply"})");
}

TEST(LineHandler, NonFiniteNumbersTravelAsFloatRecords) {
    // A {"$float": ...} record is a number only with exactly that one key and a known text.
    json_value v(R"([{"$float":"NaN"},{"$float":"Infinity"},{"$float":"-Infinity"},{"$float":"nan"},{"$float":"NaN","x":1}])");
    // Only the first three are numbers. The lowercase "nan" and the record with an extra key stay
    // records, and to_json writes all five back unchanged.
    auto it = v.get().begin();
    EXPECT_TRUE(std::isnan((*it).number()));
    EXPECT_EQ((*++it).number(), HUGE_VAL);
    EXPECT_EQ((*++it).number(), -HUGE_VAL);
    EXPECT_EQ((*++it).type(), kind::record);
    EXPECT_EQ((*++it).type(), kind::record);
    EXPECT_EQ(to_json(v.get()), R"([{"$float":"NaN"},{"$float":"Infinity"},{"$float":"-Infinity"},{"$float":"nan"},{"$float":"NaN","x":1}])");
}

TEST(Registry, EveryOperationIsFoundByName) {
    // find_op returns the table entry itself, so each lookup must give the same address.
    for (const auto& op : all_ops()) EXPECT_EQ(find_op(op.name), &op);
    EXPECT_EQ(find_op("unit_price")->name, "unit_price");
    // Lookup is by the whole name: "unit", a prefix of "unit_price", finds nothing.
    EXPECT_EQ(find_op("unit"), nullptr);
}

TEST(Registry, DescribesEveryOperationWithOneNamePerArgument) {
    // describe() returns JSON that lists every operation, with arguments where they are typed,
    // plus input and output types keyed by name.
    const auto d = nlohmann::json::parse(describe());
    ASSERT_EQ(d["operations"].size(), all_ops().size());
    std::size_t typed = 0;
    for (const auto& op : d["operations"]) {
        ASSERT_NE(find_op(op["name"].get<std::string>()), nullptr);
        if (!op.contains("args")) continue;
        ++typed;
        for (const auto& arg : op["args"]) EXPECT_FALSE(arg["name"].get<std::string>().empty()) << op["name"];
    }
    // More than half of the operations must carry typed arguments.
    EXPECT_GT(typed, all_ops().size() / 2);
    // Every named type the operations use is described once per direction.
    EXPECT_EQ(d["inputs"]["CatalogView"]["fields"][0]["name"], "item");
    EXPECT_EQ(d["outputs"]["PriceError"]["kind"], "tagged");
    // price_line takes two arguments, matching the held item and the selection built in the test
    // below.
    EXPECT_EQ(find_op("price_line")->arg_names.size(), 2U);
}

TEST(HeldValues, StandForTheirValueUntilReleased) {
    const auto tape = json_to_tape(R"({"item": {"id": "tea", "sizes": [{"label": "S", "price": 700}]}})");
    // hold keeps the tape and returns an id, which later argument tapes can name instead of
    // repeating the value.
    const auto id = hold(tape);
    const auto before = held_count();
    // An argument list holding one held argument, then a selection.
    std::string args_tape(1, static_cast<char>(kind::list));
    const std::uint32_t two = 2;
    args_tape.append(reinterpret_cast<const char*>(&two), 4);
    args_tape.push_back(static_cast<char>(kind::held));
    args_tape.append(reinterpret_cast<const char*>(&id), 4);
    args_tape += json_to_tape(R"({"size_label": "S"})");
    document doc;
    doc.decode(args_tape);
    writer out;
    // Read as another record, the same held value is refused as that record would be.
    EXPECT_EQ(call(*find_op("unit_price"), doc.root(), out), "invalid ItemView: missing field 'id'");
    EXPECT_EQ(call(*find_op("price_line"), doc.root(), out), std::nullopt);
    const std::string first(out.tape());
    // A second call with the same held value writes the same tape, so using the value does not
    // consume it.
    EXPECT_EQ(call(*find_op("price_line"), doc.root(), out), std::nullopt);
    EXPECT_EQ(out.tape(), first);
    release(id);
    // release frees exactly one held value, and a later use of its id is refused instead of read.
    EXPECT_EQ(held_count(), before - 1);
    EXPECT_EQ(call(*find_op("price_line"), doc.root(), out), "a held value was used after it was released");
}

}  // namespace
}  // namespace tavro::core::bind
