#pragma once
// The tz database compiled into the core (the data is generated into tzdb_data.cpp by core/tzdb/generate.py) and
// the two questions the calendar asks of it: the UTC offset in force at an instant, and the instants at which a
// zone's wall clock shows a given local time.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavro::core::detail::tzdb {

// A local time type of a zone: its total UTC offset (standard plus daylight saving) in seconds.
struct local_type {
    std::int32_t utoff;
    std::uint8_t is_dst;
};

// The rules of one zone, as slices of the shared arrays. Before the first transition type 0 applies; after the
// last one, the POSIX TZ rule `footer` does.
struct zone_rules {
    std::uint32_t first_transition;
    std::uint32_t transition_count;
    std::uint32_t first_type;
    std::uint32_t type_count;
    std::string_view footer;
};

struct zone_name {
    std::string_view name;
    std::uint16_t zone;
};

struct database {
    std::string_view release;
    std::span<const std::int64_t> transition_times;  // seconds since the epoch, ascending within a zone
    std::span<const std::uint8_t> transition_types;  // index into the zone's types, one per transition
    std::span<const local_type> types;
    std::span<const zone_rules> zones;
    std::span<const zone_name> names;        // sorted by name
    std::span<const std::uint16_t> name_slots;  // open-addressing hash of names: index + 1, 0 for an empty slot
};

extern const database db;

// FNV-1a, 32 bits: the generator fills name_slots with the same function.
[[nodiscard]] constexpr std::uint32_t name_hash(std::string_view text) {
    std::uint32_t h = 0x811C9DC5u;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x01000193u;
    }
    return h;
}

// The table's entry for the exact (case-sensitive) name, or null: its `zone` indexes the zone rules.
[[nodiscard]] const zone_name* find(std::string_view name) noexcept;

// Total UTC offset in seconds in force at `t` (seconds since the epoch).
[[nodiscard]] std::int32_t offset_at(std::uint16_t zone, std::int64_t t) noexcept;

// The offset a POSIX TZ rule ("EET-2EEST,M4.5.5/0,M10.5.4/24") gives at `t`, or none when the rule does not
// parse. Zones use their rule past their last transition; a zone whose rule does not parse keeps the offset of
// its last local time type there instead (rule_understood tells which).
[[nodiscard]] std::optional<std::int32_t> posix_rule_offset(std::string_view rule, std::int64_t t) noexcept;
[[nodiscard]] bool rule_understood(std::uint16_t zone) noexcept;

// The instants at which the zone's wall clock shows `local` (seconds since the epoch, read on the wall clock):
// none inside a gap, two inside a repeated hour.
struct local_lookup {
    int count = 0;              // how many instants show that time
    std::int64_t earliest = 0;  // the first of them, when there is one
};
[[nodiscard]] local_lookup resolve(std::uint16_t zone, std::int64_t local) noexcept;

}  // namespace tavro::core::detail::tzdb
