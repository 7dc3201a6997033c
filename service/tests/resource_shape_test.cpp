// The shared resource shape through the real request path: the one reach of a person (home branch plus the branches
// they were given), checks made where the record lives, guards and their writes in one transaction (raced with real
// threads against a file database), events only after commit, record versions, and field checks that count
// characters.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "authz/store.hpp"
#include "branches/fields.hpp"
#include "record/record.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// A fresh world is built for every test, unlike app_properties, so writes here never reach other
// tests. w is declared first, so it exists before the token and id members are read from it.
struct shape : ::testing::Test {
  testing::world w;
  std::string owner = w.token_for("owner@demo.test");
  std::string manager = w.token_for("manager@demo.test");
  std::string manager_id = w.user("manager@demo.test").id;
  // These are filled by the constructor. A name that no branch has leaves its id empty.
  std::string zamalek, heliopolis, maadi, warehouse;

  shape() {
    // Ids are picked by name, and the warehouse by kind. If several branches are warehouses, the
    // last one listed wins.
    for (const auto& b : w.data.branches->list({w.demo.org_id, true, std::nullopt})) {
      if (b.name == "Zamalek") zamalek = b.id;
      if (b.name == "Heliopolis") heliopolis = b.id;
      if (b.name == "Maadi") maadi = b.id;
      if (b.kind == "warehouse") warehouse = b.id;
    }
  }

  // Sends the body as serialized JSON with a JSON content type and no other headers. In particular
  // it sends no X-Branch-Id scope.
  http::response send(method m, const std::string& target, const json& body, const std::string& token) {
    return w.call(m, target, token, body.dump(), {{"Content-Type", "application/json"}});
  }

  // A person of the demo business made straight in the store, with their base role.
  std::string person(const std::string& role, const std::optional<std::string>& branch, const std::string& email = "") {
    // The account is written straight to the store, skipping the HTTP checks, so a test can set up
    // people that the caller under test could not create.
    users::user u;
    u.id = util::new_id();
    u.org_id = w.demo.org_id;
    u.branch_id = branch;
    // The name is the role plus the first four characters of the new id, for example "teller
    // 3f9a", which keeps names distinct across calls.
    u.name = role + " " + u.id.substr(0, 4);
    u.role = role;
    // An empty email becomes no email, so these people can only sign in through token_of.
    u.email = email.empty() ? std::optional<std::string>() : email;
    w.data.users->create(u);
    // The base role assignment is made separately from the account row. Without it the person
    // would have a role name but no assigned rights.
    w.data.authz->ensure_base_assignment(u.id, w.demo.org_id, role);
    return u.id;
  }

  void set_override(const std::string& user, const std::string& key, const std::optional<std::string>& branch,
                    const std::string& effect, std::optional<auth::limits> limits = std::nullopt) {
    // The override is written straight to the store, and then the business's epoch is bumped. The
    // tests rely on the next request reflecting the change.
    w.data.authz->set_override(w.demo.org_id, {user, key, branch, effect, std::nullopt, limits, std::nullopt, {}});
    w.data.authz->bump_epoch(w.demo.org_id);
  }

  std::string token_of(const std::string& user_id) {
    // Issues a token for any stored id, including people made by person() without an email. find
    // is dereferenced without a check, so the id must exist.
    auto u = *w.data.users->find(user_id);
    return w.tokens->issue(u.id, u.org_id, u.role, w.clock);
  }
};

// ---- reach ----------------------------------------------------------------------------------------------------------

TEST_F(shape, a_person_sees_every_branch_they_work_at_not_only_their_home) {
  // The demo manager's reach is Zamalek plus Heliopolis, so the list must hold exactly those two,
  // and Maadi must not appear.
  auto r = w.get("/api/branches", manager);
  ASSERT_EQ(r.status, 200u) << r.body;
  std::set<std::string> seen;
  for (const auto& b : body_of(r)) seen.insert(b["id"].get<std::string>());
  EXPECT_EQ(seen, (std::set<std::string>{zamalek, heliopolis}));
  // A single read follows the same reach.
  EXPECT_EQ(w.get("/api/branches/" + heliopolis, manager).status, 200u);
  // A branch outside reach answers 403, while an account outside reach answers 404 in the by-id
  // test further down.
  EXPECT_EQ(w.get("/api/branches/" + maadi, manager).status, 403u);
}

