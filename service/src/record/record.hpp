#pragma once
// One description per resource drives its JSON in and out, its checks, its column list and the reading of its rows
// by column name. A resource is a plain struct described with BOOST_DESCRIBE_STRUCT plus a `fields` table that says,
// for the members that need it, how they appear and what they must satisfy:
//
//   struct branch { std::string id; std::string name; std::optional<std::string> name_ar; ... };
//   BOOST_DESCRIBE_STRUCT(branch, (), (id, name, name_ar, ...))
//   template <> struct record::fields<branch> {
//     static constexpr field table[] = {
//       {.name = "id", .writable = false},
//       {.name = "name", .required = true, .max_chars = 120},
//       {.name = "name_ar", .json = "name_translations", .translation = true, .max_chars = 120}, ...};
//   };
//
// A member missing from the table is an ordinary writable, stored field without limits. Define the table in the header
// beside the record's other declarations the stores and handlers include (e.g. branches/fields.hpp).

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace tavro::service::record {

struct field {
  std::string_view name;               // the member, and its column
  std::string_view json{};             // its name in bodies when it differs
  bool writable = true;                // read from request bodies
  bool stored = true;                  // a column of the resource's table
  bool shown = true;                   // written into answers
  bool translation = false;            // {"ar": text} on the wire, one column
  bool required = false;               // text that may not be blank
  std::size_t max_chars = 0;           // text longer than this many characters is refused
  bool ranged = false;                 // a number within [min, max]
  double min = 0;
  double max = 0;
  std::span<const std::string_view> one_of{};  // the text values allowed (null stays allowed where optional)
  std::string_view pattern{};          // a regular expression (ECMAScript) the whole text must match

  [[nodiscard]] constexpr std::string_view json_name() const { return json.empty() ? name : json; }
};

// A business day's start: "HH:MM" from 00:00 to 05:59.
inline constexpr std::string_view day_start_pattern = "^0[0-5]:[0-5][0-9]$";

// Declared only: a resource without its table (or a file that forgot to include it) does not compile, so every
// use of a resource sees the same description.
template <class T>
struct fields;

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
const field& rule(std::string_view member) {
  for (const auto& f : fields<T>::table)
    if (f.name == member) return f;
  static thread_local field plain;
  plain = field{.name = member};
  return plain;
}

template <class T, class Fn>
void each_member(Fn&& fn) {
  using members = boost::describe::describe_members<T, boost::describe::mod_public>;
  boost::mp11::mp_for_each<members>([&](auto d) { fn(d.name, d.pointer, rule<T>(d.name)); });
}

template <class V>
nlohmann::json encode(const V& v, const field& f) {
  if constexpr (is_optional<V>::value) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      if (f.translation) return v->empty() ? nlohmann::json(nullptr) : nlohmann::json{{"ar", *v}};
    }
    return *v;
  } else {
    return v;
  }
}

// One value from a body onto a member, with the shared readers (so every family refuses the same way).
template <class V>
void decode(const nlohmann::json& j, V& into, const field& f) {
  auto name = f.json_name();
  if constexpr (std::is_same_v<V, std::string>) {
    into = http::text(j, name);
  } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
    if (f.translation) {
      if (j.is_null()) into.reset();
      else if (!j.is_object()) http::refuse_field(name, std::string(name) + " must be an object");
      else if (auto ar = j.find("ar"); ar != j.end()) into = http::optional_text(*ar, name);
    } else {
      into = http::optional_text(j, name);
    }
  } else if constexpr (std::is_same_v<V, bool>) {
    into = http::flag(j, name);
  } else if constexpr (std::is_same_v<V, std::optional<bool>>) {
    into = http::optional_flag(j, name);
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    auto v = http::optional_whole(j, name);
    if (!v) http::refuse_field(name, std::string(name) + " is required");
    into = *v;
  } else if constexpr (std::is_same_v<V, std::optional<std::int64_t>>) {
    into = http::optional_whole(j, name);
  } else if constexpr (std::is_same_v<V, double>) {
    auto v = http::optional_number(j, name);
    if (!v) http::refuse_field(name, std::string(name) + " is required");
    into = *v;
  } else if constexpr (std::is_same_v<V, std::optional<double>>) {
    into = http::optional_number(j, name);
  } else {
    static_assert(sizeof(V) == 0, "no reader for this member type");
  }
}

// Whether the whole text matches the pattern (compiled once per pattern).
[[nodiscard]] bool matches(const std::string& text, std::string_view pattern);

