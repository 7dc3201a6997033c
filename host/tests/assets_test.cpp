// Asset lookup over the table generated from tests/fixtures/desktop.
#include "tavro/host/assets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavro::host {
namespace {

// The text the recording policy returns; tests look for it inside the inserted meta tag and in
// content_security_policy.
constexpr std::string_view policy_marker = "test-policy";

// Reads the whole file in binary; an unreadable file gives an empty string, which is why the
// brotli test asserts the bytes are not empty.
std::string fixture_file(const std::string& relative) {
    std::ifstream in(std::string(TAVRO_FIXTURE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records the digests it was given, so tests can see what the lookup passed to the policy.
struct recording_policy {
    std::vector<std::string> seen;
    // The returned function captures `this`, so the recording_policy must outlive every call of
    // it.
    policy_for_page fn() {
        return [this](std::span<const std::string_view> digests) {
            // assign replaces rather than appends, so `seen` holds only the digests of the latest
            // call.
            seen.assign(digests.begin(), digests.end());
            return std::string(policy_marker);
        };
    }
};

// `target` is the requested address, `served` the asset path the answer comes from, `fallback`
// whether that answer is the entry page given for a miss.
struct lookup_case {
    std::string target;
    std::string served;
    bool fallback;
};

class asset_lookup : public testing::TestWithParam<lookup_case> {};

// Also checks that the policy meta tag appears exactly when the served path ends in ".html".
TEST_P(asset_lookup, answers_with_the_first_hit_of_the_four_tries) {
    const auto& c = GetParam();
    recording_policy policy;
    const auto answer = serve_asset(embedded_assets(), c.target, policy.fn());
    EXPECT_EQ(answer.path, c.served);
    EXPECT_EQ(answer.fallback, c.fallback);
    EXPECT_EQ(answer.body.find("<meta http-equiv=\"Content-Security-Policy\" content=\"test-policy\">") !=
                  std::string::npos,
              c.served.ends_with(".html"));
}

// Query and fragment on unknown routes fall back to the entry page. "/about" and "/about/" both
// reach "/about.html", and "/guide" reaches "/guide/index.html". "%2E" decodes to "." so
// "probe%2Ewasm" hits "probe.wasm". The malformed escape "%zz" falls back instead of failing.
INSTANTIATE_TEST_SUITE_P(
    paths, asset_lookup,
    testing::Values(lookup_case{"/", "/index.html", false}, lookup_case{"", "/index.html", false},
                    lookup_case{"/index.html", "/index.html", false},
                    lookup_case{"/login?redirect=%2Forders", "/index.html", true},
                    lookup_case{"/orders?status=open#top", "/index.html", true},
                    lookup_case{"/about", "/about.html", false}, lookup_case{"/about/", "/about.html", false},
                    lookup_case{"/guide", "/guide/index.html", false},
                    lookup_case{"/guide/", "/guide/index.html", false},
                    lookup_case{"/assets/index-fixture.css", "/assets/index-fixture.css", false},
                    lookup_case{"/assets/missing-chunk.js", "/index.html", true},
                    lookup_case{"/assets/probe%2Ewasm", "/assets/probe.wasm", false},
                    lookup_case{"/assets/bad%zzescape", "/index.html", true}));

TEST(asset_serving, sign_in_route_with_redirect_answers_the_entry_page_with_its_policy) {
    recording_policy policy;
    std::vector<std::string> logged;
    // The log callback collects every line serve_asset writes for this request.
    const auto answer = serve_asset(embedded_assets(), "/login?redirect=%2Forders", policy.fn(),
                                    [&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_EQ(answer.content_type, "text/html; charset=utf-8");
    ASSERT_TRUE(answer.content_security_policy.has_value());
    EXPECT_EQ(*answer.content_security_policy, policy_marker);
    EXPECT_NE(answer.body.find("<div id=\"root\""), std::string::npos);
    // The policy comes before the first script of the page.
    EXPECT_LT(answer.body.find("Content-Security-Policy"), answer.body.find("<script"));
    // The two inline structured-data blocks, digested independently with `openssl dgst -sha256 | base64`.
    EXPECT_EQ(policy.seen,
              (std::vector<std::string>{"'sha256-wzD7gxUgDTQqXoL+Smw5Vq0C6LMX8juf6mV1P/IXxXA='",
                                        "'sha256-fm6BGLwn4o2yYzqeTPWNAO8e6SZYsx/yF+k/U+iDZxg='"}));
    // Exactly one line is logged for this fallback, and it carries the raw target with its query.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("/login?redirect=%2Forders"), std::string::npos);
}

TEST(asset_serving, a_hit_is_not_logged_as_a_fallback) {
    recording_policy policy;
    int lines = 0;
    (void)serve_asset(embedded_assets(), "/assets/index-fixture.css", policy.fn(),
                      [&](std::string_view) { ++lines; });
    // A direct hit logs nothing, so log lines mark only fallbacks.
    EXPECT_EQ(lines, 0);
}

TEST(asset_serving, stylesheet_is_decompressed_with_a_css_type_and_no_policy) {
    recording_policy policy;
    const auto answer = serve_asset(embedded_assets(), "/assets/index-fixture.css", policy.fn());
    // The stored entry may be compressed, but the answer body equals the original fixture file.
    EXPECT_EQ(answer.body, fixture_file("assets/index-fixture.css"));
    EXPECT_EQ(answer.content_type, "text/css; charset=utf-8");
    EXPECT_FALSE(answer.content_security_policy.has_value());
    // Non-HTML answers never ask the policy for digests.
    EXPECT_TRUE(policy.seen.empty());
}

// A ".br" file is served as its stored bytes with the octet-stream type; it is not decoded.
TEST(asset_serving, brotli_twin_answers_its_stored_bytes_not_the_decoded_text) {
    recording_policy policy;
    const auto answer = serve_asset(embedded_assets(), "/assets/index-fixture.js.br", policy.fn());
    const auto stored = fixture_file("assets/index-fixture.js.br");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(answer.body, stored);
    EXPECT_NE(answer.body, fixture_file("assets/index-fixture.js"));
    EXPECT_EQ(answer.content_type, "application/octet-stream");
    EXPECT_FALSE(answer.content_security_policy.has_value());
}

TEST(asset_serving, every_entry_decodes_to_the_file_it_came_from) {
    const auto& table = embedded_assets();
    // This count matches the number of fixture files; adding a fixture means raising it.
    ASSERT_EQ(table.entries.size(), 10u);
    for (const auto& entry : table.entries) {
        // substr(1) drops the leading "/" to get the path relative to the fixture directory.
        EXPECT_EQ(decode_asset(entry), fixture_file(std::string(entry.path.substr(1)))) << entry.path;
    }
}

TEST(asset_serving, a_corrupt_compressed_entry_is_an_error_not_garbage) {
    // Bytes that are not a valid brotli stream must make decode_asset throw rather than return
    // output.
    const asset_entry corrupt{"/x.css", "\x1b\x2a\x00\xff garbage", 40, asset_encoding::brotli};
    EXPECT_THROW((void)decode_asset(corrupt), std::runtime_error);
}

TEST(asset_serving, a_table_without_an_entry_page_is_refused) {
    const asset_entry only{"/a.css", "body{}", 6, asset_encoding::stored};
    // The only entry is not the entry page, so a miss on "/missing" has no page to fall back to
    // and serve_asset throws.
    const asset_table table{std::span(&only, 1), {}};
    recording_policy policy;
    EXPECT_THROW((void)serve_asset(table, "/missing", policy.fn()), std::runtime_error);
}

TEST(content_types, follow_the_file_extension) {
    // Extension matching ignores case ("a.CSS"). Only the last extension counts, so "a.js.br" is
    // octet-stream, and a dot in a directory name ("dir.v2/file") gives no type.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/a.js", "text/javascript; charset=utf-8"},
        {"/assets/a.CSS", "text/css; charset=utf-8"},
        {"/assets/core.wasm", "application/wasm"},
        {"/assets/plex.woff2", "font/woff2"},
        {"/assets/plex.woff", "font/woff"},
        {"/fonts/Cairo-Regular.ttf", "font/ttf"},
        {"/tavro.svg", "image/svg+xml"},
        {"/favicon.ico", "image/x-icon"},
        {"/favicon-48x48.png", "image/png"},
        {"/robots.txt", "text/plain; charset=utf-8"},
        {"/index.md", "text/markdown; charset=utf-8"},
        {"/assets/a.js.br", "application/octet-stream"},
        {"/LICENSE", "application/octet-stream"},
        {"/dir.v2/file", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(policy_meta, goes_right_after_the_opening_head_tag) {
    // The <head> match ignores case and keeps its attributes; the meta tag goes right after the
    // tag's closing '>'.
    EXPECT_EQ(insert_policy_meta("<html><HEAD lang=\"en\"><title>t</title></head></html>", "a 'b'"),
              "<html><HEAD lang=\"en\"><meta http-equiv=\"Content-Security-Policy\" content=\"a 'b'\">"
              "<title>t</title></head></html>");
    // <header> is not <head>; a page without a head gets the policy first.
    EXPECT_EQ(insert_policy_meta("<header>x</header>", "p"),
              "<meta http-equiv=\"Content-Security-Policy\" content=\"p\"><header>x</header>");
    // A quote in the policy cannot end the attribute early.
    EXPECT_EQ(insert_policy_meta("<head>", "x\"><script>"),
              "<head><meta http-equiv=\"Content-Security-Policy\" content=\"x&quot;&gt;&lt;script&gt;\">");
}

}  // namespace
}  // namespace tavro::host
