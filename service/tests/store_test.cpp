// The SQLite layer and the stores, against temporary database files.

#include <gtest/gtest.h>

#include "support.hpp"

namespace tavro::service {
namespace {

using testing::temp_dir;

struct db_file : ::testing::Test {
  std::filesystem::path dir = temp_dir("db");
  std::string path = (dir / "t.db").string();
  ~db_file() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(db_file, migrations_apply_once_and_are_recorded) {
  db::connection c(path);
  EXPECT_EQ(db::migrate(c), static_cast<int>(db::builtin_migrations().size()));
  EXPECT_EQ(db::migrate(c), 0);
  db::connection again(path);  // a second start of the program
  EXPECT_EQ(db::migrate(again), 0);
  auto s = c.prepare("SELECT COUNT(*), MAX(number) FROM schema_migrations");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.int64(0), static_cast<std::int64_t>(db::builtin_migrations().size()));
  EXPECT_EQ(s.int64(1), db::builtin_migrations().back().number);
}

TEST_F(db_file, a_failing_migration_leaves_nothing_behind_and_later_ones_do_not_run) {
  db::connection c(path);
  std::vector<db::migration> ms = {{1, "good", "CREATE TABLE a (x INTEGER);"},
                                   {2, "bad", "CREATE TABLE b (y INTEGER); INSERT INTO nowhere VALUES (1);"},
                                   {3, "after", "CREATE TABLE c (z INTEGER);"}};
  EXPECT_THROW(db::migrate(c, ms), db::sqlite_error);
  auto t = c.prepare("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table' AND name IN ('a','b','c')");
  ASSERT_TRUE(t.step());
  EXPECT_EQ(t.text(0), "a");
  auto v = c.prepare("SELECT group_concat(number) FROM schema_migrations");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.text(0), "1");
}

TEST_F(db_file, connections_use_wal_and_enforce_foreign_keys) {
  db::connection c(path);
  db::migrate(c);
  auto mode = c.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.text(0), "wal");
  auto ins = c.prepare("INSERT INTO branches (id, org_id, name) VALUES ('b1', 'no-such-org', 'X')");
  EXPECT_THROW(ins.run(), db::sqlite_error);
}

TEST_F(db_file, a_transaction_rolls_back_unless_committed) {
  db::connection c(path);
  c.exec_script("CREATE TABLE t (x INTEGER)");
  try {
    db::transaction tx(c);
    c.prepare("INSERT INTO t VALUES (?)").bind_all(1).run();
    throw std::runtime_error("fails half way");
  } catch (const std::runtime_error&) {
  }
  {
    db::transaction tx(c);
    c.prepare("INSERT INTO t VALUES (?)").bind_all(2).run();
    tx.commit();
  }
  auto s = c.prepare("SELECT group_concat(x) FROM t");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), "2");
}

TEST_F(db_file, bound_text_is_data_not_sql) {
  db::connection c(path);
  c.exec_script("CREATE TABLE t (x TEXT)");
  std::string hostile = "'); DROP TABLE t; --";
  c.prepare("INSERT INTO t VALUES (?)").bind_all(hostile).run();
  auto s = c.prepare("SELECT x FROM t");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), hostile);
}

struct stores_test : ::testing::Test {
  static inline testing::world* w = nullptr;
  static void SetUpTestSuite() { w = new testing::world(); }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
};

TEST_F(stores_test, the_demo_business_has_three_branches_and_a_warehouse_with_arabic_names) {
  auto all = w->data.branches->list({w->demo.org_id, true, std::nullopt});
  ASSERT_EQ(all.size(), 4u);
  int warehouses = 0;
  for (const auto& b : all) {
    EXPECT_TRUE(b.name_ar && !b.name_ar->empty()) << b.name;
    EXPECT_EQ(b.timezone, "Africa/Cairo");
    warehouses += b.kind == "warehouse";
  }
  EXPECT_EQ(warehouses, 1);
  EXPECT_EQ(all.back().kind, "warehouse");  // branches first
  EXPECT_EQ(w->data.branches->list({w->demo.org_id, false, std::nullopt}).size(), 3u);
  auto org = w->data.orgs->find(w->demo.org_id);
  ASSERT_TRUE(org);
  EXPECT_EQ(org->currency_code, "EGP");
  EXPECT_TRUE(org->name_ar);
}

TEST_F(stores_test, users_are_found_by_email_without_regard_to_case) {
  auto u = w->data.users->find_by_email("Manager@Demo.TEST");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->role, "branch_manager");
  EXPECT_EQ(u->branch_id, w->demo.home_branch_id);
  EXPECT_FALSE(w->data.users->find_by_email("nobody@demo.test"));
  auto admin = w->data.users->find_by_email("admin@demo.test");
  ASSERT_TRUE(admin);
  EXPECT_FALSE(admin->org_id);
}

TEST_F(stores_test, org_search_treats_wildcards_as_text_and_pages_in_name_order) {
  for (const char* name : {"Zed 50% Off", "Zed 50 Cafe", "Zed_Underscore", "Zed Plain"}) {
    orgs::org o;
    o.id = util::new_id();
    o.name = name;
    o.slug = "slug-" + o.id;
    w->data.orgs->create(o);
  }
  orgs::list_query q;
  q.search = "50%";
  auto p = w->data.orgs->list(q);
  ASSERT_EQ(p.total, 1);
  EXPECT_EQ(p.rows[0].name, "Zed 50% Off");
  q.search = "Zed";
  q.limit = 2;
  q.offset = 2;
  p = w->data.orgs->list(q);
  EXPECT_EQ(p.total, 4);
  ASSERT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.rows[0].name, "Zed Plain");
  EXPECT_EQ(p.rows[1].name, "Zed_Underscore");
}

TEST_F(stores_test, onboarding_steps_follow_the_data) {
  orgs::org o;
  o.id = util::new_id();
  o.name = "New Place";
  o.slug = "new-place-" + o.id;
  w->data.orgs->create(o);
  auto before = w->data.orgs->onboarding_of(o.id);
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->completed);
  auto done = [](const orgs::onboarding& ob, const std::string& key) {
    for (const auto& s : ob.steps)
      if (s.key == key) return s.done;
    ADD_FAILURE() << "no step " << key;
    return false;
  };
  EXPECT_TRUE(done(*before, "business"));
  EXPECT_FALSE(done(*before, "branches"));
  branches::branch b;
  b.id = util::new_id();
  b.org_id = o.id;
  b.name = "First";
  w->data.branches->create(b);
  w->data.orgs->mark_step_done(o.id, "menu");
  w->data.orgs->mark_step_done(o.id, "menu");  // recording twice is harmless
  auto after = w->data.orgs->onboarding_of(o.id);
  EXPECT_TRUE(done(*after, "branches"));
  EXPECT_TRUE(done(*after, "menu"));
  EXPECT_FALSE(done(*after, "team"));
  EXPECT_FALSE(w->data.orgs->onboarding_of("missing"));
}

}  // namespace
}  // namespace tavro::service
