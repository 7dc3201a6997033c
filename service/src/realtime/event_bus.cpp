/*
 * Implements the live-update bus. publish gives each event the next sequence number and an
 * epoch-prefixed id, keeps it in the ring and pushes one Server-Sent Events frame to each live
 * subscription whose filter matches. subscribe can replay from the ring or send a resync first.
 * Subscriptions buffer frames under their own mutex and call a wake callback so the HTTP side can
 * take() them. Bus and subscriptions hold only weak pointers to each other. Locks are always taken
 * bus first, then subscription: push runs under the bus lock, and detach releases its own lock
 * before calling remove.
 */
#include "realtime/event_bus.hpp"

#include <algorithm>
#include <charconv>

#include "http/errors.hpp"
#include "util/ids.hpp"

namespace tavro::service::realtime {

// Topics outside this set can never be filtered away, so such events reach every stream of the
// organisation.
bool is_filterable_topic(const std::string& topic) {
  static const std::set<std::string> topics = {"floor", "tickets", "bookings", "delivery", "tills", "kitchen"};
  return topics.contains(topic);
}

bool matches(const stream_filter& f, const event& e) {
  if (e.org_id != f.org_id) return false;
  // A missing branch on either side matches. An organisation-wide event reaches branch streams,
  // and a stream with no branch gets every branch's events.
  if (e.branch_id && f.branch_id && *e.branch_id != *f.branch_id) return false;
  // For example, a filter of {"kitchen"} drops a "tickets" event but passes a topic that is not in
  // the filterable set.
  if (!f.topics.empty() && is_filterable_topic(e.topic) && !f.topics.contains(e.topic)) return false;
  return true;
}

std::string format_frame(const event& e) {
  std::string out;
  if (!e.id.empty()) out += "id: " + e.id + "\n";
  out += "event: " + e.name + "\n";
  // Each line of the data gets its own field so a line break inside it cannot end the frame early.
  std::size_t start = 0;
  while (true) {
    // CR, LF and CRLF all split lines; "a\r\nb" gives "data: a" and "data: b". A trailing break
    // yields a final empty data line.
    auto nl = e.data.find_first_of("\r\n", start);
    out += "data: " + e.data.substr(start, nl == std::string::npos ? std::string::npos : nl - start) + "\n";
    if (nl == std::string::npos) break;
    start = nl + 1;
    if (e.data[nl] == '\r' && start < e.data.size() && e.data[start] == '\n') ++start;
  }
  // The blank line ends the frame.
  out += "\n";
  return out;
}

subscription::subscription(std::weak_ptr<event_bus> bus, stream_filter filter, std::size_t queue_limit)
    : bus_(std::move(bus)), filter_(std::move(filter)), queue_limit_(queue_limit) {}

// All queued frames are drained in one string, which is empty when nothing is waiting.
std::string subscription::take() {
  std::lock_guard g(mu_);
  std::string out;
  for (auto& f : queue_) out += f;
  queue_.clear();
  return out;
}

bool subscription::ended() const {
  std::lock_guard g(mu_);
  return ended_;
}

void subscription::on_ready(std::function<void()> wake) {
  bool fire = false;
  {
    std::lock_guard g(mu_);
    wake_ = std::move(wake);
    // Frames queued, or an end reached, before the callback was set fire it at once so no wake-up
    // is lost. It runs after the lock is released because the callback may call take().
    fire = wake_ && (!queue_.empty() || ended_);
  }
  if (fire) wake_();
}

void subscription::push(std::string frame) {
  std::function<void()> wake;
  {
    std::lock_guard g(mu_);
    if (ended_) return;
    // A full queue drops the frame and ends the stream instead of growing without bound.
    if (queue_.size() >= queue_limit_) {
      // A reader this far behind is dropped; it reconnects with its last id and catches up from the ring.
      ended_ = true;
    } else {
      queue_.push_back(std::move(frame));
    }
    // The callback is copied so it runs outside the subscription lock. Under publish it still runs
    // inside the bus lock, so it must not call back into the bus.
    wake = wake_;
  }
  if (wake) wake();
}

void subscription::end() {
  std::function<void()> wake;
  {
    std::lock_guard g(mu_);
    ended_ = true;
    wake = wake_;
  }
  if (wake) wake();
}

void subscription::detach() {
  {
    std::lock_guard g(mu_);
    // Once wake_ is cleared, a later push or end calls nothing. remove is called after mu_ is
    // released to keep the bus-then-subscription lock order.
    wake_ = nullptr;
    ended_ = true;
  }
  if (auto bus = bus_.lock()) bus->remove(this);
}

// The constructor is private, so make_shared cannot reach it. A shared_ptr is needed because
// subscribe uses weak_from_this.
std::shared_ptr<event_bus> event_bus::create(std::size_t ring_capacity, std::size_t subscriber_queue_limit) {
  return std::shared_ptr<event_bus>(new event_bus(ring_capacity, subscriber_queue_limit));
}

event_bus::event_bus(std::size_t ring_capacity, std::size_t queue_limit)
    : ring_capacity_(std::max<std::size_t>(1, ring_capacity)), queue_limit_(std::max<std::size_t>(1, queue_limit)) {
  // Four random bytes become eight hex characters, new for each bus, so ids from another run never
  // carry this epoch.
  static constexpr char hex[] = "0123456789abcdef";
  for (unsigned char c : util::random_bytes(4)) {
    epoch_.push_back(hex[c >> 4]);
    epoch_.push_back(hex[c & 15]);
  }
}

std::string event_bus::publish(std::string name, const nlohmann::json& data, std::string org_id,
                               std::optional<std::string> branch_id, std::string topic) {
  event e;
  e.name = std::move(name);
  e.data = http::json_text(data);
  e.org_id = std::move(org_id);
  e.branch_id = std::move(branch_id);
  e.topic = std::move(topic);
  std::vector<std::shared_ptr<subscription>> targets;
  {
    std::lock_guard g(mu_);
    // Sequences start at 1, so the first id is "<epoch>-1".
    e.seq = next_seq_++;
    e.id = epoch_ + "-" + std::to_string(e.seq);
    ring_.push_back(e);
    while (ring_.size() > ring_capacity_) ring_.pop_front();
    for (auto& w : subscribers_)
      if (auto s = w.lock(); s && matches(s->filter(), e)) targets.push_back(std::move(s));
    // Delivered while still holding the bus lock so that every subscriber sees events in id order.
    auto frame = format_frame(e);
    for (auto& s : targets) s->push(frame);
  }
  return e.id;
}

std::shared_ptr<subscription> event_bus::subscribe(stream_filter filter, const std::optional<std::string>& last_event_id) {
  auto sub = std::make_shared<subscription>(weak_from_this(), std::move(filter), queue_limit_);
  std::lock_guard g(mu_);
  if (closed_) {
    sub->end();
    return sub;
  }
  // With no Last-Event-ID, or an empty one, there is neither replay nor resync, only new events.
  if (last_event_id && !last_event_id->empty()) {
    const auto& id = *last_event_id;
    bool usable = false;
    std::uint64_t seq = 0;
    // A usable id is this epoch, a dash and only digits naming an already published sequence. Any
    // other run's id, malformed text or future number falls through to resync.
    if (id.size() > epoch_.size() + 1 && id.compare(0, epoch_.size(), epoch_) == 0 && id[epoch_.size()] == '-') {
      auto digits = std::string_view(id).substr(epoch_.size() + 1);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seq);
      usable = ec == std::errc() && p == digits.data() + digits.size() && seq < next_seq_;
    }
    std::uint64_t oldest = ring_.empty() ? next_seq_ : ring_.front().seq;
    // seq + 1 >= oldest means nothing was lost. With the ring holding 5 to 9, last id 4 replays 5
    // to 9, but last id 3 means 4 is gone and triggers a resync. This runs under the bus lock
    // before the subscriber is added, so no publish can fall between replay and live events.
    if (usable && seq + 1 >= oldest) {
      for (const auto& e : ring_)
        if (e.seq > seq && matches(sub->filter(), e)) sub->push(format_frame(e));
    } else {
      // Events were missed (an earlier run, or older than the ring): tell the client to refetch everything.
      event r;
      r.name = "resync";
      r.data = "{}";
      // Resync carries the newest id, so the client's next reconnect starts from now.
      if (!ring_.empty()) r.id = ring_.back().id;
      sub->push(format_frame(r));
    }
  }
  subscribers_.push_back(sub);
  return sub;
}

void event_bus::close_all() {
  std::vector<std::shared_ptr<subscription>> all;
  {
    std::lock_guard g(mu_);
    // Setting closed_ under the lock makes any later subscribe end at once.
    closed_ = true;
    for (auto& w : subscribers_)
      if (auto s = w.lock()) all.push_back(std::move(s));
  }
  for (auto& s : all) s->end();
}

void event_bus::remove(const subscription* s) {
  std::lock_guard g(mu_);
  // Expired entries are pruned in the same pass.
  std::erase_if(subscribers_, [&](const std::weak_ptr<subscription>& w) {
    auto p = w.lock();
    return !p || p.get() == s;
  });
}

std::size_t event_bus::subscriber_count() {
  std::lock_guard g(mu_);
  // Expired entries are dropped first, so the count covers live subscriptions only.
  std::erase_if(subscribers_, [](const std::weak_ptr<subscription>& w) { return w.expired(); });
  return subscribers_.size();
}

std::vector<event> event_bus::ring() {
  std::lock_guard g(mu_);
  // A copy is returned so callers can read it without holding the lock.
  return {ring_.begin(), ring_.end()};
}

}  // namespace tavro::service::realtime
