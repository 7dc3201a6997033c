// Sign-up from nothing: the code sent to the outbox, its checks, and the business made whole or not at all.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "signup/rules.hpp"
#include "signup/store.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// Every test in this suite shares one world, built once and torn down once, so users, orgs, outbox
// lines and rate-limit counts carry from one test to the next. This is why each test takes a new
// person from fresh() instead of reusing one.
struct signup_test : ::testing::Test {
    static inline testing::world* w = nullptr;
    static void SetUpTestSuite() { w = new testing::world(); }
    static void TearDownTestSuite() {
        delete w;
        w = nullptr;
    }
    // Each test starts from the same state because others change it: one moves the clock forward,
    // one tightens the limiter to three calls per address, and one closes sign-up. The limiter is
    // replaced rather than reset, so no counts carry over between tests.
    void SetUp() override {
        w->clock = std::chrono::system_clock::now();
        w->svc->signup_limits =
            std::make_shared<auth::login_limiter>(auth::login_limits{100, 100, std::chrono::hours(1)});
        w->config.signup_open = true;
    }

    // Counts across the whole suite, never reset, so no two calls to fresh() return the same
    // e-mail or phone.
    static inline int serial = 0;
    struct person {
        std::string email;
        std::string phone;
    };
    static person fresh() {
        ++serial;
        return {"owner" + std::to_string(serial) + "@cafe.test", "0100555" + std::to_string(1000 + serial)};
    }

    // Posts the public start route with an empty token. The password and business name default to
    // values that pass every check; the refusal tests override them.
    static http::response start(const person& p, const std::string& password = "brew2026cups",
                                const std::string& business = "Corner Cup") {
        json body = {{"business_name", business}, {"name", "Mona Adel"},  {"email", p.email},
                     {"phone", p.phone},          {"password", password}, {"language", "ar"}};
        return w->call(method::post, "/api/public/signup/start", "", body.dump());
    }
    // The last code written to the outbox for this e-mail.
    static std::string last_code(const std::string& email) {
        // Reads the outbox as one JSON object per line and overwrites code on each match, so the
        // last code sent to that address wins. It returns an empty string when none matches. A
        // line that is not JSON makes json::parse throw.
        std::ifstream in(w->config.outbox_file());
        std::string line, code;
        while (std::getline(in, line)) {
            auto j = json::parse(line);
            if (j["to"] == email) code = j["code"];
        }
        return code;
    }
    static http::response verify(const std::string& id, const std::string& code) {
        return w->call(method::post, "/api/public/signup/verify", "",
                       json{{"signup_id", id}, {"code", code}}.dump());
    }
    static http::response complete(const std::string& token) {
        return w->call(method::post, "/api/public/signup/complete", "", json{{"signup_token", token}}.dump());
    }
    // Reads the first column of the first row. It returns -1 when the query yields no row, so a
    // COUNT query always gives a real count.
    static std::int64_t count(const std::string& sql) {
        auto c = w->pool->acquire();
        auto s = c->prepare(sql);
        return s.step() ? s.int64(0) : -1;
    }
};