// ---- checks where the record lives ------------------------------------------------------------------------------------

TEST_F(shape, a_per_branch_deny_holds_at_that_branch_whatever_the_request_scope) {
  auto teller_at_heliopolis = person("teller", heliopolis);
  auto teller_at_zamalek = person("teller", zamalek);
  // All three denies are scoped to Heliopolis only, so the same manager keeps these rights at
  // Zamalek.
  set_override(manager_id, "staff.users.edit", heliopolis, "deny");
  set_override(manager_id, "staff.users.create", heliopolis, "deny");
  set_override(manager_id, "staff.users.read", heliopolis, "deny");
  // The dashboard scopes a manager to their home branch.
  std::vector<std::pair<std::string, std::string>> home = {{"X-Branch-Id", zamalek}};
  struct attempt {
    const char* name;
    method verb;
    std::string target;
    json body;
    unsigned status;
  };
  // Each case pairs a request with its expected status. The Heliopolis cases are refused even
  // though the X-Branch-Id scope is Zamalek. The check follows the branch of the record, or the
  // branch_id in the body, not the request's scope.
  std::vector<attempt> cases = {
      {"reset a PIN at the denied branch", method::patch, "/api/users/" + teller_at_heliopolis, {{"pin", "481516"}}, 403},
      {"reset a PIN at home", method::patch, "/api/users/" + teller_at_zamalek, {{"pin", "481517"}}, 200},
      {"create a teller at the denied branch", method::post, "/api/users",
       {{"name", "New teller"}, {"role", "teller"}, {"branch_id", heliopolis}, {"pin", "623846"}}, 403},
      {"create a teller at home", method::post, "/api/users",
       {{"name", "New teller"}, {"role", "teller"}, {"branch_id", zamalek}, {"pin", "623847"}}, 201},
      {"give access to the denied branch", method::post, "/api/users/" + teller_at_zamalek + "/branches",
       {{"branch_id", heliopolis}}, 403},
      {"read an account at the denied branch", method::get, "/api/users/" + teller_at_heliopolis, nullptr, 403},
      {"read an account at home", method::get, "/api/users/" + teller_at_zamalek, nullptr, 200},
  };
  for (const auto& c : cases) {
    // A null body is sent as an empty string, not as the text "null".
    auto r = w.call(c.verb, c.target, manager, c.body.is_null() ? "" : c.body.dump(), home);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
  }
  // The list leaves out the accounts homed where reading them is denied.
  auto list = w.get("/api/users?per_page=500", manager, home);
  ASSERT_EQ(list.status, 200u) << list.body;
  auto listed = body_of(list);
  for (const auto& u : listed["data"]) EXPECT_NE(u["branch_id"], heliopolis) << u.dump();
}

