// The capability catalogue, the effective-capability computation, and the route table's declarations: every route
// names what it needs, and a caller without it is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "auth/catalogue.hpp"
#include "auth/effective.hpp"
#include "authz/store.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using auth::builtin_catalogue;
using auth::effective_capabilities;
using auth::effective_holds;
using auth::limits;
using auth::override_effect;
using auth::person_inputs;
using auth::role_holding;

// Each row needs an id in 1..253 that no other row uses, a known tier, both English and Arabic
// labels, and only known role kinds and limit names. The count of 199 pins the catalogue's size,
// so it must change whenever a row is added or removed.
TEST(catalogue, holds_every_capability_once_with_consistent_columns) {
  const auto& cat = builtin_catalogue();
  ASSERT_EQ(cat.entries().size(), 199u);
  std::set<int> ids;
  const std::set<std::string> kinds{"org_admin", "branch_manager", "teller", "waiter", "kitchen"};
  const std::set<std::string> tiers{"core", "configurable", "advanced", "legacy"};
  const std::set<std::string> limit_names{"own", "max_amount", "max_percent", "max_value", "max_age_minutes"};
  for (const auto& c : cat.entries()) {
    EXPECT_TRUE(ids.insert(c.id).second) << c.key;
    EXPECT_GE(c.id, 1);
    EXPECT_LE(c.id, 253);
    EXPECT_TRUE(tiers.count(c.tier)) << c.key;
    EXPECT_FALSE(c.en.empty()) << c.key;
    EXPECT_FALSE(c.ar.empty()) << c.key;
    for (const auto& k : c.defaults) EXPECT_TRUE(kinds.count(k)) << c.key;
    // A kind that always holds a capability holds it by default too.
    for (const auto& k : c.core) EXPECT_TRUE(c.default_for(k)) << c.key << " " << k;
    for (const auto& l : c.limits) EXPECT_TRUE(limit_names.count(l)) << c.key;
    // A protected capability must be one that org_admin holds by default.
    if (c.is_protected) EXPECT_TRUE(c.default_for("org_admin")) << c.key;
  }
}

TEST(catalogue, carries_the_documented_rows) {
  const auto& cat = builtin_catalogue();
  // Spot-checks particular rows: approval and limits on orders.void, the core kinds of
  // orders.read, a protected row, a legacy row, and nullptr for an unknown key.
  auto* v = cat.find("orders.void");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->approval);
  EXPECT_EQ(v->limits, (std::vector<std::string>{"own", "max_age_minutes"}));
  EXPECT_EQ(v->en, "Void orders");
  auto* r = cat.find("orders.read");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->core, (std::vector<std::string>{"branch_manager", "teller"}));
  EXPECT_TRUE(cat.find("hr.payroll.run")->is_protected);
  EXPECT_EQ(cat.find("platform.orgs.create")->tier, "legacy");
  EXPECT_EQ(cat.find("no.such.key"), nullptr);
}

TEST(catalogue, malformed_text_is_refused) {
  // Both JSON missing the expected shape and text that is not JSON throw invalid_argument.
  EXPECT_THROW((void)auth::catalogue::parse("{\"version\": 1}"), std::invalid_argument);
  EXPECT_THROW((void)auth::catalogue::parse("not json"), std::invalid_argument);
}

// An empty branch list makes the role apply at all branches. role_name is copied from kind before
// kind is moved away.
role_holding system_role(std::string kind, std::vector<std::string> branches = {}) {
  role_holding r;
  r.role_name = kind;
  r.kind = std::move(kind);
  r.all_branches = branches.empty();
  r.branch_ids = std::move(branches);
  return r;
}

// Starts from a system role of the kind at all branches, then adds grants with their limits and
// the defaults the role revokes.
role_holding custom_role(std::string kind, std::map<std::string, limits, std::less<>> grants,
                         std::set<std::string, std::less<>> revoked = {}) {
  role_holding r = system_role(std::move(kind));
  r.role_name = "Senior cashier";
  r.grants = std::move(grants);
  r.revoked = std::move(revoked);
  return r;
}

struct effective_case {
  const char* name;
  person_inputs who;
  const char* key;
  std::optional<std::string> branch;
  bool held;
};