TEST_F(signup_test, a_proved_sign_up_makes_one_business_with_its_owner_signed_in) {
    auto p = fresh();
    auto orgs_before = count("SELECT COUNT(*) FROM orgs");
    auto s = start(p);
    ASSERT_EQ(s.status, 201u) << s.body;
    auto id = body_of(s)["signup_id"].get<std::string>();
    auto code = last_code(p.email);
    // A sent code is six characters long.
    ASSERT_EQ(code.size(), 6u);
    struct stat st {};
    ASSERT_EQ(::stat(w->config.outbox_file().c_str(), &st), 0);
    // The outbox is readable and writable by its owner only, because it holds live codes.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only a keyed hash of the code is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM signup_requests WHERE code_hash LIKE '%" + code + "%'"), 0);

    auto v = verify(id, code);
    ASSERT_EQ(v.status, 200u) << v.body;
    auto token = body_of(v)["signup_token"].get<std::string>();
    EXPECT_EQ(verify(id, code).status, 410u);  // a code is good once

    auto c = complete(token);
    ASSERT_EQ(c.status, 201u) << c.body;
    auto answer = body_of(c);
    EXPECT_EQ(answer["user"]["role"], "org_admin");
    EXPECT_EQ(answer["user"]["email"], p.email);
    auto org_id = answer["user"]["org_id"].get<std::string>();
    // Exactly one organisation more than before, so completion made a single business.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgs"), orgs_before + 1);
    auto org = *w->data.orgs->find(org_id);
    EXPECT_EQ(org.name, "Corner Cup");
    EXPECT_EQ(org.source, "self");
    // The request sets none of currency, timezone or tax, so these values are the service's
    // defaults for a self-made business.
    EXPECT_EQ(org.currency_code, "EGP");
    EXPECT_EQ(org.timezone, "Africa/Cairo");
    EXPECT_EQ(org.tax_rate, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE org_id = '" + org_id + "'"), 1);
    // The phone is stored with "20" in place of the leading zero. For example, 01005551001 must be
    // stored as 201005551001.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE org_id = '" + org_id + "' AND phone = '20" +
                    p.phone.substr(1) + "'"),
              1);
    // Completion also seeds the business's system roles.
    EXPECT_GT(count("SELECT COUNT(*) FROM roles WHERE org_id = '" + org_id + "' AND is_system = 1"), 0);
    // The pending request row is deleted once it is used.
    EXPECT_EQ(count("SELECT COUNT(*) FROM signup_requests WHERE id = '" + id + "'"), 0);
    // Onboarding stays open until the owner calls the finish route below, which also proves that
    // org_admin may act on its own business.
    EXPECT_FALSE(w->data.orgs->onboarding_of(org_id)->completed);

    // The session works and the owner may edit their business's settings; the password signs in too.
    auto session = answer["token"].get<std::string>();
    EXPECT_EQ(w->get("/api/auth/me", session).status, 200u);
    EXPECT_EQ(w->call(method::post, "/api/orgs/" + org_id + "/onboarding/finish", session).status, 200u);
    auto login = w->call(method::post, "/api/auth/login", "",
                         json{{"email", p.email}, {"password", "brew2026cups"}}.dump());
    EXPECT_EQ(login.status, 200u) << login.body;
    // The token is spent with the sign-up.
    EXPECT_EQ(complete(token).status, 410u);
}

