// Stored access control through the real request path: roles and their grants, a person's roles and overrides, the
// refusals that keep people from giving more than they hold, explanations, flag review, and the upgrade of a
// database that already holds people.

#include <gtest/gtest.h>

#include <set>

#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "authz/store.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using nlohmann::json;
using testing::body_of;

// Drives the access-control endpoints from end to end through an in-process world whose demo
// organisation has owner, teller and manager accounts. The world is a fixture member, so gtest
// builds a new one for each test. Tests write roles, grants, overrides or assignments as the
// owner, or as a manager who has been given editing rights. They then read the outcome back
// through /api/authz/me, the person view or the explain endpoint, so request handling, storage and
// capability resolution are checked together. One table test calls auth::explain directly, and one
// test upgrades a database file that was built with only the early migrations.
struct authz_api : ::testing::Test {
  testing::world w;
  // These initialisers run in declaration order and all read from w, so w must stay declared
  // first.
  std::string owner = w.token_for("owner@demo.test");
  std::string teller = w.token_for("teller@demo.test");
  std::string teller_id = w.user("teller@demo.test").id;
  std::string manager_id = w.user("manager@demo.test").id;

  // Returns the id of the demo organisation's built-in role of the given kind, so tests can target
  // roles they never created.
  std::string system_role(const std::string& kind) { return w.data.authz->system_role(w.demo.org_id, kind)->id; }

  // Serialises the JSON body and sends it with a JSON content type; bodiless DELETE and POST calls
  // use w.call directly instead.
  http::response send(http::method m, const std::string& target, const std::string& token, const json& body) {
    return w.call(m, target, token, body.dump(), {{"Content-Type", "application/json"}});
  }

  // An empty branch sends no branch_id parameter at all. A non-200 answer is recorded as a
  // failure, but its body is still parsed.
  std::set<std::string> my_capabilities(const std::string& token, const std::string& branch = "") {
    auto r = w.get("/api/authz/me" + (branch.empty() ? "" : "?branch_id=" + branch), token);
    EXPECT_EQ(r.status, 200u) << r.body;
    return body_of(r)["capabilities"].get<std::set<std::string>>();
  }

  // Gives the manager the right to change people's access (owners may; managers do not by default).
  std::string manager_who_edits_access() {
    // Each key is allowed organisation-wide (null branch_id) with the owner's token. Together the
    // three keys let the manager read and edit people's access and manage roles.
    for (const char* key : {"staff.permissions.edit", "staff.permissions.read", "staff.roles.manage"}) {
      auto r = send(http::method::put, "/api/authz/users/" + manager_id + "/overrides", owner,
                    {{"capability", key}, {"effect", "allow"}, {"branch_id", nullptr}});
      EXPECT_EQ(r.status, 200u) << r.body;
    }
    return w.token_for("manager@demo.test");
  }

  // Returns the first listed branch of the demo organisation that is not its home branch, or an
  // empty string if there is none; callers assert that it is non-empty.
  std::string other_branch() {
    branches::list_query q;
    q.org_id = w.demo.org_id;
    for (const auto& b : w.data.branches->list(q))
      if (b.id != w.demo.home_branch_id) return b.id;
    return {};
  }
};

