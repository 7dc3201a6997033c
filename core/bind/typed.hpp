#pragma once
// Operations registered from their C++ signatures, and records read and written from one declaration.
//
// A record is declared once, next to its module's registrations:
//
//     TAVRO_RECORD(size_view, "SizeView", (label, price, is_active, branch_price))
//     TAVRO_DEFAULTED(group_view, "min", "effect")   // fields that take the struct's default when absent
//
// and an operation once:
//
//     op<&price_line>("price_line", {"catalog", "selection"})
//
// The arguments are read first to last by their declared types (the first bad one decides), the operation is
// called, and its result is written by its type. The same declarations describe the boundary (`describe()`), from
// which the TypeScript types and wrappers are generated.
//
// Field rules, by the member's type: `std::optional<T>` may be absent or null; `bool`, lists and the fields named
// by TAVRO_DEFAULTED take the struct's default when absent; every other field is required. Fields are read in
// declaration order. Integer ranges follow the member type (int32_t, uint32_t, otherwise the safe 64-bit range).
//
// Results: a whole result that is one integer is written with `amount` (no 2^53 check), integers inside records
// and lists with `integer`; `std::optional` none is null; a `std::variant` writes its alternative, and a
// `refusal` alternative is raised.
//
// A type whose boundary form is not a plain record (a tagged variant, a record flattened into another, a value
// parsed from a text) specialises `custom_codec<T>` with any of `read(value_ref)`, `write(writer&, const T&)`
// and `describe(schema&, bool input)`.

#include <algorithm>
#include <array>
#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/money.hpp"
#include "tavro/core/refusal.hpp"

#define TAVRO_RECORD(T, Name, Fields)                   \
    BOOST_DESCRIBE_STRUCT(T, (), Fields)                \
    [[maybe_unused]] inline constexpr std::string_view tavro_record_name(const T*) { return Name; }

// List fields the record must carry (an empty list is fine, a missing one is refused).
#define TAVRO_REQUIRED_LISTS(T, ...)                                                 \
    [[maybe_unused]] inline constexpr auto tavro_required_lists(const T*) {       \
        return std::to_array<std::string_view>({__VA_ARGS__});                       \
    }

#define TAVRO_DEFAULTED(T, ...)                                                  \
    [[maybe_unused]] inline constexpr auto tavro_defaulted_fields(const T*) { \
        return std::to_array<std::string_view>({__VA_ARGS__});                   \
    }

// The TypeScript name of a record whose refusal name is too plain for a type ("Input").
#define TAVRO_TS_NAME(T, Name) \
    [[maybe_unused]] inline constexpr std::string_view tavro_ts_name(const T*) { return Name; }

namespace tavro::core::bind {

template <class T>
constexpr std::array<std::string_view, 0> tavro_defaulted_fields(const T*) {
    return {};
}
template <class T>
constexpr std::string_view tavro_ts_name(const T*) {
    return {};
}
template <class T>
constexpr std::array<std::string_view, 0> tavro_required_lists(const T*) {
    return {};
}

// ---- the boundary's description ---------------------------------------------------------------

// Collects the named types the operations use while their signatures are described. Type expressions are JSON
// texts: {"kind": "text" | "boolean" | "number" | "whole" | "money" | "text_map"}, {"kind": "optional"|"list",
// "of": <type>}, {"kind": "union", "of": [<type>...]}, {"kind": "ref", "name": "<Type>"}.
class schema {
public:
    // Records the named type once per direction; `body` is called only the first time.
    template <class F>
    std::string ref(std::string_view name, bool input, F body) {
        auto& slot = input ? inputs_ : outputs_;
        const std::string key(name);
        if (!slot.contains(key)) {
            slot[key] = "";  // guards against a type that contains itself
            slot[key] = body();
        }
        return R"({"kind":"ref","name":")" + key + "\"}";
    }
    [[nodiscard]] const std::map<std::string, std::string>& inputs() const { return inputs_; }
    [[nodiscard]] const std::map<std::string, std::string>& outputs() const { return outputs_; }

private:
    std::map<std::string, std::string> inputs_;
    std::map<std::string, std::string> outputs_;
};

