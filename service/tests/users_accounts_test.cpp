// Staff accounts through the application's request path against a temporary SQLite file: the dialog's field rules,
// e-mail and PIN uniqueness, who may make what, deletion that keeps history and ends sign-in, PIN suggestions,
// branch access, and that no answer ever carries a PIN or a hash.

#include <gtest/gtest.h>

#include "auth/password.hpp"
#include "support.hpp"
#include "users/pins.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// One world is shared by every test in the suite, so accounts made in one test stay for the next.
// That is why each test uses e-mails and PINs that no other test uses: a reused one would come
// back as a 409 clash instead of the outcome under test.
struct user_accounts : ::testing::Test {
  // Created in SetUpTestSuite and deleted in TearDownTestSuite; every helper below dereferences
  // it, so none may run outside the suite.
  static inline testing::world* w = nullptr;
  // A second business with its own owner, org and branch, used only to check that nothing crosses
  // from one business into another.
  static inline testing::other_business other;
  // Tokens for the seeded accounts. The owner's token is the default for send and create, so a
  // call without a token acts as the owner.
  static inline std::string owner, manager, admin;
  static inline std::string zamalek, heliopolis, maadi;
  static void SetUpTestSuite() {
    w = new testing::world();
    other = testing::add_other_business(*w);
    owner = w->token_for("owner@demo.test");
    manager = w->token_for("manager@demo.test");
    admin = w->token_for("admin@demo.test");
    // Branch ids are picked out by name. If a name were not found, its id would stay empty and
    // later requests would send an empty branch id.
    for (const auto& b : w->data.branches->list({w->demo.org_id, true, std::nullopt})) {
      if (b.name == "Zamalek") zamalek = b.id;
      if (b.name == "Heliopolis") heliopolis = b.id;
      if (b.name == "Maadi") maadi = b.id;
    }
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }

  // The body is serialised with dump, so a JSON number stays a number on the wire; the "Number
  // PIN" case depends on this.
  static http::response send(method m, const std::string& target, const json& body, const std::string& token = owner) {
    return w->call(m, target, token, body.dump());
  }
  static http::response create(const json& body, const std::string& token = owner) {
    return send(method::post, "/api/users", body, token);
  }
  // The smallest PIN account the rules accept, homed at Zamalek; the PIN is passed as a string, as
  // the rules require.
  static json teller(const std::string& name, const std::string& pin) {
    return {{"name", name}, {"role", "teller"}, {"org_id", w->demo.org_id}, {"branch_id", zamalek}, {"pin", pin}};
  }
  // EXPECT rather than ASSERT, so a failed create still returns, with an empty id when the body
  // has no "id", and the test goes on.
  static std::string made(const http::response& r) {
    EXPECT_EQ(r.status, 201u) << r.body;
    return body_of(r).value("id", "");
  }
  // Sent with an empty token, as someone not yet signed in.
  static http::response login(const std::string& email, const std::string& password) {
    return w->call(method::post, "/api/auth/login", "", json{{"email", email}, {"password", password}}.dump());
  }
  // Counts only rows without deleted_at, so soft-deleted accounts are left out; -1 means the query
  // gave no row.
  static std::int64_t live_accounts() {
    auto c = w->pool->acquire();
    auto s = c->prepare("SELECT COUNT(*) FROM users WHERE deleted_at IS NULL");
    return s.step() ? s.int64(0) : -1;
  }
};