TEST_F(shape, delegated_access_editing_stays_within_the_branches_where_the_right_is_held) {
  // This person is homed at Maadi, which is outside the Zamalek manager's branches.
  auto maadi_manager = person("branch_manager", maadi, "maadi.manager@demo.test");
  // The Zamalek manager may edit access at Zamalek only.
  for (const char* key : {"staff.permissions.edit", "staff.permissions.read", "staff.roles.manage"})
    set_override(manager_id, key, zamalek, "allow");
  auto token = w.token_for("manager@demo.test");
  std::vector<std::pair<std::string, std::string>> home = {{"X-Branch-Id", zamalek}};
  // Someone homed outside the manager's branches is out of reach altogether.
  auto strip = w.call(method::put, "/api/authz/users/" + maadi_manager + "/assignments", token,
                      json{{"assignments", json::array()}}.dump(), home);
  // Either refusal is accepted. The next line checks that the assignments really stayed, not only
  // the status.
  EXPECT_TRUE(strip.status == 403u || strip.status == 404u) << strip.body;
  EXPECT_FALSE(w.data.authz->assignments_of(maadi_manager).empty());
  // Someone homed at Zamalek who also works at Maadi: stripping their roles changes Maadi too.
  auto waiter = w.user("waiter@demo.test").id;
  // The waiter is homed in reach but also works at Maadi, where the manager holds no permissions
  // rights, so removing every assignment is refused as a whole.
  auto strip_waiter = w.call(method::put, "/api/authz/users/" + waiter + "/assignments", token,
                             json{{"assignments", json::array()}}.dump(), home);
  EXPECT_EQ(strip_waiter.status, 403u) << strip_waiter.body;
  EXPECT_FALSE(w.data.authz->assignments_of(waiter).empty());

  // Holding branches.edit at Zamalek only, granting it to a role one holds would give it at Heliopolis too.
  set_override(manager_id, "branches.edit", zamalek, "allow");
  // A grant on a role applies wherever that role is held, so granting branches.edit to
  // branch_manager would reach branches where this manager lacks it.
  auto role = w.data.authz->system_role(w.demo.org_id, "branch_manager")->id;
  auto grant = w.call(method::put, "/api/authz/roles/" + role + "/grants", token,
                      json{{"capability", "branches.edit"}, {"granted", true}}.dump(), home);
  EXPECT_EQ(grant.status, 403u) << grant.body;
  EXPECT_EQ(body_of(grant).value("code", ""), "ACCESS_BEYOND_OWN");
  // Holding branches.edit at Zamalek does not let the manager edit Heliopolis.
  EXPECT_EQ(send(method::patch, "/api/branches/" + heliopolis, {{"name", "Heliopolis"}}, token).status, 403u);
}

// ---- limits on every change that can widen them ---------------------------------------------------------------------

TEST_F(shape, nobody_widens_a_limit_beyond_their_own_even_on_a_key_already_held) {
  // A nullopt branch makes these overrides apply at every branch.
  for (const char* key : {"staff.permissions.edit", "staff.permissions.read", "staff.roles.manage"})
    set_override(manager_id, key, std::nullopt, "allow");
  auto teller_id = w.user("teller@demo.test").id;
  auto token = w.token_for("manager@demo.test");
  auto own = "/api/authz/users/" + manager_id + "/overrides";
  auto theirs = "/api/authz/users/" + teller_id + "/overrides";

  // A manager capped at 100 EGP cannot lift their own cap by removing it.
  set_override(manager_id, "refunds.create", std::nullopt, "allow", auth::limits{.max_amount = 10000});
  // "inherit" removes the override. On the manager's own account that would drop the cap, so it is
  // refused.
  auto lift = send(method::put, own, {{"capability", "refunds.create"}, {"effect", "inherit"}, {"branch_id", nullptr}}, token);
  EXPECT_EQ(lift.status, 403u) << lift.body;

  // Removing a teller's limiting override cannot make them unlimited beyond the manager's own cap.
  set_override(teller_id, "refunds.create", std::nullopt, "allow", auth::limits{.max_amount = 5000});
  auto unlimit = send(method::put, theirs, {{"capability", "refunds.create"}, {"effect", "inherit"}, {"branch_id", nullptr}}, token);
  // Either outcome is valid. If removal is allowed, the teller must not effectively hold
  // refunds.create at all, so removing the override could not widen anything.
  if (unlimit.status == 200u) {
    // Only acceptable when the teller does not hold it at all without the override.
    auto me = w.get("/api/authz/users/" + teller_id, owner);
    auto access = body_of(me);
    for (const auto& c : access["capabilities"])
      if (c["capability"] == "refunds.create") EXPECT_FALSE(c["effective"].get<bool>());
  } else {
    EXPECT_EQ(unlimit.status, 403u) << unlimit.body;
  }

  // Raising a held key's limit above the manager's own: a low-limit role, then a high-limit one as well.
  set_override(manager_id, "loyalty.points.adjust", std::nullopt, "allow", auth::limits{.max_value = 500});
  // The owner, not the manager, makes a teller-kind role that grants loyalty.points.adjust with
  // the given max_value, and the role's id is returned. This way role creation itself is never
  // limited by the manager.
  auto points_role = [&](const char* en, const char* ar, int max_value) {
    auto made = send(method::post, "/api/authz/roles", {{"name_en", en}, {"name_ar", ar}, {"kind", "teller"}}, owner);
    EXPECT_EQ(made.status, 201u) << made.body;
    auto id = body_of(made)["id"].get<std::string>();
    EXPECT_EQ(send(method::put, "/api/authz/roles/" + id + "/grants",
                   {{"capability", "loyalty.points.adjust"}, {"granted", true}, {"limits", {{"max_value", max_value}}}},
                   owner)
                  .status,
              200u);
    return id;
  };
  auto low = points_role("Points desk", "مكتب النقاط", 100);
  auto high = points_role("Points supervisor", "مشرف النقاط", 2000);
  // As the manager, replaces all of the teller's assignments with the teller system role plus the
  // given roles, at every branch.
  auto assign = [&](std::vector<std::string> roles) {
    json list = json::array();
    list.push_back({{"role_id", w.data.authz->system_role(w.demo.org_id, "teller")->id}, {"all_branches", true}});
    for (const auto& r : roles) list.push_back({{"role_id", r}, {"all_branches", true}});
    return send(method::put, "/api/authz/users/" + teller_id + "/assignments", {{"assignments", list}}, token);
  };
  // A role limited to 100 fits within the manager's 500, so it is allowed.
  EXPECT_EQ(assign({low}).status, 200u);
  // Adding the role limited to 2000 is refused because 2000 exceeds 500, even though the teller
  // already holds the key through the low role.
  auto both = assign({low, high});
  EXPECT_EQ(both.status, 403u) << both.body;
  EXPECT_EQ(body_of(both).value("code", ""), "ACCESS_BEYOND_OWN");
}

