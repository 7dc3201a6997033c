// Sign-up from nothing: POST /public/signup/start, /verify and /complete. A person gives their business's
// name and their own details, proves their e-mail with a short one-time code, and gets a business of their
// own with them as its owner, signed in.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>

#include "app.hpp"
#include "auth/password.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "orgs/store.hpp"
#include "signup/rules.hpp"
#include "signup/store.hpp"
#include "tavro/core/phone.hpp"
#include "users/pins.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;
using std::chrono::minutes;
using std::chrono::seconds;

// Limits of the code flow: a code lives 10 minutes and the token from verify 30; a new code for
// the same e-mail waits 60 seconds after the last one, at most 5 codes go out in a 60-minute
// window, and each code allows 5 tries.
constexpr auto code_lifetime = minutes(10);
constexpr auto token_lifetime = minutes(30);
constexpr auto resend_after = seconds(60);
constexpr auto code_window = minutes(60);
constexpr std::int64_t codes_per_window = 5;
constexpr std::int64_t tries_per_code = 5;

// Every handler reaches the sign-up rows through this; the pointer is dereferenced as it is, so
// data.signups must be set before any sign-up route runs.
signup::store& pending_signups(request_context& ctx) {
    return *ctx.svc.data.signups;
}

// Turning signup_open off makes each sign-up route answer 404 NOT_FOUND.
void check_open(request_context& ctx) {
    if (!ctx.svc.config.signup_open) throw http::not_found("NOT_FOUND", "sign-up is closed on this service");
}

// Every request to the open sign-up routes counts against the caller's address and against what it names (the
// e-mail, the sign-up or the token), so they cannot be used to flood an inbox or guess codes from one place.
void count_attempt(request_context& ctx, const std::string& key) {
    // reserve answers the seconds to wait, 0 when the attempt may go ahead; any positive wait is
    // thrown as a rate-limit refusal carrying that wait.
    auto now = auth::login_limiter::clock::now();
    if (auto wait = ctx.svc.signup_limits->reserve(ctx.req.remote_address, key, now); wait > 0)
        throw http::rate_limited(wait);
}

// Lower-cases byte by byte; the unsigned char cast keeps bytes above 0x7F from reaching tolower as
// negative values.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The checked body of a start request: e-mail lower-cased, phone in canonical form, language "en"
// or "ar".
struct start_fields {
    std::string business_name;
    std::string person_name;
    std::string email;
    std::string phone;
    std::string password;
    std::string language;
};

// A missing key is handed on as JSON null so the field helpers give their own refusal, and the
// first bad field stops the read. The password is checked last because password_problem compares
// it with the e-mail, which is lower-cased by then.
start_fields read_start(const http::request& req) {
    auto body = http::read_json_object(req);
    auto field = [&](const char* name) { return body.contains(name) ? body[name] : json(nullptr); };
    start_fields f;
    f.business_name = http::text(field("business_name"), "business_name");
    f.person_name = http::text(field("name"), "name");
    f.email = lower(http::text(field("email"), "email"));
    auto typed_phone = http::text(field("phone"), "phone");
    // The password does not go through http::text; here it only has to be a JSON string, and its
    // rules come from password_problem below.
    if (!field("password").is_string()) http::refuse_field("password", "password is required");
    f.password = field("password").get<std::string>();
    // language is optional and defaults to "en"; one_of refuses any value other than "en" or "ar".
    f.language = body.contains("language") ? http::one_of(body["language"], "language", {"en", "ar"}) : "en";
    if (f.business_name.empty()) http::refuse_field("business_name", "business_name is required");
    if (f.person_name.empty()) http::refuse_field("name", "name is required");
    http::check_chars(f.business_name, "business_name", 120);
    http::check_chars(f.person_name, "name", 120);
    if (!signup::looks_like_email(f.email)) http::refuse_field("email", "email must be an e-mail address");
    // phone_canonical answers nothing for a number it cannot read; the canonical form is both what
    // is stored and what phone_in_use compares.
    auto phone = core::phone_canonical(typed_phone);
    if (!phone) http::refuse_field("phone", "phone must be a phone number");
    f.phone = *phone;
    if (auto problem = signup::password_problem(f.password, f.email))
        http::refuse_field("password", *problem);
    return f;
}

