// Properties over request parsing and JSON reading, with seeded random inputs: nothing crashes, nothing malformed
// becomes a 500, and what the parser accepts is well-formed.

#include <gtest/gtest.h>

#include <random>

#include "http/router.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;

// Returns a string of uniformly random length from 0 to max_len, each character drawn uniformly
// from alphabet. The alphabet must not be empty, because pick's upper bound is its size minus one.
std::string random_text(std::mt19937& rng, std::size_t max_len, std::string_view alphabet) {
  std::uniform_int_distribution<std::size_t> len(0, max_len), pick(0, alphabet.size() - 1);
  // The length is drawn before any character, so a fixed seed gives the same run of strings every
  // time with the same standard library, and a failing input can be reproduced.
  std::string s(len(rng), ' ');
  for (auto& c : s) c = alphabet[pick(rng)];
  return s;
}

// Returns a string like random_text, but any byte value from 0 to 255 can appear, including NUL
// and bytes that are not valid UTF-8. Because the string is sized first and then filled, embedded
// NULs stay in it.
std::string random_bytes(std::mt19937& rng, std::size_t max_len) {
  std::uniform_int_distribution<std::size_t> len(0, max_len);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(len(rng), ' ');
  for (auto& c : s) c = static_cast<char>(byte(rng));
  return s;
}

constexpr std::string_view target_alphabet = "/?&=%+#abcXYZ019.-_~\\ \t\x01\x7f\xc3\xa9{}[]";

TEST(parsing_properties, accepted_targets_are_absolute_paths_without_nul) {
  std::mt19937 rng(20261215);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    auto t = random_text(rng, 40, target_alphabet);
    // Odd iterations get a leading slash, so about half the targets can be absolute. Without this,
    // few targets would be accepted and the count check at the end could fail.
    if (i % 2) t = "/" + t;
    std::string path;
    std::map<std::string, std::string> query;
    // Rejected targets are skipped. The property only constrains what parse_target accepts, not
    // how often it refuses.
    if (!http::parse_target(t, path, query)) continue;
    ++accepted;
    // ASSERT ends the test here on an empty path, so front() below is never called on an empty
    // string.
    ASSERT_FALSE(path.empty()) << t;
    EXPECT_EQ(path.front(), '/') << t;
    // The alphabet holds '%', '0' and '1', so targets such as "/%00" can come up. Decoding must
    // not leave a NUL in an accepted path.
    EXPECT_EQ(path.find('\0'), std::string::npos) << t;
  }
  // Keeps the property from passing with nothing checked: if almost every target were rejected,
  // the loop above would assert nothing.
  EXPECT_GT(accepted, 1000);
}

TEST(parsing_properties, percent_decoding_round_trips) {
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    auto raw = random_bytes(rng, 24);
    std::string enc;
    for (unsigned char c : raw) {
      char buf[4];
      // Every byte, even a plain letter, is written as '%' and two uppercase hex digits. For
      // example, byte 0x2F becomes "%2F" and a space becomes "%20". The three characters plus the
      // terminator fit buf[4] exactly.
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      enc += buf;
    }
    std::string path;
    std::map<std::string, std::string> query;
    // Inside a query value any decoded byte must come back, including NUL, '/' and '&'. These are
    // the bytes the path checks below refuse.
    ASSERT_TRUE(http::parse_target("/x?k=" + enc, path, query));
    EXPECT_EQ(query["k"], raw);
  }
  std::string path;
  std::map<std::string, std::string> query;
  EXPECT_FALSE(http::parse_target("/a%2Fb", path, query));  // an encoded slash cannot split a segment
  // An encoded NUL in the path is refused, just as the encoded slash above is.
  EXPECT_FALSE(http::parse_target("/a%00b", path, query));
  // A truncated escape with only one hex digit makes the whole target invalid.
  EXPECT_FALSE(http::parse_target("/a%4", path, query));
  // A target without a leading slash is refused.
  EXPECT_FALSE(http::parse_target("relative", path, query));
  // In the query, '+' decodes to a space, and "%26" becomes a literal '&' that does not split the
  // pair. The empty pair between "&&" leaves its neighbours alone. A key with no '=' gets an empty
  // value.
  ASSERT_TRUE(http::parse_target("/p?a=1+2&b=%26&&c", path, query));
  EXPECT_EQ(query["a"], "1 2");
  EXPECT_EQ(query["b"], "&");
  EXPECT_EQ(query["c"], "");
}