// ---- one transaction per write, raced ---------------------------------------------------------------------------------

template <class Fn>
std::vector<http::response> all_at_once(int n, Fn fn) {
  // The results are sized in advance, so each thread writes only its own slot by index and no lock
  // is needed.
  std::vector<http::response> out(static_cast<std::size_t>(n));
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < n) std::this_thread::yield();
      out[static_cast<std::size_t>(i)] = fn(i);
    });
  for (auto& t : threads) t.join();
  return out;
}

TEST_F(shape, two_owners_demoting_each_other_at_once_leave_one_owner) {
  // Several rounds give the race more chances to interleave.
  for (int round = 0; round < 5; ++round) {
    auto first = w.user("owner@demo.test").id;
    auto second = person("org_admin", std::nullopt, "second." + std::to_string(round) + "@demo.test");
    std::vector<std::string> ids = {first, second};
    std::vector<std::string> tokens = {token_of(first), token_of(second)};
    // Thread i demotes the other owner, index 1 - i. Thread 0 demotes the second owner, and thread
    // 1 demotes the demo owner, each with their own token.
    auto answers = all_at_once(2, [&](int i) {
      return send(method::patch, "/api/users/" + ids[static_cast<std::size_t>(1 - i)],
                  {{"role", "branch_manager"}, {"branch_id", zamalek}}, tokens[static_cast<std::size_t>(i)]);
    });
    // Whatever the interleaving, exactly one owner must remain. That can only hold if the
    // last-owner guard and the demotion commit together.
    EXPECT_EQ(w.data.users->count_active_owners(w.demo.org_id), 1) << "round " << round;
    int refused = 0;
    for (const auto& a : answers) refused += a.status != 200u;
    // Exactly one demotion is refused. Both succeeding would leave no owner.
    EXPECT_EQ(refused, 1) << answers[0].body << answers[1].body;
    // Put the demo owner back for the next round; the other one leaves.
    auto c = w.pool->acquire();
    // The restore uses raw SQL so it bypasses the guards. The demo owner regains org_admin with no
    // branch, and the second account is soft-deleted so it no longer counts in the next round.
    c->prepare("UPDATE users SET role = 'org_admin', branch_id = NULL WHERE id = ?").bind_all(first).run();
    c->prepare("UPDATE users SET role = 'teller', deleted_at = 'now' WHERE id = ?").bind_all(second).run();
  }
}