// A trigger makes the owner's insert fail after the org insert. If any org row survived, the org
// and user were not written in one transaction.
TEST_F(signup_test, a_failure_after_the_business_is_made_leaves_nothing) {
    auto p = fresh();
    auto s = start(p, "brew2026cups", "Doomed Cafe");
    ASSERT_EQ(s.status, 201u);
    auto v = verify(body_of(s)["signup_id"], last_code(p.email));
    ASSERT_EQ(v.status, 200u);
    w->pool->acquire()->exec_script("CREATE TRIGGER fail_owner BEFORE INSERT ON users WHEN NEW.email = '" +
                                    p.email + "' BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    auto c = complete(body_of(v)["signup_token"]);
    // The trigger is dropped right after the failing call so that the retry at the end of the test
    // can succeed.
    w->pool->acquire()->exec_script("DROP TRIGGER fail_owner;");
    EXPECT_EQ(c.status, 500u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgs WHERE name = 'Doomed Cafe'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE email = '" + p.email + "'"), 0);
    // The sign-up can still be finished.
    EXPECT_EQ(complete(body_of(v)["signup_token"]).status, 201u);
}

TEST_F(signup_test, the_code_refuses_wrong_expired_and_locked) {
    auto p = fresh();
    auto s = start(p);
    auto id = body_of(s)["signup_id"].get<std::string>();
    auto code = last_code(p.email);
    // Picks a six-digit value that cannot equal the real code.
    auto wrong = code == "000000" ? std::string("111111") : std::string("000000");
    auto r = verify(id, wrong);
    EXPECT_EQ(r.status, 422u);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_CODE_WRONG");
    // The first miss leaves 4 tries, so a code allows five wrong tries in all.
    EXPECT_EQ(body_of(r)["vars"]["tries_left"], 4);
    // Misses two to four are still plain refusals.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(verify(id, wrong).status, 422u);
    // The fifth miss locks the request instead of reporting one more wrong try.
    r = verify(id, wrong);  // the fifth
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_CODE_LOCKED");
    r = verify(id, code);  // even the right code, once locked
    EXPECT_EQ(r.status, 423u);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_CODE_LOCKED");

    // A new code (after the wait) unlocks; it lapses after 10 minutes.
    w->clock += std::chrono::seconds(61);
    ASSERT_EQ(start(p).status, 201u);
    // Ten minutes and one second puts the new code just past its life.
    w->clock += std::chrono::minutes(10) + std::chrono::seconds(1);
    r = verify(id, last_code(p.email));
    EXPECT_EQ(r.status, 410u);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_CODE_EXPIRED");

    // A right code's token lapses after 30 minutes.
    ASSERT_EQ(start(p).status, 201u);
    r = verify(id, last_code(p.email));
    ASSERT_EQ(r.status, 200u);
    // Thirty-one minutes passes the token's 30-minute life by one minute.
    w->clock += std::chrono::minutes(31);
    r = complete(body_of(r)["signup_token"]);
    EXPECT_EQ(r.status, 410u);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_TOKEN_EXPIRED");
}

TEST_F(signup_test, codes_are_sent_no_faster_than_a_minute_and_five_an_hour) {
    auto p = fresh();
    ASSERT_EQ(start(p).status, 201u);
    // A second send within the minute is refused, with a Retry-After header telling when to try
    // again.
    auto r = start(p);
    EXPECT_EQ(r.status, 429u);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_OTP_COOLDOWN");
    EXPECT_TRUE(r.headers.get("Retry-After"));
    // Sends go out at 61, 122, 183 and 244 seconds, which makes five sends within the hour
    // counting the first.
    for (int i = 0; i < 4; ++i) {
        w->clock += std::chrono::seconds(61);
        ASSERT_EQ(start(p).status, 201u) << i;
    }
    w->clock += std::chrono::seconds(61);
    // The sixth send, at 305 seconds, hits the hourly cap rather than the cooldown.
    r = start(p);
    EXPECT_EQ(body_of(r)["code"], "SIGNUP_OTP_LIMIT");
    // An hour later all five earlier sends are older than an hour, so sending works again.
    w->clock += std::chrono::hours(1);
    EXPECT_EQ(start(p).status, 201u);
}

TEST_F(signup_test, taken_details_and_weak_passwords_are_refused) {
    struct c {
        std::string email, phone, password, code;
    };
    // The demo owner's phone in its stored form; the test relies on it being set.
    auto demo_phone = w->user("owner@demo.test").phone.value_or("");
    ASSERT_FALSE(demo_phone.empty());
    for (const auto& t :
         std::vector<c>{{"OWNER@demo.test", "01007770001", "brew2026cups", "SIGNUP_EMAIL_TAKEN"},
                        {"new1@cafe.test", "+" + demo_phone, "brew2026cups", "SIGNUP_PHONE_TAKEN"},
                        {"new2@cafe.test", "01007770002", "short1", "VALIDATION_FAILED"},
                        {"new3@cafe.test", "01007770003", "onlyletters", "VALIDATION_FAILED"},
                        {"new4@cafe.test", "01007770004", "1234567890", "VALIDATION_FAILED"},
                        {"new4@cafe.test", "not a phone", "brew2026cups", "VALIDATION_FAILED"},
                        {"not-an-email", "01007770005", "brew2026cups", "VALIDATION_FAILED"}}) {
        auto r = start({t.email, t.phone}, t.password);
        EXPECT_EQ(body_of(r)["code"], t.code)
            << t.email << " " << t.phone << " " << t.password << ": " << r.body;
    }
    EXPECT_TRUE(signup::password_problem("قهوة2026x", "a@b.c") == std::nullopt);  // Arabic letters count
    // A password equal to the e-mail is reported as a problem, even though it has both letters and
    // digits.
    EXPECT_TRUE(signup::password_problem("mona@cafe.test1", "mona@cafe.test1"));
}

TEST_F(signup_test, the_open_routes_are_limited_per_address_and_can_be_closed) {
    w->svc->signup_limits =
        std::make_shared<auth::login_limiter>(auth::login_limits{100, 3, std::chrono::hours(1)});
    // An unknown signup_id answers 410, but each call still counts against the address.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(verify("missing", "123456").status, 410u);
    auto r = verify("missing", "123456");
    EXPECT_EQ(r.status, 429u);
    EXPECT_EQ(body_of(r)["code"], "RATE_LIMITED");
    // Start shares the same per-address budget, so it is refused once verify has used up the
    // budget.
    EXPECT_EQ(start(fresh()).status, 429u);

    // The limiter is restored first, so the 404s below come from closed sign-up and not from the
    // limit.
    w->svc->signup_limits =
        std::make_shared<auth::login_limiter>(auth::login_limits{100, 100, std::chrono::hours(1)});
    w->config.signup_open = false;
    // With sign-up closed, all three routes answer 404 as if they did not exist.
    EXPECT_EQ(start(fresh()).status, 404u);
    EXPECT_EQ(verify("missing", "123456").status, 404u);
    EXPECT_EQ(complete("x").status, 404u);
}

TEST(signup_rules, slugs_are_link_safe) {
    // The name is lower-cased, runs of other characters become one hyphen, and trailing hyphens
    // are trimmed. A name with no Latin letters or digits falls back to "shop-" plus the first
    // eight characters of the second argument: "abcdef123" gives abcdef12.
    EXPECT_EQ(signup::slug_of("Corner Cup & Co.", "abcdef123"), "corner-cup-co");
    EXPECT_EQ(signup::slug_of("بيت القهوة", "abcdef123"), "shop-abcdef12");
}

}  // namespace
}  // namespace tavro::service