TEST_F(user_accounts, the_dialog_rules_refuse_bad_accounts_naming_the_field_and_store_nothing) {
  // Each body lacks org_id and names the one field the answer must blame in vars.field.
  struct bad_case {
    json body;
    const char* field;
  };
  const auto org = w->demo.org_id;
  const std::vector<bad_case> cases = {
      {{{"role", "teller"}, {"pin", "111222"}}, "name"},
      {{{"name", "   "}, {"role", "teller"}, {"pin", "111222"}}, "name"},
      {{{"name", "No role"}}, "role"},
      {{{"name", "Odd role"}, {"role", "barista"}}, "role"},
      // PIN roles need a PIN, exactly six digits, and an e-mail once they have a password.
      {{{"name", "No PIN"}, {"role", "teller"}}, "pin"},
      {{{"name", "Short PIN"}, {"role", "waiter"}, {"pin", "12345"}}, "pin"},
      {{{"name", "Long PIN"}, {"role", "waiter"}, {"pin", "1234567"}}, "pin"},
      {{{"name", "Letters"}, {"role", "kitchen"}, {"pin", "12a456"}}, "pin"},
      {{{"name", "Number PIN"}, {"role", "teller"}, {"pin", 123456}}, "pin"},
      {{{"name", "Pw only"}, {"role", "teller"}, {"pin", "111222"}, {"password", "a secret"}}, "email"},
      // Other roles need an e-mail and a password.
      {{{"name", "No mail"}, {"role", "branch_manager"}, {"password", "a secret"}}, "email"},
      {{{"name", "No pw"}, {"role", "branch_manager"}, {"email", "nopw@demo.test"}}, "password"},
      {{{"name", "Bad mail"}, {"role", "branch_manager"}, {"email", "not-an-address"}, {"password", "x"}}, "email"},
      {{{"name", "Bad mail"}, {"role", "teller"}, {"email", "a@b"}, {"pin", "111222"}}, "email"},
      {{{"name", "Bad mail"}, {"role", "teller"}, {"email", "a b@c.test"}, {"pin", "111222"}}, "email"},
      {{{"name", "Bad phone"}, {"role", "teller"}, {"phone", "call me"}, {"pin", "111222"}}, "phone"},
      {{{"name", "Bad flag"}, {"role", "teller"}, {"pin", "111222"}, {"is_active", "yes"}}, "is_active"},
      {{{"name", "Elsewhere"}, {"role", "teller"}, {"pin", "111222"}, {"branch_id", other.branch.id}}, "branch_id"},
  };
  auto before = live_accounts();
  // Each case is copied so org_id can be added to it. With org_id always present, a missing
  // business is never the reason for a refusal.
  for (auto c : cases) {
    c.body["org_id"] = org;
    auto r = create(c.body);
    EXPECT_EQ(r.status, 422u) << c.body.dump() << r.body;
    EXPECT_EQ(body_of(r)["vars"]["field"], c.field) << c.body.dump();
  }
  // An equal count shows that none of the refused requests left a row behind.
  EXPECT_EQ(live_accounts(), before);

  // The smallest accounts the rules allow.
  auto pin_only = body_of(create(teller(" Nadia Samir ", "318264")));
  EXPECT_EQ(pin_only["name"], "Nadia Samir");
  EXPECT_TRUE(pin_only["email"].is_null());
  // Answers report only whether a PIN exists, never the PIN itself.
  EXPECT_TRUE(pin_only["has_pin"].get<bool>());
  EXPECT_EQ(pin_only["branch_id"], zamalek);
  // The new account starts from its role's access.
  auto as_new = w->tokens->issue(pin_only["id"].get<std::string>(), w->demo.org_id, "teller", w->clock);
  auto me = body_of(w->get("/api/authz/me", as_new));
  EXPECT_EQ(me["role_kinds"], json::array({"teller"}));
  EXPECT_NE(std::find(me["capabilities"].begin(), me["capabilities"].end(), "pos.sign_in"), me["capabilities"].end());
  // A password account with a phone and a non-default branch; signing in with it proves the
  // password was stored in a usable form.
  auto r = create({{"name", "Tarek Fawzy"}, {"role", "branch_manager"}, {"org_id", org}, {"email", "tarek@demo.test"},
                   {"password", "manager pass"}, {"phone", "+20 100 555 1234"}, {"branch_id", maadi}});
  ASSERT_EQ(r.status, 201u) << r.body;
  EXPECT_FALSE(body_of(r)["has_pin"].get<bool>());
  EXPECT_EQ(login("tarek@demo.test", "manager pass").status, 200u);
}