// {"kind": "enum", "of": [texts]}: one of the texts.
inline std::string enum_json(std::initializer_list<std::string_view> values) {
    std::string out = R"({"kind":"enum","of":[)";
    for (const auto v : values) out += (out.back() == '[' ? "\"" : ",\"") + std::string(v) + "\"";
    return out + "]}";
}

inline std::string kind_json(std::string_view k) { return R"({"kind":")" + std::string(k) + "\"}"; }
inline std::string wrap_json(std::string_view k, const std::string& of) {
    return R"({"kind":")" + std::string(k) + R"(","of":)" + of + "}";
}

template <class T>
struct custom_codec;  // specialised per type

// ---- traits ------------------------------------------------------------------------------------

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type {};
template <class T> struct is_vector<std::span<T>> : std::true_type {};
template <class T, std::size_t N> struct is_vector<std::array<T, N>> : std::true_type {};
template <class T> struct is_array : std::false_type {};
template <class T, std::size_t N> struct is_array<std::array<T, N>> : std::true_type {};
template <class T> struct is_variant : std::false_type {};
template <class... T> struct is_variant<std::variant<T...>> : std::true_type {};

template <class T>
concept whole_type = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <class T>
concept record_type = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;
template <class T>
concept custom_reader = requires(value_ref v) { custom_codec<T>::read(v); };
template <class T>
concept custom_writer = requires(writer& w, const T& t) { custom_codec<T>::write(w, t); };
template <class T>
concept custom_described = requires(schema& s) { custom_codec<T>::describe(s, true); };

using text_map = std::vector<std::pair<std::string, std::string>>;

template <whole_type I>
constexpr int_range range_of() {
    if constexpr (std::is_same_v<I, std::int32_t>) return int_range::i32;
    else if constexpr (std::is_same_v<I, std::uint32_t>) return int_range::u32;
    else return int_range::safe64;
}

template <record_type T>
constexpr std::string_view record_name() {
    return tavro_record_name(static_cast<const T*>(nullptr));
}

template <record_type T>
constexpr bool is_defaulted(std::string_view field) {
    constexpr auto names = tavro_defaulted_fields(static_cast<const T*>(nullptr));
    return std::find(names.begin(), names.end(), field) != names.end();
}

template <record_type T>
constexpr bool is_required_list(std::string_view field) {
    constexpr auto names = tavro_required_lists(static_cast<const T*>(nullptr));
    return std::find(names.begin(), names.end(), field) != names.end();
}

// ---- reading -----------------------------------------------------------------------------------

template <class T>
T read_value(value_ref v);

