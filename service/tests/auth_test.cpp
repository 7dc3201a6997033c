// Tokens, password hashes, the sign-in limiter and the default access rules.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "auth/access.hpp"
#include "auth/password.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/token.hpp"
#include "support.hpp"
#include "util/ids.hpp"

namespace tavro::service::auth {
namespace {

using namespace std::chrono_literals;
using sys = std::chrono::system_clock;

// A fixed instant, so token times are exact; the tests only add offsets to it.
const sys::time_point t0 = sys::time_point(std::chrono::seconds(1'800'000'000));

// Returns the middle of the three dot-separated parts, base64url-decoded. A decode failure is
// recorded, and whatever was decoded is still returned.
std::string payload_of(const std::string& token) {
  auto a = token.find('.'), b = token.rfind('.');
  std::string out;
  EXPECT_TRUE(util::base64url_decode(token.substr(a + 1, b - a - 1), out));
  return out;
}

TEST(tokens, carry_the_claims_and_expire_after_twelve_hours) {
  token_signer s("0123456789abcdef0123456789abcdef");
  auto t = s.issue("u1", std::string("o1"), "org_admin", t0);
  auto p = nlohmann::json::parse(payload_of(t));
  EXPECT_EQ(p["sub"], "u1");
  EXPECT_EQ(p["org_id"], "o1");
  EXPECT_EQ(p["role"], "org_admin");
  EXPECT_EQ(p["exp"].get<std::int64_t>() - p["iat"].get<std::int64_t>(), 12 * 3600);

  claims c;
  // exp minus iat is 43200 seconds. One second before exp the token verifies, and at exactly exp
  // it is reported expired.
  EXPECT_EQ(s.verify(t, t0 + 12h - 1s, c), token_status::valid);
  EXPECT_EQ(c.sub, "u1");
  EXPECT_EQ(c.org_id, std::optional<std::string>("o1"));
  EXPECT_EQ(s.verify(t, t0 + 12h, c), token_status::expired);

  // A token issued without an organisation verifies, and c.org_id comes back empty.
  auto admin = s.issue("u2", std::nullopt, "super_admin", t0);
  EXPECT_EQ(s.verify(admin, t0, c), token_status::valid);
  EXPECT_FALSE(c.org_id);
}

TEST(tokens, refuse_tampering_other_secrets_and_other_algorithms) {
  token_signer s("0123456789abcdef0123456789abcdef");
  auto t = s.issue("u1", std::string("o1"), "teller", t0);
  claims c;

  // Raise the role in the payload and keep the old signature.
  auto a = t.find('.'), b = t.rfind('.');
  auto p = nlohmann::json::parse(payload_of(t));
  p["role"] = "super_admin";
  // The raised payload is re-encoded between the original header and signature. The signature no
  // longer matches, so verify must say bad_signature.
  auto forged = t.substr(0, a + 1) + util::base64url_encode(p.dump()) + t.substr(b);
  EXPECT_EQ(s.verify(forged, t0, c), token_status::bad_signature);

  // Change the first character of the signature.
  auto flipped = t;
  // A changed first character may fail as malformed or as bad_signature, so only "not valid" is
  // required.
  flipped[b + 1] = flipped[b + 1] == 'A' ? 'B' : 'A';
  EXPECT_NE(s.verify(flipped, t0, c), token_status::valid);

  token_signer other("another secret that is long enough");
  EXPECT_EQ(other.verify(t, t0, c), token_status::bad_signature);

  // A header claiming algorithm "none", the original payload and an empty signature are refused as
  // malformed rather than checked.
  auto none = util::base64url_encode(R"({"alg":"none","typ":"JWT"})") + t.substr(a, b - a) + ".";
  EXPECT_EQ(s.verify(none, t0, c), token_status::malformed);

  // Wrong part counts, empty parts and trailing characters must never verify.
  for (const std::string& bad : std::vector<std::string>{"", "abc", "a.b", "a.b.c.d", "....", t + "x."})
    EXPECT_NE(s.verify(bad, t0, c), token_status::valid) << bad;
}

TEST(tokens, the_secret_file_is_created_private_and_reused) {
  auto dir = testing::temp_dir("secret");
  auto path = (dir / "x.db.secret").string();
  // With an empty setting the file is created owner-only (0600) and holds at least 32 bytes. A
  // second call reads the same secret back.
  auto first = load_or_create_secret("", path);
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  EXPECT_GE(first.size(), 32u);
  EXPECT_EQ(load_or_create_secret("", path), first);
  const std::string setting = "a secret from the setting, 32 bytes+";
  EXPECT_EQ(load_or_create_secret(setting, path), setting);
  // A short secret in TAVRO_TOKEN_SECRET is refused like a short file, not used.
  EXPECT_THROW((void)load_or_create_secret("from setting, 25 bytes...", path), std::runtime_error);
  EXPECT_THROW(token_signer("sixteen bytes ok"), std::invalid_argument);
  ::chmod(path.c_str(), 0644);
  // Once the file is readable by others, it is refused rather than reused.
  EXPECT_THROW((void)load_or_create_secret("", path), std::runtime_error);
  std::filesystem::remove_all(dir);
}

TEST(passwords, verify_only_the_right_password_and_salt_each_hash) {
  auto h = hash_password("s3cret pass");
  EXPECT_EQ(h.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(verify_password(h, "s3cret pass"));
  EXPECT_FALSE(verify_password(h, "s3cret pasS"));
  EXPECT_FALSE(verify_password("not a hash", "s3cret pass"));
  // Two hashes of the same password differ because each carries its own salt.
  EXPECT_NE(hash_password("s3cret pass"), h);
}

TEST(login_limits, block_an_email_after_its_failures_until_the_window_ends) {
  // At most three failures per e-mail and 100 per address within a 60-second window.
  login_limiter l({3, 100, std::chrono::seconds(60)});
  auto now = login_limiter::clock::now();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.blocked_for("10.0.0.1", "a@x.test", now), 0u);
    l.record_failure("10.0.0.1", "A@x.test", now);  // e-mails compare without case
  }
  // Ten seconds after the third failure the e-mail is blocked from any address, with at most the
  // 50 remaining seconds to wait. After 61 seconds it is free again.
  auto wait = l.blocked_for("10.0.0.2", "a@x.test", now + 10s);
  EXPECT_GT(wait, 0u);
  EXPECT_LE(wait, 50u);
  EXPECT_EQ(l.blocked_for("10.0.0.1", "b@x.test", now), 0u);  // the address is under its own limit
  EXPECT_EQ(l.blocked_for("10.0.0.1", "a@x.test", now + 61s), 0u);
}

TEST(login_limits, block_an_address_that_tries_many_emails) {
  login_limiter l({100, 4, std::chrono::seconds(60)});
  auto now = login_limiter::clock::now();
  for (int i = 0; i < 4; ++i) l.record_failure("10.0.0.9", "user" + std::to_string(i) + "@x.test", now);
  EXPECT_GT(l.blocked_for("10.0.0.9", "fresh@x.test", now), 0u);
  EXPECT_EQ(l.blocked_for("10.0.0.8", "fresh@x.test", now), 0u);
}

TEST(login_limits, success_clears_the_email_count_and_memory_stays_bounded) {
  login_limiter l({2, 1000000, std::chrono::seconds(60), 64});
  auto now = login_limiter::clock::now();
  l.record_failure("10.0.0.1", "a@x.test", now);
  l.record_success("a@x.test");
  l.record_failure("10.0.0.1", "a@x.test", now);
  // The success cleared the first failure, so a single failure sits under the limit of two.
  EXPECT_EQ(l.blocked_for("10.0.0.1", "a@x.test", now), 0u);
  // A thousand distinct addresses and e-mails must not grow the tracked entries past the bound of
  // 64.
  for (int i = 0; i < 1000; ++i) l.record_failure("10.1." + std::to_string(i), "u" + std::to_string(i), now + std::chrono::milliseconds(i));
  EXPECT_LE(l.size(), 64u);
}

TEST(default_access, follows_role_and_organisation) {
  // super_admin sees every organisation. org_admin sees and holds everything, even unknown keys,
  // within its own. Branch roles reach only their branch and hold only what their kind allows
  // there.
  auto a = make_role_authorizer();
  principal admin{"u0", "super_admin", std::nullopt, std::nullopt};
  principal owner{"u1", "org_admin", "o1", std::nullopt};
  principal teller{"u2", "teller", "o1", "b1"};
  principal kitchen{"u3", "kitchen", "o1", "b1"};

  EXPECT_TRUE(a->may_see_org(admin, "o2"));
  EXPECT_TRUE(a->may_see_org(owner, "o1"));
  EXPECT_FALSE(a->may_see_org(owner, "o2"));
  EXPECT_TRUE(a->may_see_branch(owner, {"b2", "o1"}));
  EXPECT_FALSE(a->may_see_branch(owner, {"b9", "o2"}));
  EXPECT_TRUE(a->may_see_branch(teller, {"b1", "o1"}));
  EXPECT_FALSE(a->may_see_branch(teller, {"b2", "o1"}));

  EXPECT_TRUE(a->holds(admin, "org.settings.edit", {"o2", std::nullopt}));
  EXPECT_TRUE(a->holds(owner, "anything.at.all", {"o1", "b2"}));
  EXPECT_FALSE(a->holds(owner, "branches.read", {"o2", std::nullopt}));
  EXPECT_TRUE(a->holds(teller, "branches.read", {"o1", "b1"}));
  EXPECT_FALSE(a->holds(teller, "branches.read", {"o1", "b2"}));
  EXPECT_FALSE(a->holds(teller, "org.settings.read", {"o1", "b1"}));
  EXPECT_FALSE(a->holds(kitchen, "branches.read", {"o1", "b1"}));
}

}  // namespace
}  // namespace tavro::service::auth