TEST_F(authz_api, a_grant_to_a_custom_role_takes_effect_for_its_holder) {
  // With copy_from null the role starts from its teller kind alone, and the reply reports zero
  // members.
  auto made = send(http::method::post, "/api/authz/roles", owner,
                   {{"name_en", "Stock cashier"}, {"name_ar", "كاشير مخزن"}, {"kind", "teller"}, {"copy_from", nullptr}});
  ASSERT_EQ(made.status, 201u) << made.body;
  auto role_id = body_of(made)["id"].get<std::string>();
  EXPECT_EQ(body_of(made)["members"], 0);

  // The epoch is read before any change, so the later comparison shows that the grant raised it.
  auto epoch_before = body_of(w.get("/api/authz/me", teller))["epoch"].get<int>();
  // An all-branches assignment; the empty branch_ids list goes with all_branches true.
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + teller_id + "/assignments", owner,
                 {{"assignments", {{{"role_id", role_id}, {"all_branches", true}, {"branch_ids", json::array()}}}}})
                .status,
            200u);
  // inventory.read is absent before the grant, so its presence afterwards can only come from the
  // grant.
  EXPECT_FALSE(my_capabilities(teller).count("inventory.read"));

  auto granted = send(http::method::put, "/api/authz/roles/" + role_id + "/grants", owner,
                      {{"capability", "inventory.read"}, {"granted", true}});
  ASSERT_EQ(granted.status, 200u) << granted.body;
  EXPECT_TRUE(my_capabilities(teller).count("inventory.read"));
  auto epoch_after = body_of(w.get("/api/authz/me", teller))["epoch"].get<int>();
  EXPECT_GT(epoch_after, epoch_before);
  // Open dashboards of the organisation hear of it, with the epoch to compare against.
  auto ring = w.bus->ring();
  // The newest event on the bus must be the access change for this organisation, carrying the same
  // epoch that /me now reports.
  ASSERT_FALSE(ring.empty());
  EXPECT_EQ(ring.back().name, "access.changed");
  EXPECT_EQ(ring.back().org_id, w.demo.org_id);
  EXPECT_EQ(json::parse(ring.back().data)["epoch"], epoch_after);

  // Revoking a default of the kind takes it away; the list of roles reports the holder.
  ASSERT_EQ(send(http::method::put, "/api/authz/roles/" + role_id + "/grants", owner,
                 {{"capability", "orders.void"}, {"granted", false}})
                .status,
            200u);
  // orders.void comes with the teller kind; a granted:false row on the role removes it for
  // everyone who holds the role.
  EXPECT_FALSE(my_capabilities(teller).count("orders.void"));
  auto roles = body_of(w.get("/api/authz/roles", owner));
  // Only the new role is checked; its single member is the teller assigned above.
  for (const auto& r : roles)
    if (r["id"] == role_id) EXPECT_EQ(r["members"], 1);

  // Copying carries the rows over; a role with a holder cannot be deleted, a built-in one never.
  auto copy = send(http::method::post, "/api/authz/roles", owner,
                   {{"name_en", "Copy"}, {"name_ar", "نسخة"}, {"kind", "teller"}, {"copy_from", role_id}});
  ASSERT_EQ(copy.status, 201u) << copy.body;
  auto copy_body = body_of(copy);
  std::set<std::string> copied;
  // The copy lists inventory.read among its grants but not orders.void, so the revoked default
  // does not come back through the kind.
  for (const auto& g : copy_body["grants"]) copied.insert(g["capability"].get<std::string>());
  EXPECT_TRUE(copied.count("inventory.read"));
  EXPECT_FALSE(copied.count("orders.void"));
  // The original still has the teller as a member and is refused. The copy has no members and is
  // deleted with 204.
  EXPECT_EQ(body_of(w.call(http::method::del, "/api/authz/roles/" + role_id, owner))["code"], "ROLE_HAS_MEMBERS");
  EXPECT_EQ(body_of(w.call(http::method::del, "/api/authz/roles/" + system_role("waiter"), owner))["code"],
            "ROLE_IS_SYSTEM");
  EXPECT_EQ(w.call(http::method::del, "/api/authz/roles/" + copy_body["id"].get<std::string>(), owner).status, 204u);
}

