// GET /realtime/stream: the live-update stream of one branch (or of every branch the caller sees).

#include <atomic>
#include <sstream>

#include "app.hpp"
#include "branches/store.hpp"
#include "http/errors.hpp"
#include "realtime/event_bus.hpp"
#include "util/ids.hpp"

namespace tavro::service {

namespace {

std::set<std::string> split_topics(const std::string& text) {
  std::set<std::string> out;
  std::stringstream ss(text);
  std::string t;
  while (std::getline(ss, t, ',')) {
    auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    if (a != std::string::npos) out.insert(t.substr(a, b - a + 1));
  }
  return out;
}

// A stream lives for hours, far past the request that opened it: before each send it checks again that the caller
// is still signed in (the account live, switched on, unchanged, the token unexpired) and may still see the branch it
// follows, and ends itself the first time that no longer holds.
class signed_in_stream final : public http::event_source {
 public:
  signed_in_stream(std::shared_ptr<http::event_source> inner, services& svc, std::string token,
                   realtime::stream_filter filter)
      : inner_(std::move(inner)), svc_(svc), token_(std::move(token)), filter_(std::move(filter)) {}

  std::string take() override {
    if (revoked_) return {};
    auto text = inner_->take();
    if (!still_allowed()) {
      revoked_ = true;
      return {};
    }
    return text;
  }
  bool ended() const override { return revoked_ || inner_->ended(); }
  void on_ready(std::function<void()> wake) override { inner_->on_ready(std::move(wake)); }
  void detach() override { inner_->detach(); }

 private:
  bool still_allowed() {
    try {
      auto who = authenticate_token(svc_, token_);
      return !filter_.branch_id || svc_.access.may_see_branch(who, {*filter_.branch_id, filter_.org_id});
    } catch (const std::exception&) {
      return false;  // signed out, or the check itself failed: the client reconnects and is asked again
    }
  }

  std::shared_ptr<http::event_source> inner_;
  services& svc_;
  std::string token_;
  realtime::stream_filter filter_;
  std::atomic<bool> revoked_{false};
};

http::response open_stream(request_context& ctx) {
  const auto& who = ctx.caller();
  realtime::stream_filter f;
  auto branch = ctx.req.query_value("branch_id");
  if (branch && !branch->empty() && !util::is_nil_id(*branch)) {
    auto b = ctx.svc.data.branches->find(*branch);
    // A missing branch and another's branch answer alike; the dashboard stops retrying on 403.
    if (!b || !ctx.svc.access.may_see_branch(who, {b->id, b->org_id})) throw http::forbidden("not permitted at that branch");
    f.org_id = b->org_id;
    f.branch_id = b->id;
  } else {
    if (!ctx.scope.org_id) throw http::invalid_field("branch_id", "choose an organisation or a branch");
    f.org_id = *ctx.scope.org_id;
    if (who.branch_bound()) {
      if (!who.branch_id) throw http::forbidden("no branch to follow");
      f.branch_id = who.branch_id;
    }
  }
  f.topics = split_topics(ctx.req.query_value("topics").value_or(""));
  auto last = ctx.req.header("Last-Event-ID");
  if (!last) last = ctx.req.query_value("last_event_id");

  http::response r;
  r.status = 200;
  r.headers.set("Content-Type", "text/event-stream; charset=utf-8");
  r.headers.set("Cache-Control", "no-cache, no-transform");
  r.headers.set("X-Accel-Buffering", "no");
  // authenticate() accepted this header, so it holds a bearer token after the scheme and its space.
  auto token = ctx.req.header("Authorization").value_or("").substr(7);
  auto filter = f;
  r.stream = std::make_shared<signed_in_stream>(ctx.svc.events.subscribe(std::move(f), last), ctx.svc, std::move(token),
                                                std::move(filter));
  return r;
}

}  // namespace

void add_realtime_routes(http::router& r) {
  r.add(http::method::get, "/realtime/stream", "openRealtimeStream", http::access::any_signed_in(), open_stream);
}

}  // namespace tavro::service
