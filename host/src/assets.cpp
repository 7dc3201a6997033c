/*
 * Serves the embedded web assets. A request target is reduced to a path and matched against the
 * sorted asset table, with a few fallbacks. The matched entry is inflated from Brotli when it is
 * compressed and given a content type by its extension. HTML answers also get the page's
 * Content-Security-Policy. The caller's policy builds it from the digests the table lists for that
 * page, and it is placed as a meta element right after the opening head tag. A table with no entry
 * page, or an asset that fails to decode, is thrown as std::runtime_error.
 */
#include "tavro/host/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace tavro::host {

namespace {

// Compares `word` against `text` from position `at`, ignoring case. Only the text side is folded,
// so `word` must already be lower case.
bool iequals_prefix(std::string_view text, std::size_t at, std::string_view word) noexcept {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

// Gives the value of one hexadecimal digit of either case, or -1, so "%2F" and "%2f" decode alike
// and a non-digit marks the escape as broken.
int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-escapes in the path are decoded so a file whose name needed escaping is still found; a broken
// escape is kept literally (it then names no file and the entry page answers).
std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // An escape needs two characters after the '%'. For example, "a%2Fb" gives "a/b", while
        // "a%2" is copied unchanged because the '%' is too close to the end.
        if (in[i] == '%' && i + 2 < in.size()) {
            const int hi = hex_value(in[i + 1]);
            const int lo = hex_value(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

// Escapes the characters that could end the double-quoted content attribute or open markup, so the
// policy text stays inside the meta element.
std::string html_attribute_escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Binary search, so `entries` must be sorted by path in the same byte order as operator<. A miss,
// or an entry that only sorts next to `path`, gives nullptr.
const asset_entry* asset_table::find(std::string_view path) const noexcept {
    const auto it = std::lower_bound(entries.begin(), entries.end(), path,
                                     [](const asset_entry& e, std::string_view p) { return e.path < p; });
    if (it == entries.end() || it->path != path) return nullptr;
    return &*it;
}

// Linear scan over the pages that carry digests; a path with none gets an empty span.
std::span<const std::string_view> asset_table::digests_for(std::string_view path) const noexcept {
    for (const auto& page : digests) {
        if (page.path == path) return page.digests;
    }
    return {};
}

std::string_view content_type_for(std::string_view path) noexcept {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> types{{
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".wasm", "application/wasm"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".txt", "text/plain; charset=utf-8"},
        {".md", "text/markdown; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
        {".br", "application/octet-stream"},
    }};
    // Only the last path segment's extension counts, so a dot in a directory name is ignored. For
    // example, "/a.b/c" has no extension and is octet-stream, while "/x/Font.WOFF2" folds to
    // ".woff2".
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [suffix, type] : types) {
        if (ext == suffix) return type;
    }
    return "application/octet-stream";
}

// Stored entries are copied out. Compressed ones are inflated into a buffer of exactly the
// recorded size, and any other decoded length counts as corruption, just like a decoder error.
std::string decode_asset(const asset_entry& entry) {
    if (entry.encoding == asset_encoding::stored) return std::string(entry.data);
    std::string out(entry.size, '\0');
    std::size_t decoded = entry.size;
    const auto status =
        BrotliDecoderDecompress(entry.data.size(), reinterpret_cast<const std::uint8_t*>(entry.data.data()),
                                &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
        throw std::runtime_error("embedded asset " + std::string(entry.path) + " is corrupt");
    }
    return out;
}

std::string insert_policy_meta(std::string_view html, std::string_view policy) {
    const std::string meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + html_attribute_escape(policy) + "\">";
    // Walks each '<' in turn looking for a head tag, and the first match gets the meta element
    // after its closing '>'. With no head tag, or an unclosed one, the meta element goes in front
    // of the whole document.
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        // "<head>" or "<head ...>", not "<header>".
        if (iequals_prefix(html, at, "<head") && at + 5 < html.size() &&
            (html[at + 5] == '>' || std::isspace(static_cast<unsigned char>(html[at + 5])))) {
            const auto close = html.find('>', at);
            if (close == std::string_view::npos) break;
            std::string out;
            out.reserve(html.size() + meta.size());
            out.append(html.substr(0, close + 1)).append(meta).append(html.substr(close + 1));
            return out;
        }
    }
    return meta + std::string(html);
}

asset_response serve_asset(const asset_table& table, std::string_view target, const policy_for_page& policy,
                           const debug_log& log) {
    // Query and fragment are cut off before decoding, so an encoded '?' in a file name stays part
    // of the path.
    auto raw = target.substr(0, target.find_first_of("?#"));
    std::string path = percent_decode(raw);
    // One trailing and one leading slash are stripped, and an empty path means the entry page. For
    // example, "/orders/?x=1" becomes "orders".
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";

    // The keys are tried in order: the exact file, the name with ".html", then a directory index.
    // For example, "orders" looks up "/orders", "/orders.html" and "/orders/index.html".
    const std::array<std::string, 3> tries{"/" + path, "/" + path + ".html", "/" + path + "/index.html"};
    const asset_entry* entry = nullptr;
    for (const auto& key : tries) {
        if ((entry = table.find(key)) != nullptr) break;
    }
    bool fallback = false;
    // Any unmatched path gets the entry page, so in-app addresses the page routes itself still
    // load; only a table without /index.html is an error.
    if (entry == nullptr) {
        entry = table.find("/index.html");
        if (entry == nullptr) throw std::runtime_error("the asset table has no /index.html");
        fallback = true;
        if (log) log("asset fallback: " + std::string(target) + " -> /index.html");
    }

    asset_response response;
    response.path = std::string(entry->path);
    response.content_type = std::string(content_type_for(entry->path));
    response.body = decode_asset(*entry);
    response.fallback = fallback;
    // Only HTML answers carry a policy, and the meta element and `content_security_policy` come
    // from the same string.
    if (response.content_type.starts_with("text/html")) {
        auto csp = policy(table.digests_for(entry->path));
        response.body = insert_policy_meta(response.body, csp);
        response.content_security_policy = std::move(csp);
    }
    return response;
}

}  // namespace tavro::host