TEST_F(user_accounts, emails_are_unique_without_case_and_pins_within_one_business) {
  auto org = w->demo.org_id;
  auto first = made(create({{"name", "Laila Kamal"}, {"role", "branch_manager"}, {"org_id", org},
                            {"email", "laila@demo.test"}, {"password", "pw one"}}));
  // Only the case differs from the first address, yet the create is refused.
  auto r = create({{"name", "Laila Two"}, {"role", "branch_manager"}, {"org_id", org}, {"email", "LAILA@demo.test"},
                   {"password", "pw two"}});
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "EMAIL_TAKEN");
  // The seeded owner's address, changed onto another account.
  r = send(method::patch, "/api/users/" + first, {{"email", "Owner@Demo.test"}});
  EXPECT_EQ(body_of(r)["code"], "EMAIL_TAKEN");
  // Keeping your own address is not a clash.
  EXPECT_EQ(send(method::patch, "/api/users/" + first, {{"email", "laila@demo.test"}, {"name", "Laila K."}}).status, 200u);

  // 246810 is the seeded teller's PIN.
  r = create(teller("Second 246810", "246810"));
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "PIN_TAKEN");
  // Changing to a PIN held elsewhere clashes; re-sending the account's own PIN does not.
  auto id = made(create(teller("Rania Adel", "592731")));
  EXPECT_EQ(body_of(send(method::patch, "/api/users/" + id, {{"pin", "246810"}}))["code"], "PIN_TAKEN");
  EXPECT_EQ(send(method::patch, "/api/users/" + id, {{"pin", "592731"}}).status, 200u);
  // Another business may use the same PIN.
  auto theirs = w->tokens->issue(other.owner.id, other.owner.org_id, other.owner.role, w->clock);
  EXPECT_EQ(create({{"name", "Alex teller"}, {"role", "teller"}, {"org_id", other.org.id}, {"pin", "246810"}}, theirs).status,
            201u);
}

