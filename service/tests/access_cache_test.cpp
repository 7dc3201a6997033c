// Callers' sign-ins and access answers are kept between requests under the database's access stamp. Every write that
// changes what someone may do — through this instance's routes or another instance's stores — is seen on the very
// next request; writes that change nothing access stands on keep the cached answers.

#include <gtest/gtest.h>

#include <atomic>

#include "auth/password.hpp"
#include "authz/store.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using http::method;
using nlohmann::json;
using testing::body_of;

// Counts how often a sign-in's session version is read from the database.
class counting_sessions final : public auth::session_store {
 public:
  // Forwards every version lookup to the wrapped store, so swapping it into the world leaves every
  // answer unchanged.
  explicit counting_sessions(std::unique_ptr<auth::session_store> inner) : inner_(std::move(inner)) {}
  std::optional<std::int64_t> version(const std::string& user_id) override {
    // The count rises before forwarding, so a lookup that finds nothing still counts as a read.
    ++reads;
    return inner_->version(user_id);
  }
  std::atomic<int> reads{0};

 private:
  std::unique_ptr<auth::session_store> inner_;
};

// Each test starts from a fresh demo world with the owner's token. One test replaces both w and
// owner, so the helpers read them on each call rather than holding copies.
struct access_cache : ::testing::Test {
  std::unique_ptr<testing::world> w = std::make_unique<testing::world>();
  std::string owner = w->token_for("owner@demo.test");

  [[nodiscard]] std::string id_of(const std::string& email) { return w->user(email).id; }

  http::response as_owner(method m, const std::string& target, const json& body) {
    return w->call(m, target, owner, body.dump());
  }

  // Only a role marked is_system matches, so a custom role of the same kind is passed over. On a
  // miss it records a failure and returns an empty id, and the test carries on.
  [[nodiscard]] std::string system_role(const std::string& kind) {
    auto roles = body_of(w->get("/api/authz/roles", owner));
    for (const auto& r : roles)
      if (r.value("kind", "") == kind && r.value("is_system", false)) return r["id"];
    ADD_FAILURE() << "no built-in role " << kind;
    return {};
  }

  // A branch of the business that `token`'s holder does not work at.
  [[nodiscard]] std::string branch_out_of_reach(const std::string& token) {
    // Warehouses are skipped. A branch counts as out of reach only when the token is refused with
    // 403 while asking at that branch.
    for (const auto& b : body_of(w->get("/api/branches", owner))) {
      std::string id = b["id"];
      if (b.value("kind", "branch") != "warehouse" &&
          w->get("/api/branches/" + id, token, {{"X-Branch-Id", id}}).status == 403u)
        return id;
    }
    ADD_FAILURE() << "every branch of the demo business is within reach";
    return {};
  }
};

TEST_F(access_cache, every_access_write_through_the_routes_is_seen_on_the_next_request) {
  const auto manager_id = id_of("manager@demo.test");
  const auto teller_id = id_of("teller@demo.test");
  const auto manager_role = system_role("branch_manager");
  const auto teller_role = system_role("teller");
  const auto override_path = "/api/authz/users/" + manager_id + "/overrides";
  const auto assignments_path = "/api/authz/users/" + teller_id + "/assignments";
  const auto grants_path = "/api/authz/roles/" + manager_role + "/grants";

  // change and undo use ASSERT inside void lambdas, which returns only from the lambda. A failed
  // write is recorded, but the loop still goes on to read the status.
  struct step {
    const char* what;
    std::string email;  // who asks
    std::function<void()> change;
    std::function<void()> undo;
  };
  // Each step: the person reads the staff list (warming every cache), an owner changes their access, and the very
  // next read answers differently; undoing it restores the answer.
  const std::vector<step> steps = {
      {"a per-person deny",
       "manager@demo.test",
       [&] {
         ASSERT_EQ(as_owner(method::put, override_path, {{"capability", "staff.users.read"}, {"effect", "deny"}}).status,
                   200u);
       },
       [&] {
         ASSERT_EQ(
             as_owner(method::put, override_path, {{"capability", "staff.users.read"}, {"effect", "inherit"}}).status,
             200u);
       }},
      {"a role's grant taken away",
       "manager@demo.test",
       [&] {
         ASSERT_EQ(as_owner(method::put, grants_path, {{"capability", "staff.users.read"}, {"granted", false}}).status,
                   200u);
       },
       [&] {
         ASSERT_EQ(as_owner(method::put, grants_path, {{"capability", "staff.users.read"}, {"granted", true}}).status,
                   200u);
       }},
      {"a role assigned",
       "teller@demo.test",
       [&] {
         // Replaces the teller's whole assignment list, adding the branch_manager role across all
         // branches. The undo sends the list back with the teller role alone.
         ASSERT_EQ(as_owner(method::put, assignments_path,
                            {{"assignments",
                              json::array({json{{"role_id", teller_role}, {"all_branches", true}},
                                           json{{"role_id", manager_role}, {"all_branches", true}}})}})
                       .status,
                   200u);
       },
       [&] {
         ASSERT_EQ(as_owner(method::put, assignments_path,
                            {{"assignments", json::array({json{{"role_id", teller_role}, {"all_branches", true}}})}})
                       .status,
                   200u);
       }},
  };
  for (const auto& s : steps) {
    auto token = w->token_for(s.email);
    // The first read warms the caches. The second must match it, showing the cached answer equals
    // the uncached one.
    auto before = w->get("/api/users", token).status;
    ASSERT_EQ(w->get("/api/users", token).status, before) << s.what << ": the answer is steady while nothing changes";
    s.change();
    auto after = w->get("/api/users", token).status;
    EXPECT_NE(after, before) << s.what;
    // The change must flip the answer between 200 and 403 and not to some other code such as 401.
    // That shows access changed while the sign-in stayed good.
    EXPECT_TRUE((before == 200u && after == 403u) || (before == 403u && after == 200u)) << s.what;
    s.undo();
    EXPECT_EQ(w->get("/api/users", token).status, before) << s.what << ", undone";
  }
}