TEST_F(authz_api, role_writes_refuse_what_cannot_be) {
  // One row: the request to send as the owner, and the status and error code it must produce.
  struct refusal {
    const char* name;
    http::method verb;
    std::string target;
    json body;
    unsigned status;
    const char* code;
  };
  auto teller_role = system_role("teller");
  // The role name "cashier" clashes with the built-in "Cashier" role because names are compared
  // without case. The copy row clashes because a waiter role is copied from a teller role.
  std::vector<refusal> cases = {
      {"core cannot be revoked", http::method::put, "/api/authz/roles/" + teller_role + "/grants",
       {{"capability", "orders.read"}, {"granted", false}}, 409, "CAPABILITY_ALWAYS_ON"},
      {"the owner role is fixed", http::method::put, "/api/authz/roles/" + system_role("org_admin") + "/grants",
       {{"capability", "orders.void"}, {"granted", false}}, 409, "ROLE_NOT_EDITABLE"},
      {"legacy keys cannot be granted", http::method::put, "/api/authz/roles/" + teller_role + "/grants",
       {{"capability", "legacy.orders.update"}, {"granted", true}}, 422, "VALIDATION_FAILED"},
      {"a limit the capability cannot carry", http::method::put, "/api/authz/roles/" + teller_role + "/grants",
       {{"capability", "refunds.create"}, {"granted", true}, {"limits", {{"max_percent", 10}}}}, 422,
       "VALIDATION_FAILED"},
      {"names are unique without case", http::method::post, "/api/authz/roles",
       {{"name_en", "cashier"}, {"name_ar", "جديد"}, {"kind", "teller"}}, 409, "ROLE_NAME_TAKEN"},
      {"no new owner roles", http::method::post, "/api/authz/roles",
       {{"name_en", "Co-owner"}, {"name_ar", "شريك"}, {"kind", "org_admin"}}, 422, "VALIDATION_FAILED"},
      {"copy only from the same kind", http::method::post, "/api/authz/roles",
       {{"name_en", "Odd"}, {"name_ar", "غريب"}, {"kind", "waiter"}, {"copy_from", teller_role}}, 422,
       "VALIDATION_FAILED"},
      {"asking a manager only where the act allows it", http::method::put, "/api/authz/policy",
       {{"capability", "hr.payroll.run"}, {"ask_manager", true}}, 422, "VALIDATION_FAILED"},
  };
  // The code is compared only when the status matched, so a wrong status yields one failure rather
  // than a second, misleading one about the body.
  for (const auto& c : cases) {
    auto r = send(c.verb, c.target, owner, c.body);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    if (r.status == c.status) EXPECT_EQ(body_of(r)["code"], c.code) << c.name;
  }
}

TEST_F(authz_api, overrides_apply_per_branch_and_owners_are_locked) {
  auto elsewhere = other_branch();
  // This deny is scoped to the home branch only.
  auto deny_here = send(http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
                        {{"capability", "orders.void"}, {"effect", "deny"}, {"branch_id", w.demo.home_branch_id},
                         {"reason", "  Too many voids  "}});
  ASSERT_EQ(deny_here.status, 200u) << deny_here.body;
  // At the home branch the deny overrides the grant that comes from the role.
  EXPECT_FALSE(my_capabilities(teller, w.demo.home_branch_id).count("orders.void"));

  // An organisation-wide allow that carries a 1250 max_amount cap.
  auto allow = send(http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
                    {{"capability", "refunds.create"}, {"effect", "allow"}, {"branch_id", nullptr},
                     {"limits", {{"max_amount", 1250}}}});
  ASSERT_EQ(allow.status, 200u) << allow.body;
  auto me = body_of(w.get("/api/authz/me?branch_id=" + w.demo.home_branch_id, teller));
  // The cap shows up in /me under limits, keyed by capability, with the number exactly as sent.
  EXPECT_EQ(me["limits"]["refunds.create"]["max_amount"], 1250);

  // The person's view lists the override and where the capability comes from.
  auto person = body_of(w.get("/api/authz/users/" + teller_id + "?branch_id=" + w.demo.home_branch_id, owner));
  EXPECT_TRUE(person["can_edit"].get<bool>());
  // A denied orders.void still reports its source as role, with the override listed beside it and
  // only effective turned false. orders.read comes from core and cannot be edited.
  for (const auto& c : person["capabilities"]) {
    if (c["capability"] == "orders.void") {
      EXPECT_FALSE(c["effective"].get<bool>());
      EXPECT_EQ(c["overrides"], json::array({{{"branch_id", w.demo.home_branch_id}, {"effect", "deny"}}}));
      EXPECT_EQ(c["source"], "role");
    }
    if (c["capability"] == "orders.read") {
      EXPECT_EQ(c["source"], "core");
      EXPECT_FALSE(c["editable"].get<bool>());
    }
  }
  // Inherit removes it again.
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
                 {{"capability", "orders.void"}, {"effect", "inherit"}, {"branch_id", w.demo.home_branch_id}})
                .status,
            200u);
  // With the override gone, the role's grant applies again at the home branch.
  EXPECT_TRUE(my_capabilities(teller, w.demo.home_branch_id).count("orders.void"));

  // Outside the teller's branches nothing is held, whatever an override says.
  ASSERT_FALSE(elsewhere.empty());
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
                 {{"capability", "inventory.read"}, {"effect", "allow"}, {"branch_id", elsewhere}})
                .status,
            200u);
  // The set is empty, so not even core capabilities are held there, not just inventory.read.
  EXPECT_TRUE(my_capabilities(teller, elsewhere).empty());

  // Even when the owner edits their own account, the view reports can_edit false with a fixed
  // reason, and an override write is refused with 409.
  auto owner_id = w.user("owner@demo.test").id;
  auto locked = body_of(w.get("/api/authz/users/" + owner_id, owner));
  EXPECT_FALSE(locked["can_edit"].get<bool>());
  EXPECT_EQ(locked["locked_reason"], "Owners hold everything.");
  auto r = send(http::method::put, "/api/authz/users/" + owner_id + "/overrides", owner,
                {{"capability", "hr.payroll.run"}, {"effect", "deny"}, {"branch_id", nullptr}});
  EXPECT_EQ(r.status, 409u);
  EXPECT_EQ(body_of(r)["code"], "OWNER_ACCESS_LOCKED");
}