inline void read_field(const record_reader& r, std::string_view n, bool dflt, std::string& d) {
    d = dflt ? r.text_or(n, d) : r.text(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<std::string>& d) {
    d = r.optional_text(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, bool& d) { d = r.boolean_or(n, d); }
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<bool>& d) {
    d = r.optional_boolean(n);
}
template <whole_type I>
void read_field(const record_reader& r, std::string_view n, bool dflt, I& d) {
    d = static_cast<I>(dflt ? r.integer_or(n, d, range_of<I>()) : r.integer(n, range_of<I>()));
}
template <whole_type I>
void read_field(const record_reader& r, std::string_view n, bool, std::optional<I>& d) {
    if (auto i = r.optional_integer(n, range_of<I>())) d = static_cast<I>(*i);
    else d.reset();
}
inline void read_field(const record_reader& r, std::string_view n, bool dflt, money& d) {
    d = dflt ? money(r.integer_or(n, d.piastres())) : r.money(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<money>& d) {
    d = r.optional_money(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool dflt, double& d) {
    d = dflt ? r.number_or(n, d) : r.number(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<double>& d) {
    d = r.optional_number(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::vector<std::string>& d) {
    d = r.text_list(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<std::vector<std::string>>& d) {
    d = r.optional_text_list(n);
}
inline void read_field(const record_reader& r, std::string_view n, bool, std::optional<text_map>& d) {
    d = r.optional_text_map(n);
}
template <class R>
    requires(record_type<R> || custom_reader<R>)
void read_field(const record_reader& r, std::string_view n, bool, std::vector<R>& d) {
    d = r.list(n, &read_value<R>);
}
template <class R>
    requires(record_type<R> || custom_reader<R>)
void read_field(const record_reader& r, std::string_view n, bool, std::optional<std::vector<R>>& d) {
    d = r.optional_list(n, &read_value<R>);
}
template <class R>
    requires(record_type<R> || custom_reader<R>)
void read_field(const record_reader& r, std::string_view n, bool, R& d) {
    d = r.record(n, &read_value<R>);
}
template <class R>
    requires(record_type<R> || custom_reader<R>)
void read_field(const record_reader& r, std::string_view n, bool, std::optional<R>& d) {
    d = r.optional_record(n, &read_value<R>);
}

template <record_type T>
T read_record(value_ref v) {
    record_reader r(v, record_name<T>());
    T out{};
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto D) {
        if (is_required_list<T>(D.name) && !r.has(D.name)) throw refusal_error(messages::missing_field(r.type(), D.name));
        read_field(r, D.name, is_defaulted<T>(D.name), out.*D.pointer);
    });
    return out;
}

// A value standing alone: an argument, or an item of a list argument.
template <class T>
T read_value(value_ref v) {
    if constexpr (custom_reader<T>) return custom_codec<T>::read(v);
    else if constexpr (record_type<T>) return read_record<T>(v);
    else if constexpr (std::is_same_v<T, std::string>) return read_text(v);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return read_optional_text(v);
    else if constexpr (std::is_same_v<T, double>) return read_number(v);
    else if constexpr (std::is_same_v<T, std::optional<double>>) return read_optional_number(v);
    else if constexpr (std::is_same_v<T, money>) return money(read_whole(v, int_range::safe64));
    else if constexpr (std::is_same_v<T, std::optional<money>>) {
        if (v.is_absent_or_null()) return std::nullopt;
        return money(read_whole(v, int_range::safe64));
    }
    else if constexpr (whole_type<T>) return static_cast<T>(read_whole(v, range_of<T>()));
    else if constexpr (is_vector<T>::value) {
        using item = typename T::value_type;
        if constexpr (requires { custom_codec<item>::name; })
            return read_list(v, custom_codec<item>::name, &read_value<item>);
        else return read_list(v, record_name<item>(), &read_value<item>);
    } else static_assert(sizeof(T) == 0, "no boundary reading for this argument type");
}

// ---- writing -----------------------------------------------------------------------------------

template <record_type T>
void write_fields(writer& w, const T& v);

// `whole` marks the whole result (integers written as amounts); everything nested is not.
template <class T>
void write_value(writer& w, const T& v, bool whole) {
    if constexpr (custom_writer<T>) custom_codec<T>::write(w, v);
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) w.text(v);
    else if constexpr (std::is_same_v<T, bool>) w.boolean(v);
    else if constexpr (std::is_same_v<T, double>) w.number(v);
    else if constexpr (std::is_same_v<T, money>) whole ? w.amount(v.piastres()) : w.money(v);
    else if constexpr (whole_type<T>) whole ? w.amount(static_cast<std::int64_t>(v)) : w.integer(static_cast<std::int64_t>(v));
    else if constexpr (is_optional<T>::value || std::is_pointer_v<T>) {
        if (v) write_value(w, *v, whole);
        else w.null();
    } else if constexpr (is_vector<T>::value) {
        w.begin_list();
        for (const auto& item : v) write_value(w, item, false);
        w.end_list();
    } else if constexpr (is_variant<T>::value) {
        std::visit(
            [&](const auto& alt) {
                using A = std::remove_cvref_t<decltype(alt)>;
                if constexpr (std::is_same_v<A, refusal>) throw refusal_error(alt.message);
                else write_value(w, alt, whole);
            },
            v);
    } else if constexpr (record_type<T>) {
        w.begin_record();
        write_fields(w, v);
        w.end_record();
    } else static_assert(sizeof(T) == 0, "no boundary writing for this result type");
}

// A record's fields, in declaration order, into an open record.
template <record_type T>
void write_fields(writer& w, const T& v) {
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto D) {
        // The name's length is found at compile time, not by strlen on every call.
        static constexpr std::string_view name = decltype(D)::name;
        w.field(name);
        write_value(w, v.*D.pointer, false);
    });
}

// ---- describing --------------------------------------------------------------------------------

template <class T>
std::string describe_type(schema& s, bool input);

inline std::string field_json(std::string_view name, std::string_view presence, const std::string& type) {
    return R"({"name":")" + std::string(name) + R"(","presence":")" + std::string(presence) + R"(","type":)" +
           type + "}";
}

// A record's fields as a comma-separated list of field descriptions.
template <record_type T>
std::string describe_fields(schema& s, bool input) {
    std::string out;
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto D) {
        using M = std::remove_cvref_t<decltype(std::declval<T>().*D.pointer)>;
        const char* presence = "required";
        if (is_optional<M>::value) presence = "optional";
        else if (is_required_list<T>(D.name)) presence = "required";
        else if (std::is_same_v<M, bool> || is_vector<M>::value || is_defaulted<T>(D.name)) presence = "defaulted";
        if (!out.empty()) out += ',';
        out += field_json(D.name, presence, describe_type<M>(s, input));
    });
    return out;
}