TEST(effective, computation_table) {
  // Takes the inputs by value and returns them with one more override, so overrides can be stacked
  // without changing the named inputs. The last field, the override's limits, is left empty.
  auto overridden = [](person_inputs in, std::string key, std::optional<std::string> branch, override_effect e) {
    in.overrides.push_back({std::move(key), std::move(branch), e, std::nullopt});
    return in;
  };
  person_inputs teller{.roles = {system_role("teller")}};
  person_inputs teller_b1{.roles = {system_role("teller", {"b1"})}};
  person_inputs manager_b2{.roles = {system_role("branch_manager", {"b2"})}};
  person_inputs custom{.roles = {custom_role("teller", {{"inventory.read", {}}}, {"orders.void", "orders.read"})}};
  // An absent reach leaves branches unrestricted, as the plain teller cases at b1 show. An empty
  // reach, as below, holds nothing anywhere.
  person_inputs reach_b1{.reach = std::vector<std::string>{"b1"}, .roles = {system_role("teller")}};
  person_inputs no_reach{.reach = std::vector<std::string>{}, .roles = {system_role("teller")}};
  person_inputs owner{.owner = true};
  person_inputs platform{.platform = true};
  person_inputs inactive_owner{.owner = true, .active = false};
  person_inputs kitchen{.roles = {system_role("kitchen")}};

  // The table fixes these rules. A branch-specific override beats an all-branch one. Always-on
  // (core) capabilities ignore denies and revokes but not the reach. An allow override cannot
  // reach past the reach. Owners hold everything unless switched off.
  std::vector<effective_case> cases = {
      {"teller holds the kind's defaults", teller, "orders.void", std::nullopt, true},
      {"teller lacks what the kind does not default to", teller, "org.settings.read", std::nullopt, false},
      {"kitchen lacks branch reads", kitchen, "branches.read", "b1", false},
      {"kitchen always holds the kitchen screen", kitchen, "kitchen.display.read", "b1", true},
      {"role holds what it grants beyond its kind", custom, "inventory.read", std::nullopt, true},
      {"role keeps the kind's defaults it does not revoke", custom, "refunds.create", std::nullopt, true},
      {"role lacks a default it revokes", custom, "orders.void", std::nullopt, false},
      {"a revoked always-on capability stays held", custom, "orders.read", std::nullopt, true},
      {"all branches means the branches of their reach", reach_b1, "orders.void", "b1", true},
      {"nothing outside the reach", reach_b1, "orders.void", "b2", false},
      {"nothing outside the reach, even always-on", reach_b1, "orders.read", "b2", false},
      {"an allow override does not reach past it",
       overridden(reach_b1, "inventory.read", "b2", override_effect::allow), "inventory.read", "b2", false},
      {"without any branch, nothing anywhere", no_reach, "pos.sign_in", std::nullopt, false},
      {"branch-limited assignment at its branch", teller_b1, "orders.void", "b1", true},
      {"branch-limited assignment elsewhere", teller_b1, "orders.void", "b2", false},
      {"branch-limited assignment, asked without a branch", teller_b1, "orders.void", std::nullopt, true},
      {"manager of one branch at another", manager_b2, "inventory.read", "b1", false},
      {"deny override for all branches", overridden(teller, "orders.void", std::nullopt, override_effect::deny),
       "orders.void", "b1", false},
      {"deny at one branch leaves another", overridden(teller, "orders.void", "b2", override_effect::deny),
       "orders.void", "b1", true},
      {"deny at the branch asked", overridden(teller, "orders.void", "b1", override_effect::deny), "orders.void",
       "b1", false},
      {"branch allow beats an all-branch deny",
       overridden(overridden(teller, "refunds.create", std::nullopt, override_effect::deny), "refunds.create", "b1",
                  override_effect::allow),
       "refunds.create", "b1", true},
      {"allow override adds a capability", overridden(teller, "inventory.read", std::nullopt, override_effect::allow),
       "inventory.read", "b3", true},
      {"always-on cannot be denied", overridden(teller, "orders.read", std::nullopt, override_effect::deny),
       "orders.read", "b1", true},
      {"owner holds protected ones even when denied",
       overridden(owner, "staff.roles.manage", std::nullopt, override_effect::deny), "staff.roles.manage", "b1", true},
      {"owner holds everything", owner, "hr.payroll.run", std::nullopt, true},
      {"switched-off owner holds nothing", inactive_owner, "orders.read", std::nullopt, false},
      {"platform holds even legacy ones", platform, "platform.orgs.delete", std::nullopt, true},
      {"nobody else holds keys outside the catalogue", teller, "made.up.key", std::nullopt, false},
  };
  // The same catalogue and inputs must give the listed answer. The case name is printed on a
  // mismatch.
  for (const auto& c : cases)
    EXPECT_EQ(effective_holds(builtin_catalogue(), c.who, c.key, c.branch), c.held) << c.name;
}