TEST_F(authz_api, nobody_passes_on_more_than_they_hold) {
  // This token belongs to a manager who can edit access but is still bound by what they hold
  // themselves.
  auto manager = manager_who_edits_access();
  // The manager may refund up to 100 EGP; they cannot let anyone refund more.
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + manager_id + "/overrides", owner,
                 {{"capability", "refunds.create"}, {"effect", "allow"}, {"branch_id", nullptr},
                  {"limits", {{"max_amount", 10000}}}})
                .status,
            200u);
  struct attempt {
    const char* name;
    http::method verb;
    std::string target;
    json body;
    unsigned status;
  };
  auto teller_overrides = "/api/authz/users/" + teller_id + "/overrides";
  auto own_overrides = "/api/authz/users/" + manager_id + "/overrides";
  // For the manager's own overrides, a deny only narrows access and is accepted, but setting it
  // back to inherit would widen access and is refused. Assigning the owner role is rejected as
  // invalid with 422, not 403.
  std::vector<attempt> cases = {
      {"allow what the manager lacks", http::method::put, teller_overrides,
       {{"capability", "hr.payroll.run"}, {"effect", "allow"}, {"branch_id", nullptr}}, 403},
      {"allow what the manager holds", http::method::put, teller_overrides,
       {{"capability", "inventory.read"}, {"effect", "allow"}, {"branch_id", w.demo.home_branch_id}}, 200},
      {"allow beyond the manager's own limit", http::method::put, teller_overrides,
       {{"capability", "refunds.create"}, {"effect", "allow"}, {"branch_id", nullptr}}, 403},
      {"allow within the manager's own limit", http::method::put, teller_overrides,
       {{"capability", "refunds.create"}, {"effect", "allow"}, {"branch_id", nullptr},
        {"limits", {{"max_amount", 5000}}}}, 200},
      {"grant a role beyond the manager's own limit", http::method::put,
       "/api/authz/roles/" + system_role("waiter") + "/grants",
       {{"capability", "refunds.create"}, {"granted", true}, {"limits", {{"max_amount", 20000}}}}, 403},
      {"grant a role what the manager lacks", http::method::put, "/api/authz/roles/" + system_role("teller") + "/grants",
       {{"capability", "hr.rules.edit"}, {"granted", true}}, 403},
      {"widen one's own access", http::method::put, own_overrides,
       {{"capability", "inventory.read"}, {"effect", "allow"}, {"branch_id", nullptr}}, 403},
      {"narrow one's own access", http::method::put, own_overrides,
       {{"capability", "inventory.adjust"}, {"effect", "deny"}, {"branch_id", nullptr}}, 200},
      {"undo one's own deny", http::method::put, own_overrides,
       {{"capability", "inventory.adjust"}, {"effect", "inherit"}, {"branch_id", nullptr}}, 403},
      {"assign the owner role", http::method::put,
       "/api/authz/users/" + teller_id + "/assignments",
       {{"assignments", {{{"role_id", system_role("org_admin")}, {"all_branches", true}}}}}, 422},
  };
  // Rows run in table order and their effects remain, so the inherit row only has meaning after
  // the narrowing row has added its deny. ACCESS_BEYOND_OWN is checked only when both the expected
  // and actual status are 403.
  for (const auto& c : cases) {
    auto r = send(c.verb, c.target, manager, c.body);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    if (c.status == 403 && r.status == 403) EXPECT_EQ(body_of(r)["code"], "ACCESS_BEYOND_OWN") << c.name;
  }

  // A role the manager lacks something of cannot be assigned by them.
  auto made = send(http::method::post, "/api/authz/roles", owner,
                   {{"name_en", "Payroll clerk"}, {"name_ar", "كاتب رواتب"}, {"kind", "teller"}});
  ASSERT_EQ(made.status, 201u);
  auto role_id = body_of(made)["id"].get<std::string>();
  ASSERT_EQ(send(http::method::put, "/api/authz/roles/" + role_id + "/grants", owner,
                 {{"capability", "hr.payroll.read"}, {"granted", true}})
                .status,
            200u);
  // Written straight to the store, this deny leaves the manager without hr.payroll.read, which the
  // new role grants; assigning the role would therefore pass on something the manager lacks.
  w.data.authz->set_override(w.demo.org_id, {manager_id, "hr.payroll.read", std::nullopt, "deny", std::nullopt,
                                             std::nullopt, std::nullopt, {}});
  auto assign = send(http::method::put, "/api/authz/users/" + teller_id + "/assignments", manager,
                     {{"assignments", {{{"role_id", role_id}, {"all_branches", true}}}}});
  EXPECT_EQ(assign.status, 403u) << assign.body;
}