TEST_F(user_accounts, who_may_make_what) {
  auto org = w->demo.org_id;
  // With no branch given, branch_id is left out and the server picks the branch; the manager case
  // below expects the manager's own.
  auto pin_person = [&](const std::string& role, const std::optional<std::string>& branch, const std::string& pin) {
    json b = {{"name", "Made as " + role}, {"role", role}, {"org_id", org}, {"pin", pin}};
    if (branch) b["branch_id"] = *branch;
    return b;
  };
  auto staff = [&](const std::string& role, const std::string& email) {
    return json{{"name", "Made as " + role}, {"role", role}, {"org_id", org}, {"email", email}, {"password", "pw"},
                {"branch_id", zamalek}};
  };
  struct case_ {
    const char* what;
    json body;
    std::string token;
    unsigned status;
  };
  // The PINs run 402719 to 402723 and every e-mail differs, so a uniqueness clash can never hide
  // the permission result being tested.
  const std::vector<case_> cases = {
      // The manager works at Zamalek and, by branch access, at Heliopolis; not at Maadi.
      {"manager: teller at home", pin_person("teller", zamalek, "402719"), manager, 201},
      {"manager: branch defaults to their own", pin_person("waiter", std::nullopt, "402720"), manager, 201},
      {"manager: kitchen at a branch they were given", pin_person("kitchen", heliopolis, "402721"), manager, 201},
      {"manager: teller elsewhere", pin_person("teller", maadi, "402722"), manager, 403},
      {"manager: another manager", staff("branch_manager", "m2@demo.test"), manager, 403},
      {"manager: an owner", staff("org_admin", "o2@demo.test"), manager, 403},
      {"owner: a manager", staff("branch_manager", "m3@demo.test"), owner, 201},
      {"owner: another owner", staff("org_admin", "o3@demo.test"), owner, 201},
      {"owner: a platform administrator",
       {{"name", "Root"}, {"role", "super_admin"}, {"email", "root2@demo.test"}, {"password", "pw"}}, owner, 403},
      {"platform: a platform administrator",
       {{"name", "Root"}, {"role", "super_admin"}, {"email", "root3@demo.test"}, {"password", "pw"}}, admin, 201},
      {"platform: an owner of any business", staff("org_admin", "o4@demo.test"), admin, 201},
      {"teller: anyone", pin_person("teller", zamalek, "402723"), w->token_for("teller@demo.test"), 403},
  };
  for (const auto& c : cases) {
    auto r = create(c.body, c.token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // Only the manager's refusals are checked for the ROLE_NOT_ALLOWED code; the other 403s are
    // checked by status alone.
    if (c.status == 403 && c.token == manager) EXPECT_EQ(body_of(r)["code"], "ROLE_NOT_ALLOWED") << c.what;
  }

  // Changes follow the same rules on the account as it is and as it would become.
  auto mine = made(create(pin_person("teller", zamalek, "402730"), manager));
  // A teller promoted to branch_manager would be a role the manager may not create, so the change
  // is refused even with the e-mail that role needs.
  EXPECT_EQ(send(method::patch, "/api/users/" + mine, {{"role", "branch_manager"}, {"email", "up@demo.test"}}, manager).status,
            403u);
  EXPECT_EQ(send(method::patch, "/api/users/" + mine, {{"branch_id", maadi}}, manager).status, 403u);
  EXPECT_EQ(send(method::patch, "/api/users/" + mine, {{"role", "waiter"}, {"name", "Now waiting"}}, manager).status, 200u);
  // The role change ended the account's earlier sign-ins: a new one carries the new session version.
  auto as_waiter = w->tokens->issue(mine, w->demo.org_id, "waiter", w->clock, w->data.sessions->version(mine).value_or(0));
  EXPECT_EQ(body_of(w->get("/api/authz/me", as_waiter))["role_kinds"], json::array({"waiter"}));
  // The owner is outside the manager's branches: reported missing.
  auto owner_id = w->user("owner@demo.test").id;
  EXPECT_EQ(send(method::patch, "/api/users/" + owner_id, {{"name", "x"}}, manager).status, 404u);
  // The delete is hidden behind the same 404, so the manager cannot even learn that the owner's
  // account exists.
  EXPECT_EQ(w->call(method::del, "/api/users/" + owner_id, manager).status, 404u);
  // Another business's accounts are missing too.
  EXPECT_EQ(send(method::patch, "/api/users/" + other.owner.id, {{"name", "x"}}).status, 404u);
  // A manager may change their own details but not their own role.
  auto self = w->user("manager@demo.test").id;
  EXPECT_EQ(send(method::patch, "/api/users/" + self, {{"phone", "201112345679"}}, manager).status, 200u);
  EXPECT_EQ(send(method::patch, "/api/users/" + self, {{"role", "org_admin"}}, manager).status, 403u);
}

TEST_F(user_accounts, deleting_keeps_the_history_and_ends_every_way_of_signing_in) {
  auto org = w->demo.org_id;
  auto id = made(create({{"name", "Sherif Nour"}, {"role", "teller"}, {"org_id", org}, {"branch_id", zamalek},
                         {"pin", "753159"}, {"email", "sherif@demo.test"}, {"password", "teller pass"}}));
  // Signing in and checking /api/auth/me first proves the token worked, so the later 401 can only
  // come from the deletion.
  auto signed_in = login("sherif@demo.test", "teller pass");
  ASSERT_EQ(signed_in.status, 200u);
  auto token = body_of(signed_in)["token"].get<std::string>();
  ASSERT_EQ(w->get("/api/auth/me", token).status, 200u);
  // Extra branch access given before the delete shows that access rows do not block deletion.
  ASSERT_EQ(w->call(method::post, "/api/users/" + id + "/branches", owner, json{{"branch_id", maadi}}.dump()).status, 200u);

  ASSERT_EQ(w->call(method::del, "/api/users/" + id, owner).status, 204u);
  EXPECT_EQ(w->get("/api/auth/me", token).status, 401u);
  EXPECT_EQ(login("sherif@demo.test", "teller pass").status, 401u);
  // Once deleted, the account answers as missing rather than as already deleted.
  EXPECT_EQ(w->call(method::del, "/api/users/" + id, owner).status, 404u);
  // A page size of 500 covers every account the suite makes, so the deleted id would show up if it
  // were listed.
  for (const auto& u : body_of(w->get("/api/users?per_page=500", owner))["data"]) EXPECT_NE(u["id"], id);
  {
    auto c = w->pool->acquire();
    // The row is read directly from the table: the name is kept, the address has moved to
    // deleted_email, is_active is 0 and deleted_at is set.
    auto s = c->prepare("SELECT name, deleted_email, is_active, deleted_at IS NOT NULL FROM users WHERE id = ?");
    s.bind_all(id);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "Sherif Nour");
    EXPECT_EQ(s.text(1), "sherif@demo.test");
    EXPECT_EQ(s.int64(2), 0);
    EXPECT_EQ(s.int64(3), 1);
  }
  // The address and the PIN are free again for a new account.
  EXPECT_EQ(create({{"name", "Sherif again"}, {"role", "teller"}, {"org_id", org}, {"branch_id", zamalek},
                    {"pin", "753159"}, {"email", "sherif@demo.test"}, {"password", "new pass"}})
                .status,
            201u);

  // A switched-off account cannot sign in either.
  auto off = made(create({{"name", "Dina Off"}, {"role", "branch_manager"}, {"org_id", org}, {"email", "dina@demo.test"},
                          {"password", "dina pass"}, {"branch_id", zamalek}}));
  // The token is taken before the account is switched off, to show that tokens already issued stop
  // working.
  auto dina = body_of(login("dina@demo.test", "dina pass"))["token"].get<std::string>();
  ASSERT_EQ(send(method::patch, "/api/users/" + off, {{"is_active", false}}).status, 200u);
  EXPECT_EQ(w->get("/api/auth/me", dina).status, 401u);
  EXPECT_EQ(login("dina@demo.test", "dina pass").status, 401u);
}

