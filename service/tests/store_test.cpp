// The SQLite layer and the stores, against temporary database files.

#include <gtest/gtest.h>

#include "support.hpp"

namespace tavro::service {
namespace {

using testing::temp_dir;

// Each test gets its own directory and file. The destructor removes it through an error_code, so a
// failed removal does not throw.
struct db_file : ::testing::Test {
  std::filesystem::path dir = temp_dir("db");
  std::string path = (dir / "t.db").string();
  ~db_file() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// migrate returns how many migrations it applied: all of them on a new file, none the second time.
// None again on a fresh connection, which shows the record lives in the file.
TEST_F(db_file, migrations_apply_once_and_are_recorded) {
  db::connection c(path);
  EXPECT_EQ(db::migrate(c), static_cast<int>(db::builtin_migrations().size()));
  EXPECT_EQ(db::migrate(c), 0);
  db::connection again(path);  // a second start of the program
  EXPECT_EQ(db::migrate(again), 0);
  // One row per built-in migration, the highest numbered like the last one in the list.
  auto s = c.prepare("SELECT COUNT(*), MAX(number) FROM schema_migrations");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.int64(0), static_cast<std::int64_t>(db::builtin_migrations().size()));
  EXPECT_EQ(s.int64(1), db::builtin_migrations().back().number);
}

// Migration 2 creates b and then fails. Only a exists afterwards, so migration 2's own statements
// were undone and migration 3 never ran. schema_migrations lists only 1.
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

// A branch pointing at an unknown org is rejected, so foreign keys are enforced on a migrated
// connection.
TEST_F(db_file, connections_use_wal_and_enforce_foreign_keys) {
  db::connection c(path);
  db::migrate(c);
  auto mode = c.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.text(0), "wal");
  auto ins = c.prepare("INSERT INTO branches (id, org_id, name) VALUES ('b1', 'no-such-org', 'X')");
  EXPECT_THROW(ins.run(), db::sqlite_error);
}

// The first transaction is destroyed by the exception without commit, and its insert of 1 is
// rolled back; only the committed 2 remains.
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

// Text bound to a placeholder is stored as written, and the table survives.
TEST_F(db_file, bound_text_is_data_not_sql) {
  db::connection c(path);
  c.exec_script("CREATE TABLE t (x TEXT)");
  std::string hostile = "'); DROP TABLE t; --";
  c.prepare("INSERT INTO t VALUES (?)").bind_all(hostile).run();
  auto s = c.prepare("SELECT x FROM t");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), hostile);
}

// One seeded world for every store test; tests that add organisations add to it.
struct stores_test : ::testing::Test {
  static inline testing::world* w = nullptr;
  static void SetUpTestSuite() { w = new testing::world(); }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
};

// true lists four entries with the warehouse last; false lists the three branches only.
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

// The lookup matches mixed-case input. The admin account belongs to no organisation.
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
  // Sorted by name these are "Zed 50 Cafe", "Zed 50% Off", "Zed Plain", "Zed_Underscore".
  for (const char* name : {"Zed 50% Off", "Zed 50 Cafe", "Zed_Underscore", "Zed Plain"}) {
    orgs::org o;
    o.id = util::new_id();
    o.name = name;
    o.slug = "slug-" + o.id;
    w->data.orgs->create(o);
  }
  orgs::list_query q;
  // % is matched as a character, so only the name containing "50%" is found, not "Zed 50 Cafe".
  q.search = "50%";
  auto p = w->data.orgs->list(q);
  ASSERT_EQ(p.total, 1);
  EXPECT_EQ(p.rows[0].name, "Zed 50% Off");
  q.search = "Zed";
  q.limit = 2;
  // Offset 2 with limit 2 gives the third and fourth names in order. total counts every match,
  // ignoring paging.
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
  o.source = "self";
  w->data.orgs->create(o);
  // Looks up one step by key in a fresh onboarding record; an unknown key fails the test.
  auto done = [&](const std::string& key) {
    auto record = w->data.orgs->onboarding_of(o.id);
    for (const auto& s : record->steps)
      if (s.key == key) return s.done;
    ADD_FAILURE() << "no step " << key;
    return false;
  };
  for (const auto* key : {"business", "branches", "menu", "recipes", "inventory", "team"}) EXPECT_FALSE(done(key)) << key;
  EXPECT_FALSE(w->data.orgs->onboarding_of(o.id)->completed);

  // Saving the record unchanged is enough to mark the business step done.
  auto saved = *w->data.orgs->find(o.id);
  ASSERT_TRUE(w->data.orgs->update(saved));
  EXPECT_TRUE(done("business"));

  branches::branch b;
  b.id = util::new_id();
  b.org_id = o.id;
  b.name = "First";
  w->data.branches->create(b);
  EXPECT_TRUE(done("branches"));

  // Raw SQL adds the inventory and menu rows directly.
  auto sql = [&](const std::string& text) { w->pool->acquire()->exec_script(text); };
  sql("INSERT INTO inventory_categories (id, org_id, name, slug) VALUES ('ic-" + o.id + "', '" + o.id + "', 'Tea', 'tea')");
  sql("INSERT INTO ingredients (id, org_id, category_id, name, name_folded, unit) VALUES ('in-" + o.id + "', '" + o.id +
      "', 'ic-" + o.id + "', 'Leaves', 'leaves', 'g')");
  EXPECT_FALSE(done("inventory"));  // an ingredient without a cost is not yet costed
  sql("UPDATE ingredients SET cost_per_unit = 0.4 WHERE id = 'in-" + o.id + "'");
  EXPECT_TRUE(done("inventory"));
  sql("INSERT INTO menu_items (id, org_id, name) VALUES ('mi-" + o.id + "', '" + o.id + "', 'Tea')");
  EXPECT_TRUE(done("menu"));
  EXPECT_FALSE(done("recipes"));
  sql("INSERT INTO menu_item_sizes (id, menu_item_id, label, price) VALUES ('sz-" + o.id + "', 'mi-" + o.id + "', 'R', 2000)");
  sql("INSERT INTO menu_size_recipe_lines (id, size_id, ingredient_id, unit, usable_quantity) VALUES ('rl-" + o.id +
      "', 'sz-" + o.id + "', 'ing', 'g', 5)");
  EXPECT_TRUE(done("recipes"));
  // Setting deleted_at makes both menu and recipes undone again.
  sql("UPDATE menu_items SET deleted_at = 'now' WHERE id = 'mi-" + o.id + "'");
  EXPECT_FALSE(done("menu"));  // a removed item no longer counts
  EXPECT_FALSE(done("recipes"));

  users::user teller;
  teller.id = util::new_id();
  teller.org_id = o.id;
  teller.name = "Sara";
  teller.role = "teller";
  w->data.users->create(teller);
  EXPECT_TRUE(done("team"));
  EXPECT_FALSE(w->data.orgs->onboarding_of(o.id)->completed);
  // Completion is only set by complete_onboarding, and here it is set with menu and recipes still
  // undone. An unknown org id has no record.
  w->data.orgs->complete_onboarding(o.id);
  EXPECT_TRUE(w->data.orgs->onboarding_of(o.id)->completed);
  EXPECT_FALSE(w->data.orgs->onboarding_of("missing"));
}

}  // namespace
}  // namespace tavro::service