TEST_F(access_cache, the_ask_a_manager_policy_is_seen_on_the_next_request) {
  auto teller = w->token_for("teller@demo.test");
  // ask_manager lists what the teller may ask a manager for. Turning off the policy for the first
  // entry must drop it from the very next answer.
  auto asks = body_of(w->get("/api/authz/me", teller))["ask_manager"];
  ASSERT_FALSE(asks.empty()) << "the teller may ask a manager for something";
  std::string key = asks[0];
  ASSERT_EQ(as_owner(method::put, "/api/authz/policy", {{"capability", key}, {"ask_manager", false}}).status, 200u);
  auto now = body_of(w->get("/api/authz/me", teller))["ask_manager"];
  EXPECT_EQ(std::find(now.begin(), now.end(), key), now.end()) << key;
}

TEST_F(access_cache, the_branches_a_person_works_at_are_seen_on_the_next_request) {
  auto manager = w->token_for("manager@demo.test");
  const auto manager_id = id_of("manager@demo.test");
  const auto home = *w->user("manager@demo.test").branch_id;
  const auto other = branch_out_of_reach(manager);
  auto at = [&](const std::string& branch) {
    return w->get("/api/branches/" + branch, manager, {{"X-Branch-Id", branch}}).status;
  };
  ASSERT_EQ(at(home), 200u);
  ASSERT_EQ(at(other), 403u);

  // Given a second branch, then losing it.
  ASSERT_EQ(as_owner(method::post, "/api/users/" + manager_id + "/branches", {{"branch_id", other}}).status, 200u);
  // Adding the branch through the users route widens reach at once. Deleting it answers 204 and
  // narrows reach on the next request.
  EXPECT_EQ(at(other), 200u);
  ASSERT_EQ(w->call(method::del, "/api/users/" + manager_id + "/branches/" + other, owner).status, 204u);
  EXPECT_EQ(at(other), 403u);

  // Moved to another home branch: the old one is out of reach at once, though the sign-in itself goes on.
  ASSERT_EQ(as_owner(method::patch, "/api/users/" + manager_id, {{"branch_id", other}}).status, 200u);
  // After the move, the same token gets 200 at the new branch. The sign-in survived while the
  // reach changed.
  EXPECT_EQ(at(home), 403u);
  EXPECT_EQ(at(other), 200u);
}

TEST_F(access_cache, revocations_through_the_routes_end_a_warm_sign_in) {
  struct step {
    const char* what;
    std::function<void(const std::string& id)> revoke;
  };
  const std::vector<step> steps = {
      {"switched off",
       [&](const std::string& id) {
         ASSERT_EQ(as_owner(method::patch, "/api/users/" + id, {{"is_active", false}}).status, 200u);
       }},
      {"password reset",
       [&](const std::string& id) {
         ASSERT_EQ(as_owner(method::patch, "/api/users/" + id, {{"password", "a completely new password"}}).status,
                   200u);
       }},
      {"demoted", [&](const std::string& id) {
         ASSERT_EQ(as_owner(method::patch, "/api/users/" + id, {{"role", "waiter"}}).status, 200u);
       }},
      {"removed", [&](const std::string& id) {
         ASSERT_EQ(w->call(method::del, "/api/users/" + id, owner).status, 204u);
       }},
  };
  for (const auto& s : steps) {
    // A fresh world per step: each revocation is final for its account.
    w = std::make_unique<testing::world>();
    owner = w->token_for("owner@demo.test");
    auto token = w->token_for("manager@demo.test");
    // Both reads warm the sign-in and access caches before the revocation. The 401s below
    // therefore come from seeing the write, not from a cold read.
    ASSERT_EQ(w->get("/api/auth/me", token).status, 200u) << s.what;
    ASSERT_EQ(w->get("/api/branches", token).status, 200u) << s.what;
    s.revoke(id_of("manager@demo.test"));
    EXPECT_EQ(w->get("/api/auth/me", token).status, 401u) << s.what;
    EXPECT_EQ(w->get("/api/branches", token).status, 401u) << s.what;
  }
}

