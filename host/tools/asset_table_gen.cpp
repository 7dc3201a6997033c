// Build-time generator of the embedded asset table.
//
//   asset_table_gen <web build directory> <output .cpp> [<compression cache directory>]
//
// Every file under the directory becomes an entry keyed by its absolute path ("/index.html"). Files are
// compressed with Brotli at quality 11, except the build's own ".br" twins, which are already compressed
// and are carried as they are. For every HTML page the SHA-256 digests of its inline script blocks are
// written in the policy's hash-source form. The output is rewritten only when its text changes, so an
// unchanged web build does not recompile the program. Quality 11 is slow (tens of seconds for a full web
// build), and every web build rewrites its files, so compressed bytes are kept in a cache keyed by the
// SHA-256 of the content; entries no longer used are removed after each run.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string brotli_compress(const std::string& data) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(11, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

std::string base64(const unsigned char* data, int size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, size);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string sha256_hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha-256 failed");
    }
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

void write_file(const fs::path& p, std::string_view data) {
    // One temporary name per thread: two files with the same content share a cache key.
    const fs::path tmp =
        p.string() + ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream f(tmp, std::ios::binary);
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

// Compressed bytes of `raw`, from the cache when it has them.
std::string compressed(const std::string& raw, const fs::path& cache, std::string& key) {
    if (cache.empty()) return brotli_compress(raw);
    key = sha256_hex(raw) + ".br";
    const auto file = cache / key;
    if (fs::exists(file)) return read_file(file);
    auto data = brotli_compress(raw);
    write_file(file, data);
    return data;
}

std::string sha256_source(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha-256 failed");
    }
    return "'sha256-" + base64(digest, static_cast<int>(len)) + "'";
}

bool iequal_at(std::string_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    }
    return true;
}

// True when the attribute text of an opening tag has an attribute named `name` (quotes respected).
bool has_attribute(std::string_view attrs, std::string_view name) {
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (std::isspace(static_cast<unsigned char>(attrs[i])) || attrs[i] == '/'))
            ++i;
        const auto start = i;
        while (i < attrs.size() && !std::isspace(static_cast<unsigned char>(attrs[i])) && attrs[i] != '=' &&
               attrs[i] != '/')
            ++i;
        std::string attr(attrs.substr(start, i - start));
        std::transform(attr.begin(), attr.end(), attr.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!attr.empty() && attr == name) return true;
        while (i < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[i]))) ++i;
        if (i < attrs.size() && attrs[i] == '=') {
            ++i;
            while (i < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[i]))) ++i;
            if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
                const char q = attrs[i++];
                while (i < attrs.size() && attrs[i] != q) ++i;
                ++i;
            } else {
                while (i < attrs.size() && !std::isspace(static_cast<unsigned char>(attrs[i]))) ++i;
            }
        }
        if (i == start) ++i;
    }
    return false;
}

// The digests of the inline <script> blocks (those without a src attribute), in page order.
std::vector<std::string> inline_script_digests(std::string_view html) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        if (!iequal_at(html, at, "<script") || at + 7 >= html.size() ||
            !(std::isspace(static_cast<unsigned char>(html[at + 7])) || html[at + 7] == '>')) {
            ++at;
            continue;
        }
        // End of the opening tag, skipping quoted attribute values.
        std::size_t i = at + 7;
        char quote = 0;
        for (; i < html.size(); ++i) {
            if (quote != 0) {
                if (html[i] == quote) quote = 0;
            } else if (html[i] == '"' || html[i] == '\'') {
                quote = html[i];
            } else if (html[i] == '>') {
                break;
            }
        }
        if (i >= html.size()) throw std::runtime_error("unterminated <script> tag");
        const auto attrs = html.substr(at + 7, i - at - 7);
        const auto body_start = i + 1;
        std::size_t end = body_start;
        while ((end = html.find('<', end)) != std::string_view::npos && !iequal_at(html, end, "</script"))
            ++end;
        if (end == std::string_view::npos) throw std::runtime_error("unterminated <script> element");
        if (!has_attribute(attrs, "src"))
            out.push_back(sha256_source(html.substr(body_start, end - body_start)));
        at = end + 8;
    }
    return out;
}

void emit_bytes(std::ostream& out, std::string_view bytes) {
    out << '"';
    std::size_t column = 0;
    for (unsigned char c : bytes) {
        if (column >= 160) {
            out << "\"\n\"";
            column = 0;
        }
        if (c == '"' || c == '\\') {
            out << '\\' << c;
            column += 2;
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            out << c;
            ++column;
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
            column += 4;
        }
    }
    out << '"';
}