template <record_type T>
std::string describe_record(schema& s, bool input) {
    constexpr auto ts = tavro_ts_name(static_cast<const T*>(nullptr));
    return s.ref(ts.empty() ? record_name<T>() : ts, input,
                 [&] { return R"({"kind":"record","fields":[)" + describe_fields<T>(s, input) + "]}"; });
}

// A tagged result: a record whose field `tag` names the variant, followed by that variant's fields
// (each entry: the variant's name and its comma-separated field descriptions).
inline std::string tagged_json(std::string_view tag,
                               std::initializer_list<std::pair<std::string_view, std::string>> variants) {
    std::string out = R"({"kind":"tagged","tag":")" + std::string(tag) + R"(","variants":[)";
    bool first = true;
    for (const auto& [name, fields] : variants) {
        out += (first ? "" : ",") + std::string(R"({"name":")") + std::string(name) + R"(","fields":[)" + fields + "]}";
        first = false;
    }
    return out + "]}";
}

template <class T>
std::string describe_type(schema& s, bool input) {
    if constexpr (custom_described<T>) return custom_codec<T>::describe(s, input);
    else if constexpr (record_type<T>) return describe_record<T>(s, input);
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return kind_json("text");
    else if constexpr (std::is_same_v<T, bool>) return kind_json("boolean");
    else if constexpr (std::is_same_v<T, double>) return kind_json("number");
    else if constexpr (std::is_same_v<T, money>) return kind_json("money");
    else if constexpr (whole_type<T>) return kind_json("whole");
    else if constexpr (std::is_same_v<T, std::optional<text_map>>) return wrap_json("optional", kind_json("text_map"));
    else if constexpr (is_optional<T>::value) return wrap_json("optional", describe_type<typename T::value_type>(s, input));
    else if constexpr (std::is_pointer_v<T>) return wrap_json("optional", describe_type<std::remove_cv_t<std::remove_pointer_t<T>>>(s, input));
    else if constexpr (is_array<T>::value) {
        std::string out = R"({"kind":"tuple","of":[)";
        for (std::size_t i = 0; i < std::tuple_size_v<T>; ++i)
            out += (i ? "," : "") + describe_type<typename T::value_type>(s, input);
        return out + "]}";
    } else if constexpr (is_vector<T>::value) return wrap_json("list", describe_type<typename T::value_type>(s, input));
    else if constexpr (is_variant<T>::value) {
        std::string out;
        [&]<class... A>(std::type_identity<std::variant<A...>>) {
            const auto add = [&]<class X>(std::type_identity<X>) {
                if constexpr (!std::is_same_v<X, refusal>) out += (out.empty() ? "" : ",") + describe_type<X>(s, input);
            };
            (add(std::type_identity<A>{}), ...);
        }(std::type_identity<T>{});
        return R"({"kind":"union","of":[)" + out + "]}";
    } else static_assert(sizeof(T) == 0, "no boundary description for this type");
}

// ---- operations --------------------------------------------------------------------------------

template <class F>
struct signature;
template <class R, class... P>
struct signature<R (*)(P...)> {
    using result = R;
    using params = std::tuple<P...>;
};
template <class R, class... P>
struct signature<R (*)(P...) noexcept> : signature<R (*)(P...)> {};

// What an argument is held in while the call runs: a text view becomes a text, a record read once and kept
// (a held argument) is shared rather than copied.
template <class P>
struct arg_value {
    using type = std::remove_cvref_t<P>;
};
template <>
struct arg_value<std::string_view> {
    using type = std::string;
};
template <>
struct arg_value<std::optional<std::string_view>> {
    using type = std::optional<std::string>;
};
template <class T>
struct arg_value<std::span<const T>> {
    using type = std::vector<T>;
};
template <class P>
using arg_value_t = typename arg_value<std::remove_cvref_t<P>>::type;

template <class T>
struct arg_slot {
    std::shared_ptr<const T> value;
    const T& get() const { return *value; }
};

template <class T>
arg_slot<T> read_arg(args::cursor& a) {
    const auto v = a.next();
    if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
        if (auto* h = a.held()) return {h->typed<T>([&] { return read_value<T>(v); })};
    }
    return {std::make_shared<const T>(read_value<T>(v))};
}

