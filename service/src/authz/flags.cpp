// The review of acts done offline or by asking a manager: GET /authz/flags and the single and bulk reviews.

#include <algorithm>
#include <map>
#include <set>

#include "authz/api.hpp"
#include "http/paging.hpp"

namespace tavro::service::authz::api {

namespace {

// The branches whose flags the caller reviews: all for owners, else those where they hold approvals.review.
std::optional<std::vector<std::string>> review_branches(request_context& ctx, const std::string& org) {
  // No list means no branch filter at all; an empty list means the caller may review at no branch.
  if (caller_is_all_holder(ctx)) return std::nullopt;
  auto caller = caller_inputs(ctx);
  std::vector<std::string> out;
  for (const auto& b : org_branch_ids(ctx, org))
    if (auth::effective_holds(auth::builtin_catalogue(), caller, "approvals.review", b)) out.push_back(b);
  return out;
}

bool may_review(const std::optional<std::vector<std::string>>& branches, const authz::flag& f) {
  // A caller without a filter reviews every flag; with one, a flag that has no branch is never
  // reviewable.
  if (!branches) return true;
  return f.branch_id && std::find(branches->begin(), branches->end(), *f.branch_id) != branches->end();
}

}  // namespace

http::response list_flags(request_context& ctx) {
  auto org = org_in_scope(ctx);
  auto paging = http::read_paging(ctx.req);
  authz::flag_query q;
  q.org_id = org;
  q.include_reviewed = read_bool_query(ctx, "include_reviewed");
  // The same filter goes into the store query, so the total and the pages count only reviewable
  // flags.
  q.branch_ids = review_branches(ctx, org);
  q.offset = paging.offset();
  q.limit = paging.per_page;
  auto page = ctx.svc.data.authz->list_flags(q);
  json rows = json::array();
  for (const auto& f : page.data) rows.push_back(flag_json(f));
  return http::response::json(200, http::json_text(http::paged(rows, page.total, paging)));
}

http::response review_flag(request_context& ctx) {
  auto f = ctx.svc.data.authz->find_flag(ctx.param("id"));
  // A missing flag, another organisation's flag and one outside the caller's branches all get the
  // same answer, so none of them can be told apart.
  if (!f || !ctx.svc.access.may_see_org(ctx.caller(), f->org_id) || !may_review(review_branches(ctx, f->org_id), *f))
    throw http::not_found("FLAG_NOT_FOUND", "no such flag");
  // The store decides the outcome, so a concurrent review shows up as already_reviewed; a single
  // review carries no note.
  auto outcome = ctx.svc.data.authz->review_flag(f->org_id, f->id, ctx.caller().user_id, std::nullopt, now_text(ctx));
  if (outcome == authz::review_outcome::already_reviewed)
    throw http::conflict("FLAG_ALREADY_REVIEWED", "someone already reviewed this flag");
  if (outcome == authz::review_outcome::not_found) throw http::not_found("FLAG_NOT_FOUND", "no such flag");
  // The flag is read again to answer with its reviewed state.
  return http::response::json(200, http::json_text(flag_json(*ctx.svc.data.authz->find_flag(f->id))));
}

http::response bulk_review(request_context& ctx) {
  auto body = http::read_json_object(ctx.req);
  auto ids = body.find("flag_ids");
  if (ids == body.end() || !ids->is_array() || ids->empty()) throw http::invalid_field("flag_ids", "choose flags to review");
  if (ids->size() > 500) throw http::invalid_field("flag_ids", "at most 500 flags at once");
  std::optional<std::string> note;
  if (auto it = body.find("note"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw http::invalid_field("note", "note must be text");
    auto n = trimmed(it->get<std::string>());
    if (char_count(n) > 500) throw http::invalid_field("note", "a note is at most 500 characters");
    // A note that is blank after trimming is stored as none.
    if (!n.empty()) note = n;
  }
  auto org = org_in_scope(ctx);
  auto branches = review_branches(ctx, org);
  auto at = now_text(ctx);
  json resolved = json::array(), pending = json::array();
  std::set<std::string> seen;
  for (const auto& v : *ids) {
    if (!v.is_string()) throw http::invalid_field("flag_ids", "flag ids are text");
    auto id = v.get<std::string>();
    // A repeated id is handled once and appears only once in the answer.
    if (!seen.insert(id).second) continue;
    auto f = ctx.svc.data.authz->find_flag(id);
    auto outcome = authz::review_outcome::not_found;
    // Flags outside the scope's organisation or the caller's branches stay not_found, exactly like
    // unknown ids.
    if (f && f->org_id == org && may_review(branches, *f))
      outcome = ctx.svc.data.authz->review_flag(org, id, ctx.caller().user_id, note, at);
    if (outcome == authz::review_outcome::reviewed) resolved.push_back(id);
    else
      pending.push_back({{"id", id},
                         {"reason", outcome == authz::review_outcome::already_reviewed ? "already_reviewed" : "not_found"}});
  }
  return http::response::json(200, http::json_text(json{{"resolved", resolved}, {"pending", pending}}));
}

}  // namespace tavro::service::authz::api