TEST(effective, answer_lists_asking_limits_and_kinds) {
  person_inputs in{.roles = {custom_role("teller", {{"refunds.create", limits{.max_amount = 50000}}},
                                         {"orders.discount.manual_amount"})}};
  // An allow override may carry limits of its own, and the answer reports them under its key.
  in.overrides.push_back({"orders.void", std::nullopt, override_effect::allow, limits{.max_age_minutes = 30, .own = true}});
  // A false policy entry hides the capability from ask_manager even though the person lacks it.
  in.ask_manager_policy["orders.staff_drink.record"] = false;
  auto a = effective_capabilities(builtin_catalogue(), in, "b1");
  EXPECT_TRUE(a.capabilities.count("refunds.create"));
  EXPECT_EQ(a.key_limits.at("refunds.create").max_amount, 50000);
  EXPECT_EQ(a.key_limits.at("orders.void"), (limits{.max_age_minutes = 30, .own = true}));
  EXPECT_TRUE(a.ask_manager.count("orders.discount.manual_amount"));  // not granted, asking allowed
  EXPECT_FALSE(a.ask_manager.count("orders.staff_drink.record"));      // the policy hides it
  EXPECT_FALSE(a.ask_manager.count("refunds.create"));                 // held, nothing to ask
  EXPECT_FALSE(a.ask_manager.count("org.settings.read"));              // not an approvable act
  EXPECT_EQ(a.role_kinds, (std::set<std::string>{"teller"}));

  // Two grants of the same key: the more generous one counts, and an unlimited one lifts every limit.
  person_inputs two{.roles = {custom_role("teller", {{"refunds.create", limits{.max_amount = 100}}}),
                              custom_role("teller", {{"refunds.create", limits{.max_amount = 900}}})}};
  // With grants of 100 and 900 the higher max_amount, 900, is the one reported.
  EXPECT_EQ(effective_capabilities(builtin_catalogue(), two, "b1").key_limits.at("refunds.create").max_amount, 900);
  two.roles.push_back(custom_role("teller", {{"refunds.create", limits{}}}));
  // An unlimited grant removes the key from key_limits altogether rather than storing empty
  // limits.
  EXPECT_FALSE(effective_capabilities(builtin_catalogue(), two, "b1").key_limits.count("refunds.create"));
}

TEST(effective, everywhere_needs_every_branch) {
  person_inputs in{.roles = {system_role("teller", {"b1"}), system_role("branch_manager", {"b1", "b2"})}};
  // A capability counts only if it is held at every listed branch. The manager role covers b1 and
  // b2, and a deny at b2 alone is enough to take inventory.read away.
  auto all = auth::held_everywhere(builtin_catalogue(), in, {"b1", "b2"});
  EXPECT_TRUE(all.count("inventory.read"));   // manager at both
  EXPECT_FALSE(all.count("hr.payroll.run"));  // nobody here
  in.overrides.push_back({"inventory.read", "b2", override_effect::deny, std::nullopt});
  EXPECT_FALSE(auth::held_everywhere(builtin_catalogue(), in, {"b1", "b2"}).count("inventory.read"));
}

// Routes every signed-in person may call, because what they answer is the caller's own or public within the
// organisation. Any other route must declare a capability.
const std::set<std::string> signed_in_routes = {
    "GET /auth/me",           "GET /orgs", "GET /orgs/{id}", "GET /orgs/{id}/onboarding", "GET /realtime/stream",
    "GET /timezones",         "GET /authz/me",
};