TEST_F(authz_api, roles_cannot_carry_more_than_the_callers_own_limit) {
  auto manager = manager_who_edits_access();
  // The manager may adjust loyalty points worth up to 500; owners make one role within that and one beyond it.
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + manager_id + "/overrides", owner,
                 {{"capability", "loyalty.points.adjust"}, {"effect", "allow"}, {"branch_id", nullptr},
                  {"limits", {{"max_value", 500}}}})
                .status,
            200u);
  // Creates a teller-kind role as the owner and grants it loyalty.points.adjust capped at
  // max_value. The owner is not held to the manager's 500, so the 2000 role can exist.
  auto points_role = [&](const char* en, const char* ar, int max_value) {
    auto made = send(http::method::post, "/api/authz/roles", owner, {{"name_en", en}, {"name_ar", ar}, {"kind", "teller"}});
    EXPECT_EQ(made.status, 201u) << made.body;
    auto id = body_of(made)["id"].get<std::string>();
    EXPECT_EQ(send(http::method::put, "/api/authz/roles/" + id + "/grants", owner,
                   {{"capability", "loyalty.points.adjust"}, {"granted", true}, {"limits", {{"max_value", max_value}}}})
                  .status,
              200u);
    return id;
  };
  auto within = points_role("Points desk", "مكتب النقاط", 300);
  auto beyond = points_role("Points supervisor", "مشرف النقاط", 2000);

  struct attempt {
    const char* name;
    std::string target;
    json body;
    unsigned status;
  };
  // Request body that assigns the role at the home branch only.
  auto assign = [&](const std::string& role) {
    return json{{"assignments", {{{"role_id", role}, {"branch_ids", {w.demo.home_branch_id}}, {"all_branches", false}}}}};
  };
  std::vector<attempt> cases = {
      {"copy a role beyond the manager's limit", "/api/authz/roles",
       {{"name_en", "Copy beyond"}, {"name_ar", "نسخة أعلى"}, {"kind", "teller"}, {"copy_from", beyond}}, 403},
      {"assign a role beyond the manager's limit", "/api/authz/users/" + teller_id + "/assignments", assign(beyond), 403},
      {"copy a role within the manager's limit", "/api/authz/roles",
       {{"name_en", "Copy within"}, {"name_ar", "نسخة ضمن الحد"}, {"kind", "teller"}, {"copy_from", within}}, 201},
      {"assign a role within the manager's limit", "/api/authz/users/" + teller_id + "/assignments", assign(within), 200},
  };
  for (const auto& c : cases) {
    // The method follows from the target: assignments take PUT and role creation takes POST.
    auto r = send(c.target.ends_with("/assignments") ? http::method::put : http::method::post, c.target, manager, c.body);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    // A refusal must name, in vars, the capability whose limit was exceeded.
    if (c.status == 403 && r.status == 403) {
      EXPECT_EQ(body_of(r)["code"], "ACCESS_BEYOND_OWN") << c.name;
      EXPECT_EQ(body_of(r)["vars"]["capability"], "loyalty.points.adjust") << c.name;
    }
  }
}

