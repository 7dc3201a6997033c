// The embedded asset table and the lookup that answers the page's requests from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavro::host {

enum class asset_encoding : std::uint8_t {
    brotli = 0,  // compressed at build time; decoded when served
    stored = 1,  // carried as is (the web build's own `.br` twins)
};

struct asset_entry {
    std::string_view path;  // absolute, begins with "/"
    std::string_view data;  // bytes as stored in the program
    std::size_t size;       // bytes once decoded
    asset_encoding encoding;
};

// The inline-script digests of one HTML page, each in hash-source form ('sha256-<base64>').
struct page_digests {
    std::string_view path;
    std::span<const std::string_view> digests;
};

// A read-only view over a generated table. Entries are sorted by path (the generator guarantees it).
struct asset_table {
    std::span<const asset_entry> entries;
    std::span<const page_digests> digests;

    [[nodiscard]] const asset_entry* find(std::string_view path) const noexcept;
    [[nodiscard]] std::span<const std::string_view> digests_for(std::string_view path) const noexcept;
};

// Defined by the generated source that is linked into the program (and, for tests, by the fixture table).
[[nodiscard]] const asset_table& embedded_assets() noexcept;

// The program's icons as PNG files, 32×32, 128×128 and 256×256 (128×128 at double density).
[[nodiscard]] std::span<const std::string_view> window_icons() noexcept;

// The answer to one asset request.
struct asset_response {
    std::string path;  // the table key that answered
    std::string content_type;
    std::string body;
    std::optional<std::string> content_security_policy;  // set for HTML pages only
    bool fallback = false;                               // answered with the entry page for an unknown path
};

// Builds the policy for a page from its inline-script digests (see csp.hpp); injected so lookup stays pure.
using policy_for_page = std::function<std::string(std::span<const std::string_view> digests)>;

// Receives the debug line for each fallback to the entry page.
using debug_log = std::function<void(std::string_view)>;

[[nodiscard]] std::string_view content_type_for(std::string_view path) noexcept;

// Decodes an entry to its served bytes; throws std::runtime_error if a compressed entry is corrupt.
[[nodiscard]] std::string decode_asset(const asset_entry& entry);

// Turns a request target (path, optionally with query or fragment) into the served answer. Every path
// that names no file is answered with the entry page, so the page's own routes survive a reload.
// Throws std::runtime_error only when the table itself is broken (no entry page, corrupt data).
[[nodiscard]] asset_response serve_asset(const asset_table& table, std::string_view target,
                                         const policy_for_page& policy, const debug_log& log = {});

// Inserts a <meta http-equiv="Content-Security-Policy"> right after the opening <head> tag (or at the
// very start when the page has none), so the policy holds before any script is parsed.
[[nodiscard]] std::string insert_policy_meta(std::string_view html, std::string_view policy);

}  // namespace tavro::host