TEST_F(access_cache, a_write_by_another_instance_is_seen_on_the_next_request) {
  auto manager = w->token_for("manager@demo.test");
  auto teller = w->token_for("teller@demo.test");
  ASSERT_EQ(w->get("/api/users", manager).status, 200u);
  ASSERT_EQ(w->get("/api/auth/me", teller).status, 200u);

  // A second instance: its own connections to the same file, its own stores.
  db::pool other_pool(w->config.db_path, 2);
  // These stores share only the database file with the world. The world's caches can learn of
  // their writes only through the database.
  auto other = make_sqlite_stores(other_pool);
  authz::override_row deny;
  deny.user_id = id_of("manager@demo.test");
  deny.capability = "staff.users.read";
  deny.effect = "deny";
  other.write([&] { other.authz->set_override(w->demo.org_id, deny); });
  EXPECT_EQ(w->get("/api/users", manager).status, 403u);

  // The teller's record is read through the second instance, switched off and written back there.
  // The world's next request for the teller must then answer 401.
  auto t = *other.users->find(id_of("teller@demo.test"));
  t.is_active = false;
  other.write([&] { ASSERT_TRUE(other.users->update(t)); });
  EXPECT_EQ(w->get("/api/auth/me", teller).status, 401u);
}

TEST_F(access_cache, a_warm_sign_in_is_not_read_again_until_access_changes) {
  // The counter takes ownership of the world's session store and is moved into its place. The raw
  // pointer stays usable because the world now owns the wrapper.
  auto counter = std::make_unique<counting_sessions>(std::move(w->data.sessions));
  auto* sessions = counter.get();
  w->data.sessions = std::move(counter);
  auto token = w->token_for("manager@demo.test");
  // Warming the owner's sign-in here keeps the owner's first read out of the count after the
  // reset. The policy write below is made as the owner.
  ASSERT_EQ(w->get("/api/auth/me", owner).status, 200u);  // the owner's sign-in is warm too
  sessions->reads = 0;

  for (int i = 0; i < 5; ++i) ASSERT_EQ(w->get("/api/branches", token).status, 200u);
  // Five requests with one token read the session version once: the first misses the cache and the
  // other four hit it.
  EXPECT_EQ(sessions->reads.load(), 1);

  // A write that changes nothing a sign-in or access stands on keeps it.
  auto u = w->user("manager@demo.test");
  u.name = "Renamed Manager";
  // The rename goes straight through the users store, not a route. It must leave every cached
  // sign-in and access answer in place.
  ASSERT_TRUE(w->data.users->update(u));
  EXPECT_EQ(w->get("/api/branches", token).status, 200u);
  EXPECT_EQ(sessions->reads.load(), 1);

  // A change to access anywhere reads it again, once.
  ASSERT_EQ(as_owner(method::put, "/api/authz/policy",
                     {{"capability", "orders.service_charge.waive"}, {"ask_manager", false}})
                .status,
            200u);
  EXPECT_EQ(w->get("/api/branches", token).status, 200u);
  EXPECT_EQ(w->get("/api/branches", token).status, 200u);
  // The policy write forces one more read on the next request. The request after that is served
  // from the refreshed cache, so the count ends at two, not three.
  EXPECT_EQ(sessions->reads.load(), 2);
}

TEST_F(access_cache, a_cached_sign_in_still_expires) {
  auto token = w->token_for("manager@demo.test");
  ASSERT_EQ(w->get("/api/auth/me", token).status, 200u);
  // Moves the world's clock one second past the token lifetime. The cached sign-in must still be
  // checked for expiry, and the body must say so.
  w->clock += w->tokens->lifetime() + std::chrono::seconds(1);
  auto r = w->get("/api/auth/me", token);
  EXPECT_EQ(r.status, 401u);
  EXPECT_NE(r.body.find("expired"), std::string::npos) << r.body;
}

TEST_F(access_cache, health_answers_without_a_sign_in) {
  // No token is passed, and the body must be exactly the status object.
  auto r = w->get("/api/health");
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(body_of(r), json({{"status", "ok"}}));
}

}  // namespace
}  // namespace tavro::service