// randombytes_uniform gives a value in 0..999999, and the loop writes its digits right to left
// into a zero-filled string so leading zeros stay: for n = 4021 the code is "004021".
std::string six_digits() {
    util::ensure_sodium();
    auto n = randombytes_uniform(1'000'000);
    std::string code(6, '0');
    for (int i = 5; i >= 0; --i, n /= 10) code[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
    return code;
}

// The context includes the sign-up id, so the same six digits give a different tag for each
// sign-up; only the tag is stored, never the code.
std::string code_hash(request_context& ctx, const std::string& signup_id, const std::string& code) {
    return users::pin_tag(ctx.svc.pin_key, "signup-code:" + signup_id, code);
}
// Tokens share one fixed context; the stored tag is what find_by_token looks up, so the token
// itself stays with the client.
std::string token_hash(request_context& ctx, const std::string& token) {
    return users::pin_tag(ctx.svc.pin_key, "signup-token", token);
}

// Without a mail relay the code is written to a file beside the database that only this account can read; it
// never goes to the log.
void deliver_code(request_context& ctx, const signup::pending& p, const std::string& code) {
    // Opened for append, so each code adds one JSON line; fchmod sets 0600 on a file that existed
    // already as well, since the mode passed to open applies only at creation.
    const auto path = ctx.svc.config.outbox_file();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open the sign-up outbox");
    ::fchmod(fd, 0600);
    // Only "ar" picks the Arabic text; every other language gets the English one.
    std::string text =
        p.language == "ar" ? "رمز التحقق من Tavro: " + code : "Your Tavro sign-up code is " + code;
    json line = {{"at", util::iso8601(ctx.svc.now())}, {"to", p.email}, {"code", code}, {"text", text}};
    auto out = line.dump() + "\n";
    // A partial write is treated as a failure and thrown.
    auto written = ::write(fd, out.data(), out.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(out.size()))
        throw std::runtime_error("cannot write the sign-up outbox");
}

// Runs before start as the route's first_off_the_network step: it checks that sign-up is open,
// validates the body and counts the attempt against the e-mail, then hands back work that hashes
// the password into ctx.prepared. The hash therefore runs only after the cheap checks and the rate
// limit have passed.
std::function<void(request_context&)> check_and_hash(request_context& ctx) {
    check_open(ctx);
    auto f = read_start(ctx.req);
    count_attempt(ctx, "start:" + f.email);
    return [password = std::move(f.password)](request_context& c) {
        c.prepared = auth::hash_password(password);
    };
}

// Creates or refreshes the pending row for an e-mail and sends a fresh code. It reads the body
// again rather than taking it from check_and_hash, and any_cast throws if ctx.prepared holds no
// string.
http::response start(request_context& ctx) {
    auto f = read_start(ctx.req);
    auto& store = pending_signups(ctx);
    // Both checks look at live accounts only; a pending row for the same e-mail is reused below
    // rather than refused.
    if (store.email_in_use(f.email))
        throw http::conflict("SIGNUP_EMAIL_TAKEN", "that e-mail already has an account");
    if (store.phone_in_use(f.phone))
        throw http::conflict("SIGNUP_PHONE_TAKEN", "that phone already has an account");
    auto now = ctx.svc.now();
    auto stamp = util::iso8601(now);
    // A default pending has an empty id, which marks a first request; an earlier row for this
    // e-mail keeps its id and counters, so a repeated start cannot reset the resend or window
    // limits.
    auto p = store.find_by_email(f.email).value_or(signup::pending{});
    if (p.id.empty()) {
        p.id = util::new_id();
        p.codes_sent = 0;
        p.window_started_at = stamp;
    } else {
        auto since = signup::seconds_between(p.code_sent_at, stamp);
        // Cooldown: 20 seconds after the last code the wait is 40, sent both in the body and as
        // Retry-After.
        if (since < resend_after.count()) {
            auto wait = static_cast<unsigned>(resend_after.count() - since);
            http::api_error e{
                429, "SIGNUP_OTP_COOLDOWN", "a code was sent just now", {{"retry_after", wait}}};
            e.headers.set("Retry-After", std::to_string(wait));
            throw e;
        }
        // The window starts at the first code; once 60 minutes have passed, counting starts again
        // from this request.
        if (signup::seconds_between(p.window_started_at, stamp) >=
            std::chrono::seconds(code_window).count()) {
            p.codes_sent = 0;
            p.window_started_at = stamp;
        }
        // With 5 codes already sent in the window, the sixth start is refused until a start after
        // the window renews it.
        if (p.codes_sent >= codes_per_window)
            throw http::api_error(429, "SIGNUP_OTP_LIMIT", "too many codes asked for");
    }
    p.email = f.email;
    p.phone = f.phone;
    p.business_name = f.business_name;
    p.person_name = f.person_name;
    p.language = f.language;
    p.password_hash = std::any_cast<std::string>(ctx.prepared);
    auto code = six_digits();
    p.code_hash = code_hash(ctx, p.id, code);
    p.code_sent_at = stamp;
    p.code_expires_at = util::iso8601(now + code_lifetime);
    p.codes_sent += 1;
    // A new code replaces the old tag, clears the wrong tries and drops any token from an earlier
    // verify, so an older code or token stops working.
    p.wrong_tries = 0;
    p.token_hash.reset();
    p.token_expires_at.reset();
    // The row is saved before the code is delivered.
    store.save(p);
    deliver_code(ctx, p, code);
    json body = {{"signup_id", p.id},
                 {"expires_at", p.code_expires_at},
                 {"resend_after", util::iso8601(now + resend_after)}};
    return http::response::json(201, http::json_text(body));
}

// Checks a code against the pending row and, when it is right, trades it for a sign-up token.
http::response verify(request_context& ctx) {
    check_open(ctx);
    auto body = http::read_json_object(ctx.req);
    auto id = http::text(body.value("signup_id", json(nullptr)), "signup_id");
    auto code = http::text(body.value("code", json(nullptr)), "code");
    count_attempt(ctx, "verify:" + id);
    auto& store = pending_signups(ctx);
    auto p = store.find(id);
    // An unknown id gets the same 410 as an expired code.
    if (!p) throw http::api_error(410, "SIGNUP_CODE_EXPIRED", "no such code; ask for a new one");
    auto now = util::iso8601(ctx.svc.now());
    // An empty code_hash means the code was already accepted; expiry is tested by comparing ISO
    // 8601 texts, which order the same way as the times they hold.
    if (p->code_hash.empty() || now >= p->code_expires_at)
        throw http::api_error(410, "SIGNUP_CODE_EXPIRED", "the code has expired or was used");
    // The try is counted before the code is compared, so tries sent in parallel cannot get past the limit.
    auto tries = store.count_try(p->id, tries_per_code);
    // No count means the row already has 5 tries; the lock lasts until start sends a new code and
    // resets wrong_tries.
    if (!tries) throw http::api_error(423, "SIGNUP_CODE_LOCKED", "too many wrong codes");
    auto expected = code_hash(ctx, p->id, code);
    // users::is_pin must accept the code, and sodium_memcmp compares the tags in time that does
    // not depend on where they differ.
    bool right = users::is_pin(code) && expected.size() == p->code_hash.size() &&
                 sodium_memcmp(expected.data(), p->code_hash.data(), expected.size()) == 0;
    if (!right) {
        // The try just counted may be the last: with 5 counted a wrong code answers 423, with 2
        // counted it answers 422 with tries_left 3.
        if (*tries >= tries_per_code)
            throw http::api_error(423, "SIGNUP_CODE_LOCKED", "too many wrong codes");
        throw http::api_error(422, "SIGNUP_CODE_WRONG", "that code is wrong",
                              {{"tries_left", tries_per_code - *tries}});
    }
    // 32 random bytes in base64url; only their tag is stored.
    auto token = util::base64url_encode(util::random_bytes(32));
    auto expires = util::iso8601(ctx.svc.now() + token_lifetime);
    // accept_code succeeds only while code_hash is still the one just checked, so of two right
    // answers sent together, or one racing a start that replaced the code, at most one gets a
    // token.
    if (!store.accept_code(p->id, p->code_hash, token_hash(ctx, token), expires))
        throw http::api_error(410, "SIGNUP_CODE_EXPIRED", "the code was used or replaced; ask for a new one");
    return http::response::json(200, http::json_text({{"signup_token", token}, {"expires_at", expires}}));
}

// The answer carries only these fields; the password hash and phone are left out.
json user_json(const users::user& u) {
    return {{"id", u.id},
            {"name", u.name},
            {"email", http::optional(u.email)},
            {"role", u.role},
            {"org_id", http::optional(u.org_id)},
            {"branch_id", http::optional(u.branch_id)}};
}

// Turns a proved sign-up into an organisation and its org_admin user, deletes the pending row and
// signs the new user in. The rate limit is keyed by the token's tag rather than by the token.
http::response complete(request_context& ctx) {
    check_open(ctx);
    auto body = http::read_json_object(ctx.req);
    auto token = http::text(body.value("signup_token", json(nullptr)), "signup_token");
    count_attempt(ctx, "complete:" + token_hash(ctx, token));
    auto& store = pending_signups(ctx);
    // An empty token skips the lookup and gets the same 410 as an unknown or lapsed one.
    auto p = token.empty() ? std::nullopt : store.find_by_token(token_hash(ctx, token));
    auto now = ctx.svc.now();
    if (!p || !p->token_expires_at || util::iso8601(now) >= *p->token_expires_at)
        throw http::api_error(410, "SIGNUP_TOKEN_EXPIRED", "the sign-up has lapsed; start again");
    // Checked again because another account may have taken the e-mail or phone since start.
    if (store.email_in_use(p->email))
        throw http::conflict("SIGNUP_EMAIL_TAKEN", "that e-mail already has an account");
    if (store.phone_in_use(p->phone))
        throw http::conflict("SIGNUP_PHONE_TAKEN", "that phone already has an account");

    orgs::org o;
    o.id = util::new_id();
    o.name = p->business_name;
    // A slug that is taken gets "-2", then "-3" and so on: "Cafe One" gives "cafe-one", then
    // "cafe-one-2".
    o.slug = signup::slug_of(p->business_name, o.id);
    for (int n = 2; store.slug_in_use(o.slug); ++n)
        o.slug = signup::slug_of(p->business_name, o.id) + "-" + std::to_string(n);
    o.source = "self";
    // A self-made organisation starts with a fixed currency and zone and zero rates.
    o.currency_code = "EGP";
    o.timezone = "Africa/Cairo";
    o.tax_rate = 0;
    o.service_charge_rate = 0;
    // The organisation is created first because the user's org_id refers to it; the pending row is
    // removed only after both exist.
    ctx.svc.data.orgs->create(o);

    users::user u;
    u.id = util::new_id();
    u.org_id = o.id;
    u.email = p->email;
    u.name = p->person_name;
    u.phone = p->phone;
    u.role = "org_admin";
    u.password_hash = p->password_hash;
    ctx.svc.data.users->create(u);
    store.remove(p->id);

    // The user is read back for the answer, with the values built here as the fallback when the
    // read gives nothing.
    auto saved = ctx.svc.data.users->find(u.id);
    // The session carries the user's stored session version, or 0 when there is none.
    auto session =
        ctx.svc.tokens.issue(u.id, u.org_id, u.role, now, ctx.svc.data.sessions->version(u.id).value_or(0));
    json answer = {{"token", session},
                   {"expires_at", util::iso8601(now + ctx.svc.tokens.lifetime())},
                   {"user", user_json(saved.value_or(u))}};
    return http::response::json(201, http::json_text(answer));
}

}  // namespace

// start runs check_and_hash first and its handler second; verify and complete make their own
// check_open and rate-limit calls.
void add_signup_routes(http::router& r) {
    using http::access;
    r.add(http::method::post, "/public/signup/start", "startSignup",
          access::open_to_all().writes().first_off_the_network(check_and_hash), start);
    // Each step of a code check stands alone: a wrong try must stay counted though the answer is a refusal.
    r.add(http::method::post, "/public/signup/verify", "verifySignup", access::open_to_all(), verify);
    r.add(http::method::post, "/public/signup/complete", "completeSignup", access::open_to_all().writes(),
          complete);
}

}  // namespace tavro::service