TEST_F(authz_api, accounts_get_their_base_role_and_follow_its_changes) {
  users::user u;
  u.id = util::new_id();
  u.org_id = w.demo.org_id;
  u.branch_id = w.demo.home_branch_id;
  u.name = "Hany Waiter";
  u.email = "hany@demo.test";
  u.role = "waiter";
  // A user created with the waiter role string ends up with exactly one assignment, to the
  // built-in waiter role.
  w.data.users->create(u);
  auto held = w.data.authz->assignments_of(u.id);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].role_id, system_role("waiter"));
  EXPECT_TRUE(my_capabilities(w.token_for("hany@demo.test")).count("tickets.open"));

  auto epoch = w.data.authz->epoch(w.demo.org_id);
  {
    // The role column is changed with raw SQL rather than through the users store, yet the
    // assignment and the epoch still follow the change. The scope hands the connection back before
    // the store is read.
    auto c = w.pool->acquire();
    c->prepare("UPDATE users SET role = 'kitchen' WHERE id = ?").bind_all(u.id).run();
  }
  held = w.data.authz->assignments_of(u.id);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].role_id, system_role("kitchen"));
  EXPECT_GT(w.data.authz->epoch(w.demo.org_id), epoch);
  auto caps = my_capabilities(w.token_for("hany@demo.test"));
  EXPECT_TRUE(caps.count("kitchen.display.read"));
  // The old waiter capability is gone, so the kitchen role replaced the waiter role instead of
  // being added to it.
  EXPECT_FALSE(caps.count("tickets.open"));
}

