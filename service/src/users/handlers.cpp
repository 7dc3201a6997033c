// Staff accounts: GET, POST /users, PATCH, DELETE /users/{id}, GET /users/pin-suggestion, and branch access under
// /users/{id}/branches. Who may make what: a platform administrator any role; an owner any role of their business
// (owners only with staff.owners.manage); anyone else only tellers, waiters and kitchen staff at branches they work
// at themselves. PINs and hashes never leave the service.

#include <algorithm>
#include <initializer_list>
#include <set>

#include "auth/roles.hpp"
#include "app.hpp"
#include "auth/password.hpp"
#include "authz/store.hpp"
#include "branches/store.hpp"
#include "db/sqlite.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/paging.hpp"
#include "users/pins.hpp"
#include "users/store.hpp"
#include "util/ids.hpp"
#include "resource.hpp"
#include "tavro/core/phone.hpp"

namespace tavro::service {

namespace {

using nlohmann::json;

// Roles that sign in at the till with a PIN; an e-mail and a password are optional for them.
bool pin_role(const std::string& role) {
  auto r = auth::base_role_of(role);
  return r && auth::signs_in_with_pin(*r);
}

json user_json(const users::user& u) {
  return {{"id", u.id},
          {"org_id", http::optional(u.org_id)},
          {"branch_id", http::optional(u.branch_id)},
          {"name", u.name},
          {"email", http::optional(u.email)},
          {"phone", http::optional(u.phone)},
          {"role", u.role},
          {"is_active", u.is_active},
          {"has_pin", u.pin_hash.has_value()},
          {"created_at", u.created_at}};
}

// ---- reading bodies -------------------------------------------------------------------------------------------

[[noreturn]] void wrong(const char* field, const std::string& what) { throw http::invalid_field(field, what); }

using http::optional_text;
using http::text;
using http::trimmed;

bool valid_email(const std::string& e) {
  if (e.size() > 254) return false;
  auto at = e.find('@');
  if (at == std::string::npos || at == 0 || at > 64 || e.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : e)
    if (c <= ' ' || c == 0x7f || c == '"' || c == ',' || c == ';' || c == '<' || c == '>' || c == '(' || c == ')')
      return false;
  auto domain = e.substr(at + 1);
  if (domain.empty() || domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.' ||
      domain.front() == '-' || domain.find("..") != std::string::npos)
    return false;
  return e[at - 1] != '.' && e.front() != '.';
}


// What a create or an edit sends. Absent fields are left as they are; `pin` and `password` only when filled.
struct user_fields {
  std::optional<std::string> name;
  std::optional<std::string> role;
  bool has_org_id = false;
  std::optional<std::string> org_id;
  bool has_branch_id = false;
  std::optional<std::string> branch_id;
  bool has_email = false;
  std::optional<std::string> email;
  bool has_phone = false;
  std::optional<std::string> phone;
  std::optional<std::string> pin;
  std::optional<std::string> password;
  std::optional<bool> is_active;
};

user_fields read_fields(const json& body) {
  user_fields f;
  if (auto it = body.find("name"); it != body.end()) {
    f.name = text(*it, "name");
    if (f.name->empty()) wrong("name", "name is required");
    http::check_chars(f.name, "name", 120);
  }
  if (auto it = body.find("role"); it != body.end()) {
    f.role = text(*it, "role");
    if (!auth::base_role_of(*f.role)) wrong("role", "role is not one of the known roles");
  }
  if (auto it = body.find("org_id"); it != body.end()) {
    f.has_org_id = true;
    f.org_id = optional_text(*it, "org_id");
  }
  if (auto it = body.find("branch_id"); it != body.end()) {
    f.has_branch_id = true;
    f.branch_id = optional_text(*it, "branch_id");
    if (f.branch_id && util::is_nil_id(*f.branch_id)) f.branch_id.reset();
  }
  if (auto it = body.find("email"); it != body.end()) {
    f.has_email = true;
    f.email = optional_text(*it, "email");
    if (f.email && !valid_email(*f.email)) wrong("email", "email is not a valid address");
  }
  if (auto it = body.find("phone"); it != body.end()) {
    f.has_phone = true;
    f.phone = optional_text(*it, "phone");
    // Stored in the core's one form, so a number is found however it was typed (Arabic-Indic digits included).
    if (f.phone) {
      http::check_chars(f.phone, "phone", 40);
      f.phone = core::phone_canonical(*f.phone);
      if (!f.phone) wrong("phone", "phone is not a phone number");
    }
  }
  if (auto it = body.find("pin"); it != body.end() && !it->is_null()) {
    auto pin = text(*it, "pin");
    if (!pin.empty()) {
      if (!users::is_pin(pin)) wrong("pin", "PIN must be 6 digits");
      f.pin = pin;
    }
  }
  if (auto it = body.find("password"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) wrong("password", "password must be text");
    const auto& pw = it->get_ref<const std::string&>();  // as typed: spaces are part of a password
    if (pw.size() > 1024) wrong("password", "password is too long");
    if (!pw.empty()) f.password = pw;
  }
  if (auto it = body.find("is_active"); it != body.end()) {
    if (!it->is_boolean()) wrong("is_active", "is_active must be true or false");
    f.is_active = it->get<bool>();
  }
  return f;
}

// The account's own rules, on the record as it would be stored.
// A new PIN's and password's argon2id hashes, made before the write on the worker pool (a PIN's uniqueness is checked
// by its keyed tag in the write, so nothing here depends on what the write will find).
struct new_secrets {
  std::optional<std::string> pin_hash;
  std::optional<std::string> password_hash;
};

std::function<void(request_context&)> hash_new_secrets(request_context& ctx) {
  // A body that is wrong is refused here, on the network thread, before any hashing.
  auto f = read_fields(http::read_json_object(ctx.req));
  if (!f.pin && !f.password) return {};
  return [pin = std::move(f.pin), password = std::move(f.password)](request_context& c) {
    new_secrets s;
    if (pin) s.pin_hash = auth::hash_password(*pin);
    if (password) s.password_hash = auth::hash_password(*password);
    c.prepared = std::move(s);
  };
}

// The hashes made for this request's new PIN and password; both are always made before the write that needs them.
const new_secrets& made_secrets(request_context& ctx) {
  if (const auto* s = std::any_cast<new_secrets>(&ctx.prepared)) return *s;
  throw std::logic_error("a new PIN or password reached the write without its hash");
}

void check_account(const users::user& u, bool creating, bool has_pin, bool password_given) {
  if (pin_role(u.role)) {
    if (creating && !has_pin) wrong("pin", "PIN is required");
    if (password_given && !u.email) wrong("email", "email is required to sign in with a password");
  } else {
    if (!u.email) wrong("email", "email is required");
    if (creating && !password_given) wrong("password", "password is required");
  }
}

// ---- who may do what ------------------------------------------------------------------------------------------

constexpr const char* access_event = "access.changed";

bool works_at(request_context& ctx, const std::optional<std::string>& branch) { return within_reach(ctx, branch); }

[[noreturn]] void role_not_allowed(const std::string& role) {
  throw http::api_error(403, "ROLE_NOT_ALLOWED", "you may not manage accounts of this role here", {{"role", role}});
}

// May the caller make, change or remove an account of `role` homed at `branch` in `org`?
void check_may_manage(request_context& ctx, const std::string& role, const std::optional<std::string>& org,
                      const std::optional<std::string>& branch) {
  const auto& who = ctx.caller();
  if (who.platform()) return;
  if (auth::is(role, auth::base_role::super_admin)) role_not_allowed(role);
  if (auth::is(role, auth::base_role::org_admin)) {
    if (!org || !ctx.svc.access.holds(who, "staff.owners.manage", {*org, std::nullopt})) role_not_allowed(role);
    return;
  }
  if (who.owner()) return;
  if (!pin_role(role)) role_not_allowed(role);
  if (!branch || !works_at(ctx, branch)) role_not_allowed(role);
}


void check_holds(request_context& ctx, const char* capability, const std::string& org_id,
                 const std::optional<std::string>& branch = std::nullopt) {
  if (!ctx.svc.access.holds(ctx.caller(), capability, {org_id, branch}))
    throw http::forbidden(std::string("this needs the ") + capability + " permission");
}

// The organisation a list or suggestion works in: `org_id` when given (and visible, and the caller holds one of
// `capabilities` there), else the scope's.
std::string org_of_query(request_context& ctx, std::initializer_list<const char*> capabilities) {
  auto org = ctx.req.query_value("org_id");
  if (org && !org->empty()) {
    if (!ctx.svc.access.may_see_org(ctx.caller(), *org)) throw http::forbidden("not a member of that organisation");
    if (std::none_of(capabilities.begin(), capabilities.end(), [&](const char* c) {
          return ctx.svc.access.holds(ctx.caller(), c, {*org, std::nullopt});
        }))
      throw http::forbidden(std::string("this needs the ") + *capabilities.begin() + " permission");
    return *org;
  }
  if (ctx.scope.org_id) return *ctx.scope.org_id;
  throw http::invalid_field("org_id", "choose an organisation");
}

// A home branch or a branch to give access to must be a live place of the account's organisation.
void check_branch_of_org(request_context& ctx, const std::string& branch_id, const std::optional<std::string>& org,
                         const char* field) {
  auto b = ctx.svc.data.branches->find(branch_id);
  if (!b || !org || b->org_id != *org) wrong(field, "no such branch in the organisation");
}

// Runs inside the write's transaction, so two writes cannot both pass it.
void check_unique(request_context& ctx, const users::user& u, const std::optional<std::string>& new_pin) {
  if (u.email)
    if (auto holder = ctx.svc.data.users->find_by_email(*u.email); holder && holder->id != u.id)
      throw http::conflict("EMAIL_TAKEN", "another account uses this email", {{"field", "email"}});
  if (new_pin && u.org_id)
    if (auto holder = ctx.svc.data.users->pin_tag_holder(*u.org_id, *u.pin_tag); holder && *holder != u.id)
      throw http::conflict("PIN_TAKEN", "another account of the business uses this PIN", {{"field", "pin"}});
}

// Would this change leave the business without an active owner? Runs inside the write's transaction: two owners
// demoting each other at once are serialised, and the second finds the first already gone.
void check_keeps_an_owner(request_context& ctx, const users::user& before, bool stays_active_owner) {
  bool was_active_owner = auth::is(before.role, auth::base_role::org_admin) && before.is_active;
  if (!was_active_owner || stays_active_owner || !before.org_id) return;
  if (ctx.svc.data.users->count_active_owners(*before.org_id) <= 1)
    throw http::conflict("LAST_OWNER", "the business must keep at least one active owner");
}

// Who may do what changed: cached answers are refreshed and open dashboards hear of it.
void access_changed(request_context& ctx, const users::user& u) {
  if (!u.org_id) return;
  ctx.svc.data.authz->bump_epoch(*u.org_id);
  ctx.publish(access_event, {{"user_id", u.id}}, *u.org_id, std::nullopt, "access");
}

// A person's base role is also an assignment to their business's built-in role of that kind, which the access rules
// start from; every create and every role change passes here so that the stored access follows the account.
void base_role_changed(request_context& ctx, const users::user& u) {
  if (!u.org_id) return;
  ctx.svc.data.authz->ensure_base_assignment(u.id, *u.org_id, u.role);
  access_changed(ctx, u);
}

// ---- handlers -------------------------------------------------------------------------------------------------

// Phones are stored in the core's canonical form, so a search that looks like (part of) a number is made in that form
// too: the whole number when it is one, else its digits ("999 0001" finds 201229990001). Other searches stay as typed.
std::string phone_search(const std::string& typed) {
  if (auto whole = core::phone_canonical(typed)) return *whole;
  std::string digits;
  for (std::size_t i = 0; i < typed.size();) {
    unsigned char c = static_cast<unsigned char>(typed[i]);
    if (c >= '0' && c <= '9') {
      digits += static_cast<char>(c);
      ++i;
    } else if (c == ' ' || c == '+' || c == '-' || c == '(' || c == ')') {
      ++i;
    } else if (c == 0xD9 && i + 1 < typed.size() && static_cast<unsigned char>(typed[i + 1]) >= 0xA0 &&
               static_cast<unsigned char>(typed[i + 1]) <= 0xA9) {
      digits += static_cast<char>('0' + (static_cast<unsigned char>(typed[i + 1]) - 0xA0));  // Arabic-Indic digit
      i += 2;
    } else {
      return typed;
    }
  }
  return digits.empty() ? typed : digits;
}


http::response list_users(request_context& ctx) {
  auto p = http::read_paging(ctx.req, 50, 500);
  users::list_query q;
  q.org_id = org_of_query(ctx, {"staff.users.read"});
  q.search = trimmed(ctx.req.query_value("q").value_or(""));
  q.search = phone_search(q.search);
  q.limit = p.per_page;
  q.offset = p.offset();
  const auto& who = ctx.caller();
  // Branch staff see the accounts homed where they work and where they may read accounts.
  if (auto reach = ctx.svc.access.reach(who)) {
    q.branch_ids.emplace();
    for (const auto& b : *reach)
      if (ctx.svc.access.holds(who, "staff.users.read", {q.org_id, b})) q.branch_ids->push_back(b);
  }
  auto page = ctx.svc.data.users->list(q);
  json rows = json::array();
  for (const auto& u : page.rows) rows.push_back(user_json(u));
  auto body = http::paged(std::move(rows), page.total, p);
  json counts = json::object();
  for (const auto& [role, n] : ctx.svc.data.users->role_counts(q.org_id, q.branch_ids)) counts[role] = n;
  body["role_counts"] = std::move(counts);
  return http::response::json(200, http::json_text(body));
}

http::response get_user(request_context& ctx) {
  return http::response::json(200, http::json_text(user_json(ctx.loaded<users::user>())));
}

http::response create_user(request_context& ctx) {
  auto f = read_fields(http::read_json_object(ctx.req));
  if (!f.name) wrong("name", "name is required");
  if (!f.role) wrong("role", "role is required");
  const auto& who = ctx.caller();

  users::user u;
  u.id = util::new_id();
  u.name = *f.name;
  u.role = *f.role;
  if (!auth::is(u.role, auth::base_role::super_admin)) {
    u.org_id = f.has_org_id ? f.org_id : ctx.scope.org_id;
    if (!u.org_id) wrong("org_id", "choose an organisation");
    if (!ctx.svc.access.may_see_org(who, *u.org_id)) throw http::forbidden("not a member of that organisation");
    // Without a branch named, a new person works where the request is scoped, or where their manager works.
    u.branch_id = f.has_branch_id ? f.branch_id : ctx.scope.branch_id;
    if (!u.branch_id && who.branch_bound() && !f.has_branch_id) u.branch_id = who.branch_id;
    if (auth::is(u.role, auth::base_role::org_admin)) u.branch_id.reset();
    if (u.branch_id) check_branch_of_org(ctx, *u.branch_id, u.org_id, "branch_id");
  } else if (f.org_id || f.branch_id) {
    wrong("org_id", "a platform administrator belongs to no business");
  }
  check_may_manage(ctx, u.role, u.org_id, u.branch_id);
  // Held where the new person will work, not merely somewhere.
  if (u.org_id) check_holds(ctx, "staff.users.create", *u.org_id, u.branch_id);

  if (f.has_email) u.email = f.email;
  if (f.has_phone) u.phone = f.phone;
  if (f.is_active) u.is_active = *f.is_active;
  if (f.pin && u.org_id) {
    u.pin_tag = users::pin_tag(ctx.svc.pin_key, *u.org_id, *f.pin);
  } else if (f.pin) {
    wrong("pin", "a platform administrator has no till PIN");
  }
  check_account(u, true, f.pin.has_value(), f.password.has_value());
  check_unique(ctx, u, f.pin);

  if (f.pin) u.pin_hash = made_secrets(ctx).pin_hash;
  if (f.password) u.password_hash = made_secrets(ctx).password_hash;
  ctx.svc.data.users->create(u);
  base_role_changed(ctx, u);
  auto made = ctx.svc.data.users->find(u.id);
  return http::response::json(201, http::json_text(user_json(*made)));
}

http::response update_user(request_context& ctx) {
  auto f = read_fields(http::read_json_object(ctx.req));
  auto before = ctx.loaded<users::user>();
  const auto& who = ctx.caller();
  if (f.has_org_id && f.org_id != before.org_id) wrong("org_id", "an account cannot move to another business");

  auto after = before;
  if (f.name) after.name = *f.name;
  if (f.role) after.role = *f.role;
  if (f.has_branch_id) after.branch_id = f.branch_id;
  if (auth::is(after.role, auth::base_role::org_admin) || auth::is(after.role, auth::base_role::super_admin)) after.branch_id.reset();
  if (f.has_email) after.email = f.email;
  if (f.has_phone) after.phone = f.phone;
  if (f.is_active) after.is_active = *f.is_active;
  if ((auth::is(before.role, auth::base_role::super_admin)) != (auth::is(after.role, auth::base_role::super_admin)))
    wrong("role", "an account cannot move between the platform and a business");
  if (after.branch_id && after.branch_id != before.branch_id) {
    check_branch_of_org(ctx, *after.branch_id, after.org_id, "branch_id");
    // Moving someone to a branch needs the right there too.
    check_holds(ctx, "staff.users.edit", *after.org_id, after.branch_id);
  }

  bool self = before.id == who.user_id;
  if (self && !after.is_active) throw http::conflict("CANNOT_CHANGE_SELF", "you cannot switch off your own account");
  // Your own name, contact details, PIN and password are yours to change; your role and branch are not.
  bool own_details_only = self && after.role == before.role && after.branch_id == before.branch_id;
  if (!own_details_only) {
    check_may_manage(ctx, before.role, before.org_id, before.branch_id);
    check_may_manage(ctx, after.role, after.org_id, after.branch_id);
  }
  check_keeps_an_owner(ctx, before, auth::is(after.role, auth::base_role::org_admin) && after.is_active);

  if (f.pin) {
    if (!after.org_id) wrong("pin", "a platform administrator has no till PIN");
    after.pin_tag = users::pin_tag(ctx.svc.pin_key, *after.org_id, *f.pin);
  }
  check_account(after, false, f.pin || after.pin_hash, f.password.has_value());
  check_unique(ctx, after, f.pin);

  if (f.pin) after.pin_hash = made_secrets(ctx).pin_hash;
  if (f.password) after.password_hash = made_secrets(ctx).password_hash;
  if (!ctx.svc.data.users->update(after)) throw http::not_found("USER_NOT_FOUND", "no such account");
  if (after.role != before.role) base_role_changed(ctx, after);
  else access_changed(ctx, after);
  auto saved = ctx.svc.data.users->find(after.id);
  if (!saved) throw http::not_found("USER_NOT_FOUND", "no such account");
  return http::response::json(200, http::json_text(user_json(*saved)));
}

http::response delete_user(request_context& ctx) {
  auto u = ctx.loaded<users::user>();
  if (u.id == ctx.caller().user_id) throw http::conflict("CANNOT_DELETE_SELF", "you cannot delete your own account");
  check_may_manage(ctx, u.role, u.org_id, u.branch_id);
  check_keeps_an_owner(ctx, u, false);
  if (!ctx.svc.data.users->remove(u.id)) throw http::not_found("USER_NOT_FOUND", "no such account");
  access_changed(ctx, u);
  return http::response::no_content();
}

http::response suggest_pin(request_context& ctx) {
  auto org = org_of_query(ctx, {"staff.users.edit", "staff.users.create"});
  // A million PINs per business: a free one turns up within a few tries unless the business is absurdly large.
  for (int attempt = 0; attempt < 200; ++attempt) {
    auto pin = users::random_pin();
    if (!ctx.svc.data.users->pin_tag_holder(org, users::pin_tag(ctx.svc.pin_key, org, pin)))
      return http::response::json(200, http::json_text(json{{"pin", pin}}));
  }
  throw http::conflict("NO_PIN_AVAILABLE", "no free PIN was found; try again");
}

json branches_json(request_context& ctx, const users::user& u) {
  json out = json::array();
  if (u.branch_id) out.push_back({{"branch_id", *u.branch_id}, {"home", true}});
  for (const auto& b : ctx.svc.data.users->branch_access(u.id))
    if (b != u.branch_id) out.push_back({{"branch_id", b}, {"home", false}});
  return out;
}

// The account of a branch-access change, once the caller may make it: the loader checked the right at the account's
// home branch; giving or taking `branch_id` needs it there too.
users::user user_for_branch_change(request_context& ctx, const std::string& branch_id) {
  auto u = ctx.loaded<users::user>();
  check_may_manage(ctx, u.role, u.org_id, u.branch_id);
  // Branch staff share only the branches they work at themselves.
  if (!works_at(ctx, branch_id))
    throw http::api_error(403, "ROLE_NOT_ALLOWED", "you may only give access to branches you work at",
                          {{"branch_id", branch_id}});
  if (u.org_id) check_holds(ctx, "staff.users.edit", *u.org_id, branch_id);
  return u;
}

http::response list_user_branches(request_context& ctx) {
  return http::response::json(200, http::json_text(branches_json(ctx, ctx.loaded<users::user>())));
}

http::response add_user_branch(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto branch_id = trimmed(http::require_string(body, "branch_id"));
  if (branch_id.empty()) wrong("branch_id", "branch_id is required");
  auto u = user_for_branch_change(ctx, branch_id);
  check_branch_of_org(ctx, branch_id, u.org_id, "branch_id");
  if (branch_id != u.branch_id && ctx.svc.data.users->add_branch_access(u.id, branch_id)) access_changed(ctx, u);
  return http::response::json(200, http::json_text(branches_json(ctx, u)));
}

http::response remove_user_branch(request_context& ctx) {
  const auto& branch_id = ctx.param("branchId");
  auto u = user_for_branch_change(ctx, branch_id);
  if (branch_id == u.branch_id)
    throw http::conflict("HOME_BRANCH", "the home branch is changed on the account, not here");
  if (ctx.svc.data.users->remove_branch_access(u.id, branch_id)) access_changed(ctx, u);
  return http::response::no_content();
}

}  // namespace

http::record_loader user_in_path(std::string param) {
  return in_path<users::user>(std::move(param),
                              {[](stores& d, const std::string& id) { return d.users->find(id); },
                               [](const users::user& u) { return auth::scope{u.org_id, u.branch_id}; },
                               "USER_NOT_FOUND", "no such account", /*hidden_outside_reach=*/true});
}

void add_user_routes(http::router& r) {
  using http::access;
  r.add(http::method::get, "/users", "listUsers", access::needs("staff.users.read"), list_users);
  r.add(http::method::post, "/users", "createUser",
        access::needs("staff.users.create").publishes(access_event).first_off_the_network(hash_new_secrets),
        create_user);
  r.add(http::method::get, "/users/pin-suggestion", "suggestPin",
        access::needs_any("staff.users.edit", {"staff.users.create"}), suggest_pin);
  r.add(http::method::get, "/users/{id}", "getUser", access::needs("staff.users.read").on(user_in_path("id")),
        get_user);
  r.add(http::method::patch, "/users/{id}", "updateUser",
        access::needs("staff.users.edit")
            .on(user_in_path("id"))
            .publishes(access_event)
            .first_off_the_network(hash_new_secrets),
        update_user);
  r.add(http::method::del, "/users/{id}", "deleteUser",
        access::needs("staff.users.delete").on(user_in_path("id")).publishes(access_event), delete_user);
  r.add(http::method::get, "/users/{id}/branches", "listUserBranches",
        access::needs("staff.users.read").on(user_in_path("id")), list_user_branches);
  r.add(http::method::post, "/users/{id}/branches", "addUserBranch",
        access::needs("staff.users.edit").on(user_in_path("id")).publishes(access_event), add_user_branch);
  r.add(http::method::del, "/users/{id}/branches/{branchId}", "removeUserBranch",
        access::needs("staff.users.edit").on(user_in_path("id")).publishes(access_event), remove_user_branch);
}

}  // namespace tavro::service