std::string cpp_string(std::string_view s) {
    std::ostringstream o;
    emit_bytes(o, s);
    return o.str();
}

struct entry {
    std::string path;  // "/…"
    fs::path file;
    bool stored = false;
    std::string raw;
    std::string data;
    std::vector<std::string> digests;
    std::string cache_key;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: asset_table_gen <web build directory> <output .cpp> [<cache directory>]\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path output = argv[2];
    const fs::path cache = argc == 4 ? fs::path(argv[3]) : fs::path();
    try {
        if (!fs::is_directory(root)) {
            throw std::runtime_error("the web build directory " + root.string() +
                                     " does not exist (build it first: make web-desktop)");
        }
        if (!cache.empty()) fs::create_directories(cache);
        std::vector<entry> entries;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file()) continue;
            entry e;
            e.file = item.path();
            e.path = "/" + fs::relative(item.path(), root).generic_string();
            e.stored = e.path.ends_with(".br");
            entries.push_back(std::move(e));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const entry& a, const entry& b) { return a.path < b.path; });
        if (std::none_of(entries.begin(), entries.end(),
                         [](const entry& e) { return e.path == "/index.html"; })) {
            throw std::runtime_error("the web build " + root.string() + " has no index.html");
        }

        // Quality 11 is slow; spread the files over the available cores.
        const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        std::vector<std::string> errors(workers);
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&, w] {
                try {
                    for (std::size_t i = w; i < entries.size(); i += workers) {
                        auto& e = entries[i];
                        e.raw = read_file(e.file);
                        e.data = e.stored ? e.raw : compressed(e.raw, cache, e.cache_key);
                        if (e.path.ends_with(".html")) e.digests = inline_script_digests(e.raw);
                    }
                } catch (const std::exception& ex) {
                    errors[w] = ex.what();
                }
            });
        }
        for (auto& t : pool) t.join();
        for (const auto& err : errors) {
            if (!err.empty()) throw std::runtime_error(err);
        }
        if (!cache.empty()) {
            std::vector<std::string> used;
            for (const auto& e : entries) used.push_back(e.cache_key);
            std::sort(used.begin(), used.end());
            for (const auto& item : fs::directory_iterator(cache)) {
                const auto name = item.path().filename().string();
                if (!std::binary_search(used.begin(), used.end(), name)) fs::remove(item.path());
            }
        }

        std::ostringstream out;
        out << "// Generated by asset_table_gen from the web build; do not edit.\n"
            << "#include \"tavro/host/assets.hpp\"\n\nnamespace tavro::host {\nnamespace {\n\n";
        std::size_t stored_total = 0;
        std::size_t raw_total = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out << "// " << entries[i].path << "\nconstexpr char data_" << i << "[] = ";
            emit_bytes(out, entries[i].data);
            out << ";\n";
            stored_total += entries[i].data.size();
            raw_total += entries[i].raw.size();
        }
        out << "\nconstexpr asset_entry entries[] = {\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            out << "    {" << cpp_string(e.path) << ", {data_" << i << ", sizeof data_" << i << " - 1}, "
                << e.raw.size() << "u, asset_encoding::" << (e.stored ? "stored" : "brotli") << "},\n";
        }
        out << "};\n\n";
        std::size_t pages = 0;
        std::ostringstream page_list;
        for (const auto& e : entries) {
            if (e.digests.empty()) continue;
            out << "constexpr std::string_view digests_" << pages << "[] = {";
            for (const auto& d : e.digests) out << cpp_string(d) << ", ";
            out << "};\n";
            page_list << "    {" << cpp_string(e.path) << ", digests_" << pages << "},\n";
            ++pages;
        }
        if (pages > 0) {
            out << "constexpr page_digests pages[] = {\n" << page_list.str() << "};\n";
            out << "constexpr asset_table table{entries, pages};\n";
        } else {
            out << "constexpr asset_table table{entries, {}};\n";
        }
        out << "\n}  // namespace\n\nconst asset_table& embedded_assets() noexcept { return table; }\n\n"
            << "}  // namespace tavro::host\n";

        const std::string text = out.str();
        if (fs::exists(output)) {
            if (read_file(output) == text) return 0;
        }
        fs::create_directories(output.parent_path());
        write_file(output, text);
        std::cout << "asset table: " << entries.size() << " entries, " << stored_total << " bytes stored, "
                  << raw_total << " bytes decoded\n";
    } catch (const std::exception& e) {
        std::cerr << "asset_table_gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
