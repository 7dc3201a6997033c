#pragma once
// Roles, grants, assignments, per-person overrides, the ask-a-manager policy, flagged offline acts and the access
// epoch of an organisation: records and the store interface. Every write that changes what someone may do bumps the
// organisation's epoch in the same transaction, so cached answers can tell they are stale.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auth/effective.hpp"

namespace tavro::service::db {
class pool;
}

namespace tavro::service::authz {

struct grant_row {
  std::string capability;
  bool granted = true;
  std::optional<auth::limits> with_limits;
};

struct role {
  std::string id;
  std::string org_id;
  std::string kind;
  std::string name_en;
  std::string name_ar;
  bool is_system = false;
  std::int64_t members = 0;
  std::vector<grant_row> rows;  // changes from the kind's defaults
};

struct assignment {
  std::string id;
  std::string user_id;
  std::string role_id;
  bool all_branches = true;
  std::vector<std::string> branch_ids;
};

struct override_row {
  std::string user_id;
  std::string capability;
  std::optional<std::string> branch_id;  // none: every branch
  std::string effect;                    // allow or deny
  std::optional<std::string> reason;
  std::optional<auth::limits> with_limits;
  std::optional<std::string> updated_by;
  std::string updated_at;
};

struct flag {
  std::string id;
  std::string org_id;
  std::optional<std::string> branch_id;
  std::optional<std::string> author_user_id;
  std::string author_name;
  std::string reason;
  std::string capability;
  std::string occurred_at;
  std::optional<std::string> reviewed_at;
  std::optional<std::string> reviewed_by;
  std::optional<std::string> note;
};

struct flag_query {
  std::string org_id;
  bool include_reviewed = false;
  std::optional<std::vector<std::string>> branch_ids;  // none: every branch; flags without a branch only then
  std::int64_t offset = 0;
  std::int64_t limit = 20;
};

struct flag_page {
  std::vector<flag> data;
  std::int64_t total = 0;
};

enum class review_outcome : std::uint8_t { reviewed, already_reviewed, not_found };

class store {
 public:
  virtual ~store() = default;

  // Roles (live ones only), with their grant rows and member counts.
  [[nodiscard]] virtual std::vector<role> list_roles(const std::string& org_id) = 0;
  [[nodiscard]] virtual std::optional<role> find_role(const std::string& id) = 0;
  [[nodiscard]] virtual std::optional<role> system_role(const std::string& org_id, const std::string& kind) = 0;
  // Whether another live role of the organisation has either name (English compared without case).
  [[nodiscard]] virtual bool role_name_taken(const std::string& org_id, const std::string& name_en,
                                             const std::string& name_ar,
                                             const std::optional<std::string>& except_id) = 0;
  // Inserts the role and its rows.
  virtual void create_role(const role& r) = 0;
  [[nodiscard]] virtual bool rename_role(const std::string& id, const std::string& name_en,
                                         const std::string& name_ar) = 0;
  // Marks the role deleted; false when already gone.
  [[nodiscard]] virtual bool delete_role(const std::string& id) = 0;
  // Sets (or, with none, removes) the role's row for one capability.
  virtual void set_grant(const std::string& role_id, const std::string& capability,
                         const std::optional<grant_row>& row) = 0;

  // Assignments of one person, with their branches.
  [[nodiscard]] virtual std::vector<assignment> assignments_of(const std::string& user_id) = 0;
  // The live people assigned the role.
  [[nodiscard]] virtual std::vector<std::string> members_of(const std::string& role_id) = 0;
  // Replaces the person's assignments to roles of every kind but org_admin.
  virtual void replace_assignments(const std::string& user_id, const std::string& org_id,
                                   const std::vector<assignment>& next) = 0;
  // Gives the person the organisation's built-in role of `kind` at all branches (once), and takes away the built-in
  // role of any other kind: what a person's base role implies. Owners hold the owner role the same way.
  virtual void ensure_base_assignment(const std::string& user_id, const std::string& org_id,
                                      const std::string& kind) = 0;

  [[nodiscard]] virtual std::vector<override_row> overrides_of(const std::string& user_id) = 0;
  // Writes the override (or, with effect "inherit", removes it).
  virtual void set_override(const std::string& org_id, const override_row& o) = 0;

  // Capabilities whose ask-a-manager setting differs from the catalogue.
  [[nodiscard]] virtual std::map<std::string, bool, std::less<>> policy(const std::string& org_id) = 0;
  virtual void set_policy(const std::string& org_id, const std::string& capability, bool ask_manager) = 0;

  [[nodiscard]] virtual flag_page list_flags(const flag_query& q) = 0;
  [[nodiscard]] virtual std::optional<flag> find_flag(const std::string& id) = 0;
  virtual void create_flag(const flag& f) = 0;
  // Marks the flag of `org_id` reviewed unless someone already did.
  [[nodiscard]] virtual review_outcome review_flag(const std::string& org_id, const std::string& id,
                                                   const std::string& reviewer_id,
                                                   const std::optional<std::string>& note,
                                                   const std::string& at) = 0;

  [[nodiscard]] virtual std::int64_t epoch(const std::string& org_id) = 0;
  // For writes made elsewhere that change access (a person's base role, branches or active state).
  virtual void bump_epoch(const std::string& org_id) = 0;

  // The branches a branch-bound person works at: their home branch and the branches they were given access to.
  [[nodiscard]] virtual std::vector<std::string> reach_of(const std::string& user_id) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

// Limits as stored (JSON text) and back.
[[nodiscard]] std::string limits_text(const auth::limits& l);
[[nodiscard]] std::optional<auth::limits> limits_from_text(const std::optional<std::string>& text);

}  // namespace tavro::service::authz