template <auto Fn>
void call_typed(const args& in, writer& out) {
    using sig = signature<decltype(Fn)>;
    [&]<class... P>(std::type_identity<std::tuple<P...>>) {
        auto a = in.walk();
        // Braced initialisation reads the arguments first to last.
        const std::tuple<arg_slot<arg_value_t<P>>...> slots{read_arg<arg_value_t<P>>(a)...};
        std::apply([&](const auto&... s) { write_value(out, Fn(s.get()...), true); }, slots);
    }(std::type_identity<typename sig::params>{});
}

// The description of an operation `Sig`: its arguments (named) and its result.
template <class Sig>
std::string describe_op(schema& s, std::span<const std::string_view> names) {
    using sig = signature<Sig>;
    std::string out = R"({"args":[)";
    [&]<class... P>(std::type_identity<std::tuple<P...>>) {
        std::size_t i = 0;
        ((out += (i ? "," : "") + std::string(R"({"name":")") + std::string(i < names.size() ? names[i] : "") +
                 R"(","type":)" + describe_type<arg_value_t<P>>(s, true) + "}",
          ++i),
         ...);
    }(std::type_identity<typename sig::params>{});
    return out + R"(],"result":)" + describe_type<std::remove_cvref_t<typename sig::result>>(s, false) + "}";
}

// An operation read, called and written from its signature.
template <auto Fn>
op_info op(std::string_view name, std::initializer_list<std::string_view> arg_names) {
    return {name, &call_typed<Fn>, &describe_op<decltype(Fn)>, std::vector<std::string_view>(arg_names)};
}

// An operation whose arguments are read by hand (where the order of refusals differs from reading argument by
// argument) but whose boundary is still described by the signature `Sig` of the operation it stands for.
template <class Sig>
op_info manual_op(std::string_view name, op_fn fn, std::initializer_list<std::string_view> arg_names) {
    return {name, fn, &describe_op<Sig*>, std::vector<std::string_view>(arg_names)};
}

}  // namespace tavro::core::bind
