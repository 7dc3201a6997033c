#pragma once
// Route loaders: find the record a route acts on, answer 404 for one of another business (so ids cannot be
// probed), check the route's capability at the record's organisation and branch, and leave the typed record on the
// request for the handler (`ctx.loaded<T>()`). Routes declare them: `.on(branch_in_path("id"))`.

#include <functional>
#include <optional>
#include <string>

#include "app.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"

namespace tavro::service {

// Whether the caller holds any of the route's keys at `where`; 403 naming them otherwise.
void require_at(request_context& ctx, const http::access& needs, const auth::scope& where);

// Whether the caller works at `branch_id` (their reach), for a record of their organisation.
[[nodiscard]] bool within_reach(request_context& ctx, const std::optional<std::string>& branch_id);

template <class T>
struct locator {
  std::function<std::optional<T>(stores&, const std::string&)> find;
  std::function<auth::scope(const T&)> where;  // the record's organisation and branch
  std::string missing_code;
  std::string missing_text;
  // A record of the caller's business at a branch they do not work at: reported missing (true) or refused (false).
  bool hidden_outside_reach = false;
};

template <class T>
[[nodiscard]] http::record_loader in_path(std::string param, locator<T> how) {
  return [param = std::move(param), how = std::move(how)](request_context& ctx, const http::access& needs) {
    auto r = how.find(ctx.svc.data, ctx.param(param));
    auto at = r ? how.where(*r) : auth::scope{};
    // Platform records (no organisation) are seen by platform administrators only.
    bool seen = r && (at.org_id ? ctx.svc.access.may_see_org(ctx.caller(), *at.org_id) : ctx.caller().platform());
    if (!seen) throw http::not_found(how.missing_code, how.missing_text);
    if (at.org_id && !within_reach(ctx, at.branch_id)) {
      if (how.hidden_outside_reach) throw http::not_found(how.missing_code, how.missing_text);
      throw http::forbidden("not permitted at that branch");
    }
    require_at(ctx, needs, at);
    ctx.record = std::move(*r);
  };
}

// The shared loaders of the families other families' routes act on.
// A branch or warehouse; one the caller does not work at is refused (403).
[[nodiscard]] http::record_loader branch_in_path(std::string param);
// A person's account, checked at its home branch; one homed outside the caller's reach is reported missing.
[[nodiscard]] http::record_loader user_in_path(std::string param);

}  // namespace tavro::service