TEST_F(shape, parallel_warehouse_creates_stop_at_the_limit) {
  for (int round = 0; round < 3; ++round) {
    // Eight creates race on the same business. Each round starts with one warehouse, and the count
    // must land exactly on warehouse_limit.
    auto answers = all_at_once(8, [&](int i) {
      return send(method::post, "/api/branches",
                  {{"org_id", w.demo.org_id}, {"kind", "warehouse"}, {"name", "Store " + std::to_string(i)},
                   {"timezone", "Africa/Cairo"}},
                  owner);
    });
    EXPECT_EQ(w.data.branches->count_warehouses(w.demo.org_id), w.config.warehouse_limit) << "round " << round;
    // Each create either succeeds or is refused with 409 at the limit. No other status is
    // accepted.
    for (const auto& a : answers) EXPECT_TRUE(a.status == 201u || a.status == 409u) << a.body;
    // Start the next round from one warehouse again.
    auto c = w.pool->acquire();
    // Every warehouse except the demo one is soft-deleted, so the next round starts from one
    // again.
    c->prepare("UPDATE branches SET deleted_at = 'now' WHERE kind = 'warehouse' AND id <> ?").bind_all(warehouse).run();
  }
}

TEST_F(shape, a_branch_never_becomes_a_warehouse_while_a_till_opens_there) {
  for (int round = 0; round < 5; ++round) {
    branches::branch b;
    b.id = util::new_id();
    b.org_id = w.demo.org_id;
    b.name = "Pop-up " + std::to_string(round);
    w.data.branches->create(b);
    // The tills side: a till opens only at a place that is still a branch, checked in its own write transaction.
    auto answers = all_at_once(2, [&](int i) {
      if (i == 0) return send(method::patch, "/api/branches/" + b.id, {{"kind", "warehouse"}}, owner);
      // The read of kind and the insert run inside one pool write, so the patch cannot land
      // between the check and the insert.
      w.pool->write([&] {
        auto c = w.pool->acquire();
        auto k = c->prepare("SELECT kind FROM branches WHERE id = ?");
        k.bind_all(b.id);
        if (k.step() && k.text(0) == "branch")
          c->prepare("INSERT INTO tills (id, org_id, branch_id) VALUES (?, ?, ?)")
              .bind_all(util::new_id(), b.org_id, b.id)
              .run();
      });
      // Thread 1 returns an empty answer only to fill its result slot. Its outcome is read from
      // the database below.
      return http::response::no_content();
    });
    auto now = *w.data.branches->find(b.id);
    auto selling = w.data.branches->activity(b.id);
    // Both may not win together. Either the patch was refused, or the till was never inserted.
    EXPECT_FALSE(now.kind == "warehouse" && selling.any()) << "round " << round << ": " << answers[0].body;
    auto c = w.pool->acquire();
    // The till and the branch are removed so each round starts from a clean branch.
    c->prepare("DELETE FROM tills WHERE branch_id = ?").bind_all(b.id).run();
    c->prepare("UPDATE branches SET deleted_at = 'now' WHERE id = ?").bind_all(b.id).run();
  }
}

// ---- events, versions, fields ------------------------------------------------------------------------------------------

std::vector<std::string> event_names(testing::world& w) {
  std::vector<std::string> out;
  // Events are copied in ring order. The tests compare sizes taken before and after, so they rely
  // on the ring keeping every event they cause.
  for (const auto& e : w.bus->ring()) out.push_back(e.name);
  return out;
}