TEST(parsing_properties, the_router_prefers_literal_segments_and_captures_parameters) {
  http::router r;
  auto noop = [](request_context&) { return http::response{}; };
  // The parameter route is added before the literal one, so the match below shows that the literal
  // segment wins whatever the order of registration.
  r.add(method::get, "/users/{id}", "getUser", http::access::any_signed_in(), noop);
  r.add(method::get, "/users/pin-suggestion", "pin", http::access::any_signed_in(), noop);
  r.add(method::post, "/users/{id}/branches", "addBranch", http::access::any_signed_in(), noop);
  auto m = r.match(method::get, "/users/pin-suggestion");
  ASSERT_TRUE(m.matched);
  EXPECT_EQ(m.matched->operation_id, "pin");
  // A trailing slash still matches "/users/{id}", and the slash is not part of the captured id.
  m = r.match(method::get, "/users/u-1/");
  ASSERT_TRUE(m.matched);
  EXPECT_EQ(m.params["id"], "u-1");
  // The path exists only for POST. The match reports no route but lists the allowed methods, so a
  // caller can tell a wrong method from an unknown path.
  m = r.match(method::get, "/users/u-1/branches");
  EXPECT_FALSE(m.matched);
  EXPECT_EQ(m.allowed, (std::vector<method>{method::post}));
  // An empty segment does not fill the {id} parameter, so the double slash matches nothing.
  EXPECT_FALSE(r.match(method::get, "/users//branches").matched);
  // Registering the same method and pattern twice throws std::logic_error, even under a different
  // operation id.
  EXPECT_THROW(r.add(method::get, "/users/{id}", "again", http::access::any_signed_in(), noop), std::logic_error);
}

// One testing::world is shared by every test in this suite. It is made before the first test and
// deleted after the last, so these tests see each other's writes and must not rely on fresh data.
struct app_properties : ::testing::Test {
  static inline testing::world* w = nullptr;
  static void SetUpTestSuite() { w = new testing::world(); }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
};

TEST_F(app_properties, malformed_sign_in_bodies_are_client_errors) {
  std::mt19937 rng(42);
  // The valid body is only a seed for mutation below. It is never sent as it stands.
  const std::string valid = R"({"email":"nobody@demo.test","password":"x"})";
  // Hand-picked edge cases: an empty body, JSON of the wrong type, null and non-string fields, an
  // embedded NUL, bytes that are not UTF-8, and 100000 open brackets to test deep nesting.
  std::vector<std::string> bodies = {"", "null", "[]", "{}", "\"x\"", "{\"email\":null,\"password\":null}",
                                     "{\"email\":{},\"password\":[]}", std::string(1, '\0'), "\xff\xfe{}",
                                     "{\"email\":\"\xc3\",\"password\":\"\xff\"}", std::string(100000, '[')};
  for (int i = 0; i < 300; ++i) bodies.push_back(random_bytes(rng, 64));
  for (int i = 0; i < 300; ++i) {
    auto b = valid;
    // Three random positions are overwritten with random bytes. The same position can be hit
    // twice, so fewer than three bytes may change.
    std::uniform_int_distribution<std::size_t> at(0, b.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < 3; ++k) b[at(rng)] = static_cast<char>(byte(rng));
    bodies.push_back(b);
  }
  for (const auto& body : bodies) {
    // Only bodies that fail before the password check are sent, so the slow hash is not paid hundreds of times.
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_object() && parsed.contains("email") && parsed["email"].is_string() && parsed.contains("password") &&
        parsed["password"].is_string() && !parsed["password"].get<std::string>().empty())
      continue;
    auto r = w->call(method::post, "/api/auth/login", "", body);
    // The failing body is printed through JSON with the replace handler, so invalid UTF-8 in it
    // can be shown without a throw.
    EXPECT_TRUE(r.status == 400 || r.status == 422) << r.status << " for " << nlohmann::json(body).dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Even a refusal must carry a body that parses as JSON.
    EXPECT_TRUE(nlohmann::json::accept(r.body));
  }
}

TEST_F(app_properties, random_paths_queries_and_headers_never_fail_the_server) {
  std::mt19937 rng(99);
  auto token = w->token_for("owner@demo.test");
  const std::vector<std::string> bases = {"/api/branches", "/api/branches/", "/api/orgs", "/api/orgs/",
                                          "/api/timezones", "/api/realtime/stream", "/api/", "/"};
  for (int i = 0; i < 1500; ++i) {
    // The random suffix uses slashes, dots, '%' and query characters on top of real bases, so both
    // routed and unrouted paths come up.
    auto target = bases[i % bases.size()] + random_text(rng, 20, "abc019-_/.%?&=+");
    std::string path;
    std::map<std::string, std::string> query;
    // Only targets the parser accepts are sent, so this test exercises routing and handlers rather
    // than the parser's refusals.
    if (!http::parse_target(target, path, query)) continue;
    std::vector<std::pair<std::string, std::string>> headers;
    // Some requests carry X-Org-Id or X-Branch-Id values made of random characters that match no
    // record.
    if (i % 3 == 0) headers.emplace_back("X-Org-Id", random_text(rng, 12, "abc019-"));
    if (i % 4 == 0) headers.emplace_back("X-Branch-Id", random_text(rng, 12, "abc019-"));
    // i % 7 is cast to method, cycling through its first seven underlying values. When i is a
    // multiple of 5, a random string replaces the owner's token.
    auto r = w->call(static_cast<method>(i % 7), target, i % 5 ? token : random_text(rng, 30, "abc.-_"), "", headers);
    // Any answer below 500 is accepted, including 4xx refusals. Only a server failure breaks the
    // property.
    EXPECT_LT(r.status, 500u) << target;
    // The realtime stream base can yield a streamed response, so it is detached before the loop
    // moves on.
    if (r.stream) r.stream->detach();
  }
}

}  // namespace
}  // namespace tavro::service