TEST_F(authz_api, explanations_name_each_weighed_step) {
  auto teller_role = system_role("teller");
  ASSERT_EQ(send(http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
                 {{"capability", "refunds.create"}, {"effect", "allow"}, {"branch_id", nullptr},
                  {"limits", {{"max_amount", 5000}}}})
                .status,
            200u);
  // Asks the explain endpoint, as the owner, about one user and capability at the home branch, and
  // returns the body together with its step kinds in order.
  auto explain = [&](const std::string& user, const std::string& key) {
    auto r = w.get("/api/authz/explain?user_id=" + user + "&capability=" + key + "&branch_id=" + w.demo.home_branch_id,
                   owner);
    EXPECT_EQ(r.status, 200u) << r.body;
    auto b = body_of(r);
    std::vector<std::string> kinds;
    for (const auto& s : b["steps"]) kinds.push_back(s["kind"].get<std::string>());
    return std::make_pair(b, kinds);
  };
  using kinds = std::vector<std::string>;
  auto [core, core_steps] = explain(teller_id, "orders.read");
  // A core capability yields a single step, which names the role it comes through in both
  // languages.
  EXPECT_EQ(core_steps, (kinds{"core"}));
  EXPECT_EQ(core["steps"][0]["role_name"], "Cashier");
  EXPECT_EQ(core["steps"][0]["role_name_ar"], "كاشير");
  EXPECT_TRUE(core["effective"].get<bool>());

  auto [limited, limited_steps] = explain(teller_id, "refunds.create");
  // The steps are the role's holding, then the person's allow, then the 5000 cap.
  EXPECT_EQ(limited_steps, (kinds{"assignment", "override_allow", "limit"}));

  // The role reaches this branch but does not grant the capability, so the route to asking a
  // manager is listed before the final not_held.
  auto [asked, asked_steps] = explain(teller_id, "hr.adjustments.create");
  EXPECT_EQ(asked_steps, (kinds{"assignment", "ask_manager", "not_held"}));
  EXPECT_FALSE(asked["steps"][0]["grants"].get<bool>());
  EXPECT_TRUE(asked["steps"][0]["applies_here"].get<bool>());

  auto [owned, owned_steps] = explain(w.user("owner@demo.test").id, "staff.roles.manage");
  // For the owner the steps are the owner rule followed by protected, and the body carries the
  // capability's English label.
  EXPECT_EQ(owned_steps, (kinds{"owner", "protected"}));
  EXPECT_EQ(owned["label_en"], "Create and edit roles");
}

TEST(authz_explain, steps_table) {
  using auth::override_effect;
  // Left at its defaults; the "role grants it" row shows that this reaches b1.
  auth::role_holding cashier{.role_id = "r1", .role_name = "Cashier", .role_name_ar = "كاشير", .kind = "teller"};
  // This copy reaches only b2, while every row is explained at b1.
  auth::role_holding elsewhere = cashier;
  elsewhere.all_branches = false;
  elsewhere.branch_ids = {"b2"};
  struct row {
    const char* name;
    auth::person_inputs who;
    const char* key;
    std::vector<std::string> steps;
    bool effective;
  };
  auth::person_inputs denied{.roles = {cashier}};
  denied.overrides.push_back({"orders.void", std::nullopt, override_effect::deny, std::nullopt});
  // An inactive person fails at once. A deny override is listed before the ask_manager route,
  // hr.payroll.run has no such route, and the platform flag alone yields owner.
  std::vector<row> rows = {
      {"inactive", {.active = false, .roles = {cashier}}, "orders.void", {"inactive", "not_held"}, false},
      {"role grants it", {.roles = {cashier}}, "orders.void", {"assignment"}, true},
      {"role at another branch", {.roles = {elsewhere}}, "orders.void", {"assignment", "ask_manager", "not_held"}, false},
      {"denied for the person", denied, "orders.void", {"assignment", "override_deny", "ask_manager", "not_held"}, false},
      {"not approvable, not held", {.roles = {cashier}}, "hr.payroll.run", {"assignment", "not_held"}, false},
      {"platform holds everything", {.platform = true}, "orders.void", {"owner"}, true},
  };
  for (const auto& r : rows) {
    // Uses the built-in catalogue with no store, so only the inputs in each row affect the result.
    auto e = auth::explain(auth::builtin_catalogue(), r.who, r.key, std::string("b1"));
    std::vector<std::string> kinds;
    for (const auto& s : e.steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, r.steps) << r.name;
    EXPECT_EQ(e.effective, r.effective) << r.name;
  }
}