template <class V>
void check_one(const V& v, const field& f) {
  auto name = std::string(f.json_name());
  if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::optional<std::string>>) {
    std::optional<std::string> t = v;
    if (f.required && (!t || t->empty()))
      throw http::api_error(422, "VALIDATION_FAILED", name + " is required", {{"field", name}});
    if (f.max_chars) http::check_chars(t, name, f.max_chars);
    if (!f.one_of.empty() && t) {
      bool ok = false;
      std::string list;
      for (auto a : f.one_of) {
        ok = ok || *t == a;
        list += (list.empty() ? "" : ", ") + std::string(a);
      }
      if (!ok) http::refuse_field(name, name + " must be one of " + list);
    }
    if (!f.pattern.empty() && t && !matches(*t, f.pattern))
      http::refuse_field(name, name + " must match " + std::string(f.pattern));
  } else if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
    if (f.ranged && !(static_cast<double>(v) >= f.min && static_cast<double>(v) <= f.max))
      throw http::api_error(422, "VALIDATION_FAILED", name + " is out of range",
                            {{"field", name}, {"min", f.min}, {"max", f.max}});
  } else if constexpr (std::is_same_v<V, std::optional<double>> || std::is_same_v<V, std::optional<std::int64_t>>) {
    if (v) check_one(*v, f);
  }
}

template <class V>
void read_column(const db::statement& s, int col, V& into) {
  if constexpr (std::is_same_v<V, std::string>) into = s.text(col);
  else if constexpr (std::is_same_v<V, std::optional<std::string>>) into = s.opt_text(col);
  else if constexpr (std::is_same_v<V, bool>) into = s.int64(col) != 0;
  else if constexpr (std::is_same_v<V, std::optional<bool>>) into = s.is_null(col) ? std::nullopt : std::optional<bool>(s.int64(col) != 0);
  else if constexpr (std::is_same_v<V, std::int64_t>) into = s.int64(col);
  else if constexpr (std::is_same_v<V, std::optional<std::int64_t>>) into = s.opt_int64(col);
  else if constexpr (std::is_same_v<V, double>) into = s.real(col);
  else if constexpr (std::is_same_v<V, std::optional<double>>) into = s.opt_real(col);
  else static_assert(sizeof(V) == 0, "no column reader for this member type");
}

}  // namespace detail

// The answer body of a record.
template <class T>
[[nodiscard]] nlohmann::json to_json(const T& r) {
  nlohmann::json out = nlohmann::json::object();
  detail::each_member<T>([&](const char*, auto ptr, const field& f) {
    if (f.shown) out[std::string(f.json_name())] = detail::encode(r.*ptr, f);
  });
  return out;
}

// Copies every writable field present in `body` onto `r` (absent fields keep their value; null clears an optional
// one). A mistyped field is 422 naming it.
template <class T>
void apply_json(const nlohmann::json& body, T& r) {
  detail::each_member<T>([&](const char*, auto ptr, const field& f) {
    if (!f.writable) return;
    if (auto it = body.find(std::string(f.json_name())); it != body.end()) detail::decode(*it, r.*ptr, f);
  });
}

// The table's checks on a complete record (required, lengths in characters, ranges, allowed values); the first
// field at fault is refused with 422 naming it.
template <class T>
void check(const T& r) {
  detail::each_member<T>([&](const char*, auto ptr, const field& f) { detail::check_one(r.*ptr, f); });
}

// "id, org_id, name, …": every stored member, in declaration order.
template <class T>
[[nodiscard]] std::string column_list() {
  std::string out;
  detail::each_member<T>([&](const char* name, auto, const field& f) {
    if (!f.stored) return;
    if (!out.empty()) out += ", ";
    out += name;
  });
  return out;
}

// Reads the current row into a record by column name; columns the statement lacks keep the member's default.
template <class T>
[[nodiscard]] T read_row(const db::statement& s) {
  T r{};
  detail::each_member<T>([&](const char* name, auto ptr, const field& f) {
    if (!f.stored) return;
    if (auto col = s.column_index(name); col >= 0) detail::read_column(s, col, r.*ptr);
  });
  return r;
}

// The stored members `pick` accepts, in declaration order: "a, b, c" and the members themselves bound from position
// `first` on (returns the next free position). Insert and update statements are built from the same pick.
template <class T, class Pick>
[[nodiscard]] std::vector<std::string> columns(Pick pick) {
  std::vector<std::string> out;
  detail::each_member<T>([&](const char* name, auto, const field& f) {
    if (f.stored && pick(f)) out.emplace_back(name);
  });
  return out;
}

template <class T, class Pick>
int bind_members(db::statement& s, const T& r, Pick pick, int first = 1) {
  int i = first;
  detail::each_member<T>([&](const char*, auto ptr, const field& f) {
    if (f.stored && pick(f)) s.bind(i++, db::statement::to_value(r.*ptr));
  });
  return i;
}

// The refusal of a write whose `version` is not the stored one: someone else changed the record meanwhile. A body
// without a version is applied as before.
void check_version(const nlohmann::json& body, std::int64_t stored);

}  // namespace tavro::service::record