TEST_F(shape, account_writes_announce_access_changes_and_refused_writes_announce_nothing) {
  auto before = event_names(w).size();
  auto made = send(method::post, "/api/users",
                   {{"name", "Nadia"}, {"role", "teller"}, {"branch_id", zamalek}, {"pin", "918273"}}, owner);
  ASSERT_EQ(made.status, 201u) << made.body;
  auto id = body_of(made)["id"].get<std::string>();
  EXPECT_EQ(send(method::patch, "/api/users/" + id, {{"name", "Nadia H."}}, owner).status, 200u);
  EXPECT_EQ(send(method::post, "/api/users/" + id + "/branches", {{"branch_id", maadi}}, owner).status, 200u);
  EXPECT_EQ(w.call(method::del, "/api/users/" + id, owner).status, 204u);
  auto names = event_names(w);
  // The four successful writes (create, edit, add branch and delete) each announce exactly one
  // access.changed event.
  ASSERT_EQ(names.size(), before + 4);
  for (auto i = before; i < names.size(); ++i) EXPECT_EQ(names[i], "access.changed");

  // A refused write rolls back whole and announces nothing.
  auto taken = send(method::post, "/api/users",
                    {{"name", "Twin"}, {"role", "teller"}, {"branch_id", zamalek}, {"pin", "246810"}}, owner);
  EXPECT_EQ(taken.status, 409u);
  // The refusal names the field that clashed with an existing account, here the PIN.
  EXPECT_EQ(body_of(taken)["vars"]["field"], "pin");
  auto email = send(method::post, "/api/users",
                    {{"name", "Twin"}, {"role", "branch_manager"}, {"branch_id", zamalek}, {"email", "manager@demo.test"},
                     {"password", "long enough secret"}},
                    owner);
  EXPECT_EQ(email.status, 409u);
  EXPECT_EQ(body_of(email)["vars"]["field"], "email");
  // Neither refused create added an event, so the event count is the same as after the four
  // writes.
  EXPECT_EQ(event_names(w).size(), names.size());
}

TEST_F(shape, one_account_is_read_by_id_within_the_callers_business_and_reach) {
  auto other = testing::add_other_business(w);
  auto at_maadi = person("teller", maadi);
  auto teller_id = w.user("teller@demo.test").id;
  struct read {
    std::string id;
    std::string token;
    unsigned status;
  };
  // An account outside the manager's reach, one in another business and an unknown id all answer
  // 404. A caller therefore cannot tell these three cases apart.
  for (const auto& c : std::vector<read>{{teller_id, owner, 200},
                                         {teller_id, manager, 200},
                                         {at_maadi, manager, 404},
                                         {other.owner.id, owner, 404},
                                         {"no-such-id", owner, 404}}) {
    auto r = w.get("/api/users/" + c.id, c.token);
    EXPECT_EQ(r.status, c.status) << c.id << ": " << r.body;
    if (r.status == 200u) {
      EXPECT_EQ(body_of(r)["id"], c.id);
      // The PIN hash is never sent back, even to the owner.
      EXPECT_FALSE(body_of(r).contains("pin_hash"));
    }
  }
}

TEST_F(shape, a_stale_version_is_refused_and_a_missing_one_applies_as_before) {
  auto first = body_of(w.get("/api/branches/" + zamalek, owner));
  auto v = first["version"].get<std::int64_t>();
  auto changed = send(method::patch, "/api/branches/" + zamalek, {{"name", "Zamalek 1"}, {"version", v}}, owner);
  ASSERT_EQ(changed.status, 200u) << changed.body;
  // Each successful write raises the version by one.
  EXPECT_EQ(body_of(changed)["version"], v + 1);
  // Sending the old v again is refused with RECORD_CHANGED, and the name from the first patch is
  // kept.
  auto stale = send(method::patch, "/api/branches/" + zamalek, {{"name", "Zamalek 2"}, {"version", v}}, owner);
  EXPECT_EQ(stale.status, 409u);
  EXPECT_EQ(body_of(stale)["code"], "RECORD_CHANGED");
  EXPECT_EQ(w.data.branches->find(zamalek)->name, "Zamalek 1");
  // With no version given, the patch applies without a version check.
  EXPECT_EQ(send(method::patch, "/api/branches/" + zamalek, {{"name", "Zamalek 3"}}, owner).status, 200u);
}