TEST_F(user_accounts, nobody_removes_themselves_or_the_last_owner) {
  auto owner_id = w->user("owner@demo.test").id;
  // Acting on one's own account is refused with separate codes for deleting and for switching off.
  auto r = w->call(method::del, "/api/users/" + owner_id, owner);
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "CANNOT_DELETE_SELF");
  EXPECT_EQ(body_of(send(method::patch, "/api/users/" + owner_id, {{"is_active", false}}))["code"], "CANNOT_CHANGE_SELF");

  // A business of one owner, looked after by the platform administrator.
  auto their_owner = other.owner.id;
  // The other business has a single owner, so even the platform administrator cannot delete,
  // demote or switch that owner off.
  r = w->call(method::del, "/api/users/" + their_owner, admin);
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "LAST_OWNER");
  // The demotion carries a PIN so the teller role's field rules pass, and the refusal can only
  // come from the last-owner rule.
  EXPECT_EQ(body_of(send(method::patch, "/api/users/" + their_owner, {{"role", "teller"}, {"pin", "680913"}}, admin))["code"],
            "LAST_OWNER");
  EXPECT_EQ(body_of(send(method::patch, "/api/users/" + their_owner, {{"is_active", false}}, admin))["code"], "LAST_OWNER");
  // With a second owner, the first may go.
  made(create({{"name", "Second owner"}, {"role", "org_admin"}, {"org_id", other.org.id}, {"email", "owner2@alex.test"},
               {"password", "pw"}},
              admin));
  // Since the world is shared, this owner stays deleted for the later tests; those only expect 404
  // or 422 when they name it.
  EXPECT_EQ(w->call(method::del, "/api/users/" + their_owner, admin).status, 204u);
}

TEST_F(user_accounts, a_suggested_pin_is_never_one_in_use) {
  // A business where every PIN ending in 0, 1 or 2 is taken: three in ten of all PINs.
  orgs::org busy;
  busy.id = util::new_id();
  busy.name = "Busy Bakery";
  // Six characters of the new id keep the slug distinct from other businesses.
  busy.slug = "busy-" + busy.id.substr(0, 6);
  w->data.orgs->create(busy);
  {
    // The rows are written straight to the table inside one transaction, so all 300,000 fillers
    // are committed together: 3 of every 10 numbers in 0..999,999.
    auto c = w->pool->acquire();
    db::transaction tx(*c);
    auto s = c->prepare("INSERT INTO users (id, org_id, name, role, pin_tag) VALUES (?, ?, 'Filler', 'teller', ?)");
    // Seven bytes hold six zero-padded digits and the terminator; n = 42 becomes "000042".
    char pin[7];
    for (int n = 0; n < 1'000'000; ++n) {
      // Only numbers ending in 0, 1 or 2 are kept: n = 42 is inserted, n = 43 is skipped.
      if (n % 10 > 2) continue;
      std::snprintf(pin, sizeof pin, "%06d", n);
      // The prepared statement is reused, so it is reset before each new bind.
      s.reset();
      // Only pin_tag is filled, computed with the service's key for this business, so the fillers
      // occupy PINs without having any hash.
      s.bind_all(util::new_id(), busy.id, users::pin_tag(w->svc->pin_key, busy.id, pin));
      s.run();
    }
    tx.commit();
  }
  // Forty requests: any suggestion ending in 0, 1 or 2 would be a PIN already taken.
  for (int i = 0; i < 40; ++i) {
    auto r = w->get("/api/users/pin-suggestion?org_id=" + busy.id, admin);
    ASSERT_EQ(r.status, 200u) << r.body;
    auto pin = body_of(r)["pin"].get<std::string>();
    ASSERT_TRUE(users::is_pin(pin)) << pin;
    EXPECT_GT(pin.back(), '2') << pin << " is in use";
    EXPECT_FALSE(users::is_guessable_pin(pin)) << pin;
  }
  // The scope's business when none is named; and only with the right to edit accounts.
  EXPECT_EQ(w->get("/api/users/pin-suggestion", owner).status, 200u);
  EXPECT_EQ(w->get("/api/users/pin-suggestion", w->token_for("teller@demo.test")).status, 403u);
  EXPECT_EQ(w->get("/api/users/pin-suggestion?org_id=" + other.org.id, owner).status, 403u);
}