// Walks every registered route. Open routes are skipped, and signed-in routes must appear in the
// list above. Every other route's keys must exist in the catalogue, and the route must refuse a
// branch role that holds none of them.
TEST(route_table, every_route_declares_a_known_capability_and_refuses_callers_without_it) {
  testing::world w;
  const auto& cat = builtin_catalogue();
  // One account per branch role at the demo's home branch, to find a caller who lacks each route's capability.
  std::map<std::string, std::string> token_of_kind;
  // Walker accounts are written straight into the stores with a base assignment for their kind.
  // Their tokens are issued at the world's clock without going through the sign-in route.
  for (std::string kind : {"kitchen", "waiter", "teller", "branch_manager"}) {
    users::user u;
    u.id = util::new_id();
    u.org_id = w.demo.org_id;
    u.branch_id = w.demo.home_branch_id;
    u.name = "Route walker " + kind;
    u.email = kind + "-walker@demo.test";
    u.role = kind;
    w.data.users->create(u);
    w.data.authz->ensure_base_assignment(u.id, *u.org_id, kind);
    token_of_kind[kind] = w.tokens->issue(u.id, u.org_id, u.role, w.clock);
  }
  for (const auto& r : w.application->routes().routes()) {
    std::string name = std::string(http::method_name(r.verb)) + " " + r.pattern;
    if (r.needs.level == http::access::kind::open) continue;
    if (r.needs.level == http::access::kind::signed_in) {
      EXPECT_TRUE(signed_in_routes.count(name)) << name << " must declare the capability it needs";
      continue;
    }
    std::vector<const auth::capability_entry*> keys;
    for (const auto& key : r.needs.keys()) {
      keys.push_back(cat.find(key));
      ASSERT_NE(keys.back(), nullptr) << name << " needs " << key << ", which the catalogue does not list";
    }
    // A branch role that holds none of the keys that let a caller through.
    std::string kind;
    // Takes the first kind, in this order, for which no key is a default or core capability. A
    // kind holding any one key would be let through, so it cannot show the refusal.
    for (std::string k : {"kitchen", "waiter", "teller", "branch_manager"})
      if (std::none_of(keys.begin(), keys.end(), [&](const auto* c) { return c->default_for(k) || c->core_for(k); })) {
        kind = k;
        break;
      }
    if (kind.empty()) continue;  // every branch role holds it; owners and administrators hold everything
    // Every {placeholder} becomes the home branch id. Where that id names no row of the route's
    // type, a 403 is still expected, so the capability check must answer before any lookup.
    std::string target = std::regex_replace(r.pattern, std::regex(R"(\{[^}]+\})"), w.demo.home_branch_id);
    // Non-GET requests carry an empty JSON object with a JSON content type, so each refusal is
    // checked with a well-formed body.
    auto res = w.call(r.verb, "/api" + target, token_of_kind[kind], r.verb == http::method::get ? "" : "{}",
                      {{"Content-Type", "application/json"}});
    EXPECT_EQ(res.status, 403u) << name << " as " << kind;
  }
}

TEST(route_table, my_access_answers_from_the_catalogue) {
  testing::world w;
  auto teller = w.token_for("teller@demo.test");
  auto res = w.get("/api/authz/me", teller);
  ASSERT_EQ(res.status, 200u) << res.body;
  auto body = testing::body_of(res);
  // A teller's answer has owner and platform off, holds orders.void but not hr.payroll.run, and
  // lists only the teller kind.
  EXPECT_FALSE(body["owner"].get<bool>());
  EXPECT_FALSE(body["platform"].get<bool>());
  auto caps = body["capabilities"].get<std::set<std::string>>();
  EXPECT_TRUE(caps.count("orders.void"));
  EXPECT_FALSE(caps.count("hr.payroll.run"));
  EXPECT_EQ(body["role_kinds"], nlohmann::json::array({"teller"}));
  EXPECT_TRUE(body["ask_manager"].get<std::set<std::string>>().count("hr.adjustments.create"));

  auto owner = testing::body_of(w.get("/api/authz/me", w.token_for("owner@demo.test")));
  EXPECT_TRUE(owner["owner"].get<bool>());
  // For the owner, "everywhere" includes hr.payroll.run.
  EXPECT_TRUE(owner["everywhere"].get<std::set<std::string>>().count("hr.payroll.run"));
  // A branch_id query naming no branch is answered 404.
  EXPECT_EQ(w.get("/api/authz/me?branch_id=nope", teller).status, 404u);
}

}  // namespace
}  // namespace tavro::service