TEST_F(shape, text_limits_count_characters_not_bytes) {
  std::string arabic;
  for (int i = 0; i < 120; ++i) arabic += "ب";  // 240 bytes, 120 letters
  // 120 letters are accepted for both the name and its Arabic translation, even though they take
  // 240 bytes.
  auto ok = send(method::patch, "/api/branches/" + zamalek, {{"name", arabic}, {"name_translations", {{"ar", arabic}}}}, owner);
  EXPECT_EQ(ok.status, 200u) << ok.body;
  // The 121st letter is refused, so the name limit is exactly 120 characters.
  auto too_long = send(method::patch, "/api/branches/" + zamalek, {{"name", arabic + "ب"}}, owner);
  EXPECT_EQ(too_long.status, 422u);
  EXPECT_EQ(body_of(too_long)["vars"]["field"], "name");
  // An account name of 120 two-byte letters is accepted as well.
  auto person_name = send(method::patch, "/api/users/" + w.user("teller@demo.test").id, {{"name", arabic}}, owner);
  EXPECT_EQ(person_name.status, 200u) << person_name.body;
}

TEST_F(shape, account_phones_are_stored_in_one_form_and_found_by_it) {
  // The phone is sent in Arabic-Indic digits with spaces. It is stored as plain digits with the
  // leading 0 replaced by 20: "0100 123 4567" becomes "20" + "1001234567".
  auto made = send(method::post, "/api/users",
                   {{"name", "Rania"}, {"role", "teller"}, {"branch_id", zamalek}, {"pin", "556677"},
                    {"phone", "٠١٠٠ ١٢٣ ٤٥٦٧"}},
                   owner);
  ASSERT_EQ(made.status, 201u) << made.body;
  EXPECT_EQ(body_of(made)["phone"], "201001234567");
  // The search term with dashes matches the stored form, so q is normalized the same way before
  // matching.
  auto found = w.get("/api/users?q=0100-123-4567", owner);
  ASSERT_EQ(found.status, 200u);
  bool seen = false;
  auto rows = body_of(found);
  for (const auto& u : rows["data"]) seen = seen || u["name"] == "Rania";
  EXPECT_TRUE(seen) << found.body;
  // Text that holds no digits is refused with 422.
  EXPECT_EQ(send(method::patch, "/api/users/" + body_of(made)["id"].get<std::string>(), {{"phone", "call me"}}, owner).status,
            422u);
}

TEST_F(shape, a_refusal_without_a_message_code_sends_no_code) {
  auto teller = w.token_for("teller@demo.test");
  auto r = w.call(method::post, "/api/branches", teller, json{{"name", "Mine"}, {"timezone", "Africa/Cairo"}}.dump());
  ASSERT_EQ(r.status, 403u);
  // A refusal that carries no message code sends only an error field, with no empty code.
  EXPECT_FALSE(body_of(r).contains("code")) << r.body;
  EXPECT_TRUE(body_of(r).contains("error"));
}

TEST(record_fields, columns_and_json_come_from_the_one_description) {
  branches::branch b;
  b.id = "b1";
  b.name_ar = "الزمالك";
  // name_ar is sent as name_translations.ar and never under its own column name.
  auto j = record::to_json(b);
  EXPECT_EQ(j["name_translations"]["ar"], "الزمالك");
  EXPECT_FALSE(j.contains("name_ar"));
  EXPECT_TRUE(record::column_list<branches::branch>().starts_with("id, org_id, kind, name, name_ar"));
  // apply_json trims text, turns whitespace-only optional text into no value, and leaves id
  // untouched.
  record::apply_json(json{{"name", "  Garden City "}, {"address", "   "}, {"id", "ignored"}}, b);
  EXPECT_EQ(b.name, "Garden City");
  EXPECT_FALSE(b.address.has_value());
  EXPECT_EQ(b.id, "b1");
  // An old_bill_hours field throws api_error instead of being skipped the way id is.
  EXPECT_THROW(record::apply_json(json{{"old_bill_hours", 3.5}}, b), http::api_error);
}

}  // namespace
}  // namespace tavro::service
