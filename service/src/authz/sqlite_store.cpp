/*
 * Keeps roles with their grant rows, role assignments with their branch lists, per-user overrides,
 * per-organisation ask-manager policy, access flags and an epoch counter per organisation in
 * SQLite, behind the authz store interface. Each method takes a connection from the pool for its
 * own use. Writes to access data run in one transaction and call bump before committing, so an
 * organisation's epoch rises with every change to roles, grants, assignments, overrides or policy.
 * Roles and branches are soft-deleted through deleted_at, and reads leave them out. Limits travel
 * as JSON text through limits_text and limits_from_text.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "authz/store.hpp"
#include "db/sqlite.hpp"
#include "util/ids.hpp"

namespace tavro::service::authz {

namespace {

// An organisation without a row reads as epoch 1, so the first bump inserts 2. Later bumps add 1.
void bump(db::connection& c, const std::string& org_id) {
  c.prepare("INSERT INTO authz_epoch (org_id, epoch) VALUES (?, 2) ON CONFLICT(org_id) DO UPDATE SET epoch = epoch + 1")
      .bind_all(org_id)
      .run();
}

// Rows come back sorted by capability. NULL limits become no limits.
std::vector<grant_row> rows_of(db::connection& c, const std::string& role_id) {
  auto s = c.prepare("SELECT capability, granted, limits FROM role_grants WHERE role_id = ? ORDER BY capability");
  s.bind_all(role_id);
  std::vector<grant_row> out;
  while (s.step()) out.push_back({s.text(0), s.int64(1) != 0, limits_from_text(s.opt_text(2))});
  return out;
}

// The seventh column counts only active users assigned the role. The column order must match the
// indexes in read_role.
constexpr const char* role_columns =
    "r.id, r.org_id, r.kind, r.name_en, r.name_ar, r.is_system, "
    "(SELECT COUNT(*) FROM role_assignments a JOIN users u ON u.id = a.user_id "
    "WHERE a.role_id = r.id AND u.is_active = 1)";

// Runs a second query per role on the same connection to fetch its grant rows.
role read_role(db::connection& c, const db::statement& s) {
  role r;
  r.id = s.text(0);
  r.org_id = s.text(1);
  r.kind = s.text(2);
  r.name_en = s.text(3);
  r.name_ar = s.text(4);
  r.is_system = s.int64(5) != 0;
  r.members = s.int64(6);
  r.rows = rows_of(c, r.id);
  return r;
}

// Does not filter on deleted_at, so delete_role can still find the organisation after the soft
// delete. A missing role gives an empty string.
std::string org_of_role(db::connection& c, const std::string& role_id) {
  auto s = c.prepare("SELECT org_id FROM roles WHERE id = ?");
  s.bind_all(role_id);
  return s.step() ? s.text(0) : std::string();
}

// An empty id gets a new one. Branch rows are written only for branch-limited assignments, and
// INSERT OR IGNORE drops a repeated branch.
void insert_assignment(db::connection& c, const assignment& a) {
  auto id = a.id.empty() ? util::new_id() : a.id;
  c.prepare("INSERT INTO role_assignments (id, user_id, role_id, all_branches) VALUES (?, ?, ?, ?)")
      .bind_all(id, a.user_id, a.role_id, a.all_branches)
      .run();
  if (a.all_branches) return;
  for (const auto& b : a.branch_ids)
    c.prepare("INSERT OR IGNORE INTO role_assignment_branches (assignment_id, branch_id) VALUES (?, ?)")
        .bind_all(id, b)
        .run();
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::vector<role> list_roles(const std::string& org_id) override {
    // Built-in roles come first, ordered owner, branch manager, teller, waiter, then any other
    // kind. Custom roles follow, sorted by English name ignoring case.
    auto c = pool_.acquire();
    // Built-in roles in the order of the kinds, then the organisation's own by name.
    auto s = c->prepare(std::string("SELECT ") + role_columns +
                        " FROM roles r WHERE r.org_id = ? AND r.deleted_at IS NULL ORDER BY r.is_system DESC, "
                        "CASE r.kind WHEN 'org_admin' THEN 0 WHEN 'branch_manager' THEN 1 WHEN 'teller' THEN 2 "
                        "WHEN 'waiter' THEN 3 ELSE 4 END, r.name_en COLLATE NOCASE");
    s.bind_all(org_id);
    std::vector<role> out;
    while (s.step()) out.push_back(read_role(*c, s));
    return out;
  }

  std::optional<role> find_role(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + role_columns + " FROM roles r WHERE r.id = ? AND r.deleted_at IS NULL");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return read_role(*c, s);
  }

  std::optional<role> system_role(const std::string& org_id, const std::string& kind) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + role_columns +
                        " FROM roles r WHERE r.org_id = ? AND r.kind = ? AND r.is_system = 1 AND r.deleted_at IS NULL");
    s.bind_all(org_id, kind);
    if (!s.step()) return std::nullopt;
    return read_role(*c, s);
  }

  bool role_name_taken(const std::string& org_id, const std::string& name_en, const std::string& name_ar,
                       const std::optional<std::string>& except_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT 1 FROM roles WHERE org_id = ? AND deleted_at IS NULL AND id <> ? AND "
        "(name_en = ? COLLATE NOCASE OR name_ar = ?) LIMIT 1");
    s.bind_all(org_id, except_id.value_or(""), name_en, name_ar);
    return s.step();
  }

  // The role, its grant rows and the epoch bump commit together. is_system is written as the
  // caller set it.
  void create_role(const role& r) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    c->prepare("INSERT INTO roles (id, org_id, kind, name_en, name_ar, is_system) VALUES (?, ?, ?, ?, ?, ?)")
        .bind_all(r.id, r.org_id, r.kind, r.name_en, r.name_ar, r.is_system)
        .run();
    for (const auto& g : r.rows)
      c->prepare("INSERT INTO role_grants (role_id, capability, granted, limits) VALUES (?, ?, ?, ?)")
          .bind_all(r.id, g.capability, g.granted,
                    g.with_limits ? std::optional<std::string>(limits_text(*g.with_limits)) : std::nullopt)
          .run();
    bump(*c, r.org_id);
    tx.commit();
  }

  bool rename_role(const std::string& id, const std::string& name_en, const std::string& name_ar) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    c->prepare(
         "UPDATE roles SET name_en = ?, name_ar = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') "
         "WHERE id = ? AND deleted_at IS NULL")
        .bind_all(name_en, name_ar, id)
        .run();
    // No row changed means the role is missing or deleted. It returns before commit and without
    // bumping.
    if (c->changes() == 0) return false;
    bump(*c, org_of_role(*c, id));
    tx.commit();
    return true;
  }

  // The role is soft-deleted, but its grant rows are removed outright. Its assignments stay, and
  // assignments_of hides them because the role is deleted.
  bool delete_role(const std::string& id) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    c->prepare("UPDATE roles SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ? AND deleted_at IS NULL")
        .bind_all(id)
        .run();
    if (c->changes() == 0) return false;
    c->prepare("DELETE FROM role_grants WHERE role_id = ?").bind_all(id).run();
    bump(*c, org_of_role(*c, id));
    tx.commit();
    return true;
  }

  // A null row deletes the capability's row, returning the role to its kind's default. Otherwise
  // the row is upserted.
  void set_grant(const std::string& role_id, const std::string& capability,
                 const std::optional<grant_row>& row) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    if (row) {
      c->prepare(
           "INSERT INTO role_grants (role_id, capability, granted, limits) VALUES (?, ?, ?, ?) "
           "ON CONFLICT(role_id, capability) DO UPDATE SET granted = excluded.granted, limits = excluded.limits")
          .bind_all(role_id, capability, row->granted,
                    row->with_limits ? std::optional<std::string>(limits_text(*row->with_limits)) : std::nullopt)
          .run();
    } else {
      c->prepare("DELETE FROM role_grants WHERE role_id = ? AND capability = ?").bind_all(role_id, capability).run();
    }
    bump(*c, org_of_role(*c, role_id));
    tx.commit();
  }

  // Users are listed once each, even with several assignments of the role. Deleted users are left
  // out, but inactive ones are kept, unlike the count in role_columns.
  std::vector<std::string> members_of(const std::string& role_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT DISTINCT a.user_id FROM role_assignments a JOIN users u ON u.id = a.user_id "
        "WHERE a.role_id = ? AND u.deleted_at IS NULL ORDER BY a.user_id");
    s.bind_all(role_id);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
  }

  // Assignments of deleted roles are skipped. Each assignment's branches come from a separate
  // query, leave out deleted branches and are ordered by branch name.
  std::vector<assignment> assignments_of(const std::string& user_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT a.id, a.role_id, a.all_branches FROM role_assignments a JOIN roles r ON r.id = a.role_id "
        "WHERE a.user_id = ? AND r.deleted_at IS NULL ORDER BY a.created_at, a.id");
    s.bind_all(user_id);
    std::vector<assignment> out;
    while (s.step()) out.push_back({s.text(0), user_id, s.text(1), s.int64(2) != 0, {}});
    for (auto& a : out) {
      auto b = c->prepare(
          "SELECT ab.branch_id FROM role_assignment_branches ab JOIN branches br ON br.id = ab.branch_id "
          "WHERE ab.assignment_id = ? AND br.deleted_at IS NULL ORDER BY br.name");
      b.bind_all(a.id);
      while (b.step()) a.branch_ids.push_back(b.text(0));
    }
    return out;
  }

  void replace_assignments(const std::string& user_id, const std::string& org_id,
                           const std::vector<assignment>& next) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    // Every non-owner assignment of the user is removed. org_id is used only to choose which epoch
    // to bump.
    c->prepare(
         "DELETE FROM role_assignments WHERE user_id = ? AND role_id IN "
         "(SELECT id FROM roles WHERE kind <> 'org_admin')")
        .bind_all(user_id)
        .run();
    // Takes a copy so user_id can be set and id cleared, which makes insert_assignment mint a
    // fresh id for each row.
    for (auto a : next) {
      a.user_id = user_id;
      a.id.clear();
      insert_assignment(*c, a);
    }
    bump(*c, org_id);
    tx.commit();
  }

  // Removes the user's other built-in-role assignments in the organisation, then gives the
  // built-in role of this kind at all branches. An existing assignment of that role is kept as it
  // is. If no such role exists, only the removal happens, and the epoch is still bumped.
  void ensure_base_assignment(const std::string& user_id, const std::string& org_id,
                              const std::string& kind) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    c->prepare(
         "DELETE FROM role_assignments WHERE user_id = ? AND role_id IN "
         "(SELECT id FROM roles WHERE org_id = ? AND is_system = 1 AND kind <> ?)")
        .bind_all(user_id, org_id, kind)
        .run();
    auto s = c->prepare(
        "SELECT id FROM roles WHERE org_id = ? AND kind = ? AND is_system = 1 AND deleted_at IS NULL");
    s.bind_all(org_id, kind);
    if (s.step()) {
      auto role_id = s.text(0);
      c->prepare(
           "INSERT INTO role_assignments (id, user_id, role_id, all_branches) VALUES (?, ?, ?, 1) "
           "ON CONFLICT(user_id, role_id) DO NOTHING")
          .bind_all(util::new_id(), user_id, role_id)
          .run();
    }
    bump(*c, org_id);
    tx.commit();
  }

  std::vector<override_row> overrides_of(const std::string& user_id) override {
    auto c = pool_.acquire();
    // The LEFT JOIN keeps organisation-wide overrides, whose branch is NULL. A branch override
    // disappears from reads once its branch is deleted.
    auto s = c->prepare(
        "SELECT o.capability, o.branch_id, o.effect, o.reason, o.limits, o.updated_by, o.updated_at "
        "FROM access_overrides o LEFT JOIN branches b ON b.id = o.branch_id "
        "WHERE o.user_id = ? AND (o.branch_id IS NULL OR b.deleted_at IS NULL) ORDER BY o.capability, o.branch_id");
    s.bind_all(user_id);
    std::vector<override_row> out;
    while (s.step())
      out.push_back({user_id, s.text(0), s.opt_text(1), s.text(2), s.opt_text(3), limits_from_text(s.opt_text(4)),
                     s.opt_text(5), s.text(6)});
    return out;
  }

  void set_override(const std::string& org_id, const override_row& o) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    // COALESCE makes a NULL branch compare equal to the empty string, so an organisation-wide
    // override is found by an empty branch value.
    c->prepare("DELETE FROM access_overrides WHERE user_id = ? AND capability = ? AND COALESCE(branch_id, '') = ?")
        .bind_all(o.user_id, o.capability, o.branch_id.value_or(""))
        .run();
    // Inherit only deletes. Allow and deny insert a new row with a new id.
    if (o.effect == "allow" || o.effect == "deny")
      c->prepare(
           "INSERT INTO access_overrides (id, user_id, capability, branch_id, effect, reason, limits, updated_by) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
          .bind_all(util::new_id(), o.user_id, o.capability, o.branch_id, o.effect, o.reason,
                    o.with_limits ? std::optional<std::string>(limits_text(*o.with_limits)) : std::nullopt,
                    o.updated_by)
          .run();
    bump(*c, org_id);
    tx.commit();
  }

  // Only capabilities with a stored row appear. Clients must treat a missing key as no setting.
  std::map<std::string, bool, std::less<>> policy(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT capability, ask_manager FROM access_policy WHERE org_id = ?");
    s.bind_all(org_id);
    std::map<std::string, bool, std::less<>> out;
    while (s.step()) out[s.text(0)] = s.int64(1) != 0;
    return out;
  }

  void set_policy(const std::string& org_id, const std::string& capability, bool ask_manager) override {
    auto c = pool_.acquire();
    db::transaction tx(*c);
    c->prepare(
         "INSERT INTO access_policy (org_id, capability, ask_manager) VALUES (?, ?, ?) "
         "ON CONFLICT(org_id, capability) DO UPDATE SET ask_manager = excluded.ask_manager")
        .bind_all(org_id, capability, ask_manager)
        .run();
    bump(*c, org_id);
    tx.commit();
  }

  // One WHERE clause serves both the count and the page, so total counts every match, ignoring
  // limit and offset.
  flag_page list_flags(const flag_query& q) override {
    auto c = pool_.acquire();
    std::string where = " WHERE org_id = ?";
    if (!q.include_reviewed) where += " AND reviewed_at IS NULL";
    std::vector<db::value> args{q.org_id};
    if (q.branch_ids) {
      where += " AND branch_id IN (SELECT value FROM json_each(?))";
      args.emplace_back(nlohmann::json(*q.branch_ids).dump());
    }
    flag_page out;
    {
      auto s = c->prepare("SELECT COUNT(*) FROM access_flags" + where);
      for (std::size_t i = 0; i < args.size(); ++i) s.bind(static_cast<int>(i + 1), args[i]);
      if (s.step()) out.total = s.int64(0);
    }
    auto s = c->prepare(std::string("SELECT ") + flag_columns + " FROM access_flags" + where +
                        " ORDER BY occurred_at DESC, id LIMIT ? OFFSET ?");
    std::size_t i = 0;
    for (; i < args.size(); ++i) s.bind(static_cast<int>(i + 1), args[i]);
    // limit and offset take the two places after the filter arguments. With a branch filter those
    // are places 3 and 4.
    s.bind(static_cast<int>(i + 1), q.limit);
    s.bind(static_cast<int>(i + 2), q.offset);
    while (s.step()) out.data.push_back(read_flag(s));
    return out;
  }

  std::optional<flag> find_flag(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + flag_columns + " FROM access_flags WHERE id = ?");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return read_flag(s);
  }

  // No transaction and no epoch bump, since a flag does not change anyone's access.
  void create_flag(const flag& f) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO access_flags (id, org_id, branch_id, author_user_id, author_name, reason, capability, "
         "occurred_at, reviewed_at, reviewed_by, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(f.id, f.org_id, f.branch_id, f.author_user_id, f.author_name, f.reason, f.capability, f.occurred_at,
                  f.reviewed_at, f.reviewed_by, f.note)
        .run();
  }

  review_outcome review_flag(const std::string& org_id, const std::string& id, const std::string& reviewer_id,
                             const std::optional<std::string>& note, const std::string& at) override {
    auto c = pool_.acquire();
    // One statement decides: two reviewers racing on the same flag cannot both succeed.
    c->prepare(
         "UPDATE access_flags SET reviewed_at = ?, reviewed_by = ?, note = COALESCE(?, note) "
         "WHERE id = ? AND org_id = ? AND reviewed_at IS NULL")
        .bind_all(at, reviewer_id, note, id, org_id)
        .run();
    if (c->changes() > 0) return review_outcome::reviewed;
    // Nothing was updated, so the flag is either already reviewed or absent from this
    // organisation.
    auto s = c->prepare("SELECT 1 FROM access_flags WHERE id = ? AND org_id = ?");
    s.bind_all(id, org_id);
    return s.step() ? review_outcome::already_reviewed : review_outcome::not_found;
  }

  std::int64_t epoch(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT epoch FROM authz_epoch WHERE org_id = ?");
    s.bind_all(org_id);
    // 1 for an organisation that has never changed, matching the value bump inserts after it.
    return s.step() ? s.int64(0) : 1;
  }

  void bump_epoch(const std::string& org_id) override {
    auto c = pool_.acquire();
    bump(*c, org_id);
  }

  // The home branch comes first if it is not deleted. Extra branches follow by name, with repeats
  // skipped.
  std::vector<std::string> reach_of(const std::string& user_id) override {
    auto c = pool_.acquire();
    std::vector<std::string> out;
    auto s = c->prepare(
        "SELECT u.branch_id FROM users u JOIN branches b ON b.id = u.branch_id "
        "WHERE u.id = ? AND b.deleted_at IS NULL");
    s.bind_all(user_id);
    if (s.step() && !s.is_null(0)) out.push_back(s.text(0));
    // Branch access granted on top of the home branch, once that table exists in this database.
    if (has_user_branches(*c)) {
      auto more = c->prepare(
          "SELECT ub.branch_id FROM user_branches ub JOIN branches b ON b.id = ub.branch_id "
          "WHERE ub.user_id = ? AND b.deleted_at IS NULL ORDER BY b.name");
      more.bind_all(user_id);
      while (more.step()) {
        auto id = more.text(0);
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
      }
    }
    return out;
  }

 private:
  // The order must match the indexes in read_flag and the columns in create_flag.
  static constexpr const char* flag_columns =
      "id, org_id, branch_id, author_user_id, author_name, reason, capability, occurred_at, reviewed_at, reviewed_by, "
      "note";

  static flag read_flag(const db::statement& s) {
    return {s.text(0),      s.text(1),      s.opt_text(2),  s.opt_text(3), s.text(4),     s.text(5),
            s.text(6),      s.text(7),      s.opt_text(8),  s.opt_text(9), s.opt_text(10)};
  }

  // Looked up on every reach_of call.
  static bool has_user_branches(db::connection& c) {
    auto s = c.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'user_branches'");
    return s.step();
  }

  // A reference, so the pool must outlive the store.
  db::pool& pool_;
};

}  // namespace

// Only the limits that are set are written, and own only when true. For example, max_amount 500
// with own gives {"max_amount":500,"own":true}.
std::string limits_text(const auth::limits& l) {
  nlohmann::json j = nlohmann::json::object();
  if (l.max_amount) j["max_amount"] = *l.max_amount;
  if (l.max_percent) j["max_percent"] = *l.max_percent;
  if (l.max_value) j["max_value"] = *l.max_value;
  if (l.max_age_minutes) j["max_age_minutes"] = *l.max_age_minutes;
  if (l.own) j["own"] = true;
  return j.dump();
}

std::optional<auth::limits> limits_from_text(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  // Parses without exceptions. Bad text gives a value that is not an object, so it reads as no
  // limits.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auth::limits l;
  auto num = [&](const char* k) -> std::optional<std::int64_t> {
    // Values that are not integers are ignored. "{}" yields limits with every field empty rather
    // than no limits.
    if (j.contains(k) && j[k].is_number_integer()) return j[k].get<std::int64_t>();
    return std::nullopt;
  };
  l.max_amount = num("max_amount");
  l.max_percent = num("max_percent");
  l.max_value = num("max_value");
  l.max_age_minutes = num("max_age_minutes");
  l.own = j.value("own", false);
  return l;
}

std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::authz
