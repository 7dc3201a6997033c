/*
 * Builds the Content-Security-Policy text for pages served from the custom scheme.
 * default_csp_settings fills a csp_settings from compile-time config values and splits the map
 * source lists on whitespace with split_sources. build_csp then appends one directive after
 * another through add_directive, joined by "; ". Only script-src and connect-src take the extra
 * map sources, and only script-src takes the caller's script digests.
 */
#include "tavro/host/csp.hpp"

#include <initializer_list>

#include "tavro/host/config.hpp"

namespace tavro::host {

namespace {

void add_directive(std::string& out, std::string_view name, std::initializer_list<std::string_view> sources,
                   std::span<const std::string> more = {}, std::span<const std::string_view> extra = {}) {
    // The separator goes only between directives, so the first directive starts the string with no
    // leading "; ".
    if (!out.empty()) out += "; ";
    out += name;
    auto add = [&out](std::string_view source) {
        // Empty sources are dropped, so a settings field left empty (for example no service
        // origin) adds nothing and leaves no double space.
        if (source.empty()) return;
        out += ' ';
        out += source;
    };
    for (auto s : sources) add(s);
    for (const auto& s : more) add(s);
    for (auto s : extra) add(s);
}

}  // namespace

std::vector<std::string> split_sources(std::string_view list) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < list.size()) {
        // Tokens are split on space, tab and newline only; e.g. " a  b\n" yields "a" and "b", and
        // an empty or all-blank list yields an empty vector.
        const auto start = list.find_first_not_of(" \t\n", at);
        if (start == std::string_view::npos) break;
        const auto end = list.find_first_of(" \t\n", start);
        out.emplace_back(
            list.substr(start, end == std::string_view::npos ? list.size() - start : end - start));
        at = end == std::string_view::npos ? list.size() : end;
    }
    return out;
}

csp_settings default_csp_settings() {
    return csp_settings{
        .custom_scheme = std::string(config::scheme),
        .page_origin = std::string(config::page_origin),
        .ipc_scheme = std::string(config::ipc_scheme),
        .ipc_origin = std::string(config::ipc_origin),
        .service_origin = std::string(config::service_origin),
        .map_script_sources = split_sources(config::map_script_sources),
        .map_connect_sources = split_sources(config::map_connect_sources),
    };
}

std::string build_csp(const csp_settings& s, std::span<const std::string_view> script_digests) {
    // Scheme sources need the trailing colon: a scheme name "app" becomes the source "app:", which
    // matches any address of that scheme.
    const std::string scheme = s.custom_scheme + ":";
    const std::string ipc = s.ipc_scheme + ":";
    std::string out;
    add_directive(out, "default-src", {"'self'", scheme, ipc, s.ipc_origin});
    // The custom scheme is also the asset scheme of this shell, so it stands for both roles here.
    add_directive(out, "img-src", {"'self'", "data:", "https:", scheme, s.page_origin, "blob:"});
    add_directive(out, "style-src", {"'self'", "'unsafe-inline'"});
    add_directive(out, "font-src", {"'self'", "data:"});
    // The map script sources follow the fixed ones, and the caller's digests come last, only in
    // this directive.
    add_directive(out, "script-src", {"'self'", "'unsafe-inline'", "'unsafe-eval'"}, s.map_script_sources,
                  script_digests);
    add_directive(out, "connect-src", {"'self'", scheme, ipc, s.ipc_origin, s.service_origin},
                  s.map_connect_sources);
    add_directive(out, "worker-src", {"'self'", "blob:"});
    return out;
}

}  // namespace tavro::host