TEST_F(user_accounts, pins_are_guessable_when_one_digit_or_a_straight_run) {
  // One repeated digit, or a run going up or down by one at each step.
  for (const char* pin : {"000000", "777777", "123456", "456789", "987654", "543210"})
    EXPECT_TRUE(users::is_guessable_pin(pin)) << pin;
  // Runs do not wrap: 098765 starts at 0 and then jumps to 9, and 901234 goes from 9 to 0, so
  // neither is a straight run. 123457 breaks on its last step, and 112233 repeats each digit.
  for (const char* pin : {"246810", "123457", "112233", "098765", "901234"}) EXPECT_FALSE(users::is_guessable_pin(pin)) << pin;
}

TEST_F(user_accounts, branch_access_is_added_and_removed_within_the_business) {
  auto id = made(create(teller("Hany Said", "624093")));
  auto path = "/api/users/" + id + "/branches";
  // What the person may reach follows at once.
  auto hany = w->tokens->issue(id, w->demo.org_id, "teller", w->clock);
  auto reaches_maadi = [&] { return w->get("/api/branches/" + maadi, hany).status; };
  EXPECT_EQ(reaches_maadi(), 403u);
  // Maps each branch_id to its "home" flag, which is true only for the account's home branch.
  auto listed = [&](const http::response& r) {
    std::map<std::string, bool> out;
    for (const auto& b : body_of(r)) out[b["branch_id"]] = b["home"];
    return out;
  };
  EXPECT_EQ(listed(w->get(path, owner)), (std::map<std::string, bool>{{zamalek, true}}));
  auto r = send(method::post, path, {{"branch_id", maadi}});
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(listed(r), (std::map<std::string, bool>{{zamalek, true}, {maadi, false}}));
  EXPECT_EQ(listed(send(method::post, path, {{"branch_id", maadi}})).size(), 2u);  // again: no change
  // The stored access list holds only the extra branches, not the home branch.
  EXPECT_EQ(w->data.users->branch_access(id), std::vector<std::string>{maadi});
  EXPECT_EQ(reaches_maadi(), 200u);

  // A branch of another business and an id that does not exist are both refused as bad input.
  EXPECT_EQ(send(method::post, path, {{"branch_id", other.branch.id}}).status, 422u);
  EXPECT_EQ(send(method::post, path, {{"branch_id", "missing"}}).status, 422u);
  // The manager works at Zamalek and Heliopolis: they may share those, not Maadi.
  EXPECT_EQ(body_of(send(method::post, path, {{"branch_id", heliopolis}}, manager)).size(), 3u);
  EXPECT_EQ(w->call(method::del, path + "/" + maadi, manager).status, 403u);

  // The home branch cannot be taken away through the access list.
  r = w->call(method::del, path + "/" + zamalek, owner);
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "HOME_BRANCH");
  EXPECT_EQ(w->call(method::del, path + "/" + maadi, owner).status, 204u);
  EXPECT_EQ(reaches_maadi(), 403u);
  // Removing access that is no longer there still answers 204.
  EXPECT_EQ(w->call(method::del, path + "/" + maadi, owner).status, 204u);
  EXPECT_EQ(listed(w->get(path, owner)), (std::map<std::string, bool>{{zamalek, true}, {heliopolis, false}}));
  EXPECT_EQ(w->get("/api/users/" + other.owner.id + "/branches", owner).status, 404u);
}