TEST_F(authz_api, bulk_review_resolves_what_it_can_and_reports_the_rest) {
  std::vector<std::string> ids;
  // Five open flags created directly in the store; the order of their ids is used to check the
  // output order later.
  for (int i = 0; i < 5; ++i) {
    authz::flag f;
    f.id = util::new_id();
    f.org_id = w.demo.org_id;
    f.branch_id = w.demo.home_branch_id;
    f.author_name = "Omar Hassan";
    f.reason = "unauthorized_offline";
    f.capability = "orders.staff_drink.record:overspent";
    f.occurred_at = "2026-12-01T10:00:00.000Z";
    w.data.authz->create_flag(f);
    ids.push_back(f.id);
  }
  // Two were reviewed elsewhere in the meantime.
  for (int i : {1, 3}) ASSERT_EQ(w.call(http::method::post, "/api/authz/flags/" + ids[i] + "/review", owner).status, 200u);
  // Reviewing an already reviewed flag is refused with its own code.
  EXPECT_EQ(body_of(w.call(http::method::post, "/api/authz/flags/" + ids[1] + "/review", owner))["code"],
            "FLAG_ALREADY_REVIEWED");

  // All five ids are sent, including the two that were already reviewed.
  auto r = send(http::method::post, "/api/authz/flags/bulk-review", owner,
                {{"flag_ids", json(ids)}, {"note", "Checked the drawer"}});
  ASSERT_EQ(r.status, 200u) << r.body;
  auto b = body_of(r);
  // Ids 0, 2 and 4 are resolved. Ids 1 and 3 come back as pending with a reason, and each list
  // keeps the input order.
  EXPECT_EQ(b["resolved"], json({ids[0], ids[2], ids[4]}));
  EXPECT_EQ(b["pending"], json({{{"id", ids[1]}, {"reason", "already_reviewed"}},
                                {{"id", ids[3]}, {"reason", "already_reviewed"}}}));
  auto reviewed = w.data.authz->find_flag(ids[0]);
  EXPECT_EQ(reviewed->note, "Checked the drawer");
  EXPECT_TRUE(reviewed->reviewed_at.has_value());

  // Open flags only by default; reviewed ones on request.
  auto open = body_of(w.get("/api/authz/flags?per_page=100", owner));
  for (const auto& f : open["data"]) EXPECT_TRUE(f["reviewed_at"].is_null());
  auto all = body_of(w.get("/api/authz/flags?include_reviewed=true&per_page=100", owner));
  EXPECT_GT(all["total"].get<int>(), open["total"].get<int>());
}

TEST(authz_migration, existing_businesses_get_built_in_roles_and_people_keep_their_base_role) {
  auto dir = testing::temp_dir("authz-mig");
  {
    // Builds the database as it stood before migration 3 by applying only the migrations numbered
    // below 3, then fills it with rows in that older schema.
    db::connection c((dir / "old.db").string());
    std::vector<db::migration> before;
    for (const auto& m : db::builtin_migrations())
      if (m.number < 3) before.push_back(m);
    db::migrate(c, before);
    c.exec_script(
        "INSERT INTO orgs (id, name, slug) VALUES ('o1', 'Old Cafe', 'old-cafe');"
        "INSERT INTO branches (id, org_id, name) VALUES ('b1', 'o1', 'Downtown');"
        "INSERT INTO users (id, org_id, branch_id, name, role) VALUES ('u1', 'o1', 'b1', 'Sara', 'waiter');"
        "INSERT INTO users (id, org_id, name, role) VALUES ('u2', 'o1', 'Adel', 'org_admin');");
    // Running every migration now upgrades the filled database, which gives the existing
    // organisation its built-in roles and gives each person an assignment.
    db::migrate(c);
  }
  // The pool opens the file only after the migration connection has closed at the end of its
  // scope.
  db::pool pool((dir / "old.db").string(), 2);
  auto store = authz::make_sqlite_store(pool);
  auto roles = store->list_roles("o1");
  // Five built-in roles in a fixed order: the owner role first and the waiter role at index 3.
  ASSERT_EQ(roles.size(), 5u);
  EXPECT_EQ(roles[0].kind, "org_admin");
  EXPECT_EQ(roles[0].name_en, "Owner");
  EXPECT_EQ(roles[3].name_ar, "نادل");
  auto held = store->assignments_of("u1");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].role_id, store->system_role("o1", "waiter")->id);
  EXPECT_EQ(store->assignments_of("u2").size(), 1u);
  // u1's branch b1 is its only reach; u2 has no branch but still gets one assignment.
  EXPECT_EQ(store->reach_of("u1"), std::vector<std::string>{"b1"});
  // Cleanup happens only if every assertion above passed.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavro::service