TEST_F(user_accounts, the_list_searches_pages_counts_and_keeps_branch_staff_to_their_branches) {
  auto org = w->demo.org_id;
  // Both waiters share one phone number, so the phone search below must find two accounts.
  for (auto [name, pin, branch] : {std::tuple{"Zeinab Fathy", "314159", maadi}, {"Zeinab Morsi", "271828", zamalek}})
    made(create({{"name", name}, {"role", "waiter"}, {"org_id", org}, {"branch_id", branch}, {"pin", pin},
                 {"phone", "+20 122 999 0001"}}));
  // The query is lower case and the names are not, so the match ignores case. One result per page
  // gives two pages.
  auto page = body_of(w->get("/api/users?q=zeinab&per_page=1", owner));
  EXPECT_EQ(page["total"], 2);
  EXPECT_EQ(page["total_pages"], 2);
  ASSERT_EQ(page["data"].size(), 1u);
  EXPECT_EQ(page["data"][0]["name"], "Zeinab Fathy");
  EXPECT_EQ(body_of(w->get("/api/users?q=zeinab&per_page=1&page=2", owner))["data"][0]["name"], "Zeinab Morsi");
  // %20 decodes to a space, so the search is "999 0001", found inside the shared phone number.
  EXPECT_EQ(body_of(w->get("/api/users?q=999%200001", owner))["total"], 2);
  EXPECT_EQ(body_of(w->get("/api/users?q=owner@demo", owner))["data"][0]["email"], "owner@demo.test");
  // %25 decodes to "%"; taken as a pattern it would match every account, but the total is 0.
  EXPECT_EQ(body_of(w->get("/api/users?q=%25", owner))["total"], 0);  // wildcards are taken literally

  auto all = body_of(w->get("/api/users?per_page=500", owner));
  std::int64_t counted = 0;
  // The per-role counts add up to the total, so every listed account belongs to exactly one role.
  for (const auto& [role, n] : all["role_counts"].items()) counted += n.get<std::int64_t>();
  EXPECT_EQ(counted, all["total"]);
  // The manager sees the accounts homed at Zamalek and Heliopolis only.
  for (const auto& u : body_of(w->get("/api/users?per_page=500", manager))["data"])
    EXPECT_TRUE(u["branch_id"] == zamalek || u["branch_id"] == heliopolis) << u.dump();
  EXPECT_EQ(w->get("/api/users?org_id=" + other.org.id, owner).status, 403u);
  EXPECT_EQ(w->get("/api/users", w->token_for("teller@demo.test")).status, 403u);
}

TEST_F(user_accounts, no_answer_carries_a_pin_or_a_hash) {
  const std::string pin = "482913", changed = "739154";
  auto r = create({{"name", "Mariam Saleh"}, {"role", "teller"}, {"org_id", w->demo.org_id}, {"branch_id", zamalek},
                   {"pin", pin}, {"email", "mariam@demo.test"}, {"password", "mariam pass"}});
  auto id = made(r);
  // The answers cover creating, changing the PIN, the list, branch access, signing in and reading
  // the signed-in account.
  std::vector<http::response> answers = {r, send(method::patch, "/api/users/" + id, {{"pin", changed}}),
                                         w->get("/api/users?per_page=500", owner),
                                         w->get("/api/users/" + id + "/branches", owner),
                                         login("mariam@demo.test", "mariam pass")};
  // back() is the login answer here, and its token is used for /api/auth/me.
  answers.push_back(w->get("/api/auth/me", body_of(answers.back())["token"].get<std::string>()));
  for (const auto& a : answers) {
    EXPECT_LT(a.status, 300u) << a.body;
    // Each answer's raw text is searched, so a field name such as pin_hash or password is caught
    // as well as a PIN value or an argon2 hash prefix.
    for (const char* secret : {"482913", "739154", "pin_hash", "pin_tag", "password", "$argon2"})
      EXPECT_EQ(a.body.find(secret), std::string::npos) << secret << " in " << a.body;
  }
  // Stored as a hash that checks the new PIN, never in clear.
  auto stored = *w->data.users->find(id);
  ASSERT_TRUE(stored.pin_hash);
  EXPECT_TRUE(auth::verify_password(*stored.pin_hash, changed));
  EXPECT_FALSE(auth::verify_password(*stored.pin_hash, pin));
  // The tag is computed from the key, the business and the PIN, the same kind of value the
  // busy-business test inserts to mark PINs as taken.
  EXPECT_EQ(stored.pin_tag, users::pin_tag(w->svc->pin_key, w->demo.org_id, changed));
}

}  // namespace
}  // namespace tavro::service
