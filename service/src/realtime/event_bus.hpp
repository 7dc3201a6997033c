#pragma once
// One bus that every write publishes its live-update events to. Events get ids "<epoch>-<n>" (the epoch changes with
// every start, so an id from an earlier run is recognised), are kept in a bounded ring for replay after a reconnect,
// and are fanned out to the open streams whose organisation, branch and topics match.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "http/message.hpp"

namespace tavro::service::realtime {

struct event {
  std::uint64_t seq = 0;
  std::string id;
  std::string name;
  std::string data;  // JSON text
  std::string org_id;
  std::optional<std::string> branch_id;  // none: every branch of the organisation
  std::string topic;
};

struct stream_filter {
  std::string org_id;
  std::optional<std::string> branch_id;  // none: every branch
  std::set<std::string> topics;          // empty: all topics
};

// Topics a stream may narrow to; events of other topics (branch settings, resync) always reach every stream.
[[nodiscard]] bool is_filterable_topic(const std::string& topic);
[[nodiscard]] bool matches(const stream_filter& f, const event& e);
[[nodiscard]] std::string format_frame(const event& e);

class event_bus;

class subscription final : public http::event_source, public std::enable_shared_from_this<subscription> {
 public:
  subscription(std::weak_ptr<event_bus> bus, stream_filter filter, std::size_t queue_limit);

  std::string take() override;
  [[nodiscard]] bool ended() const override;
  void on_ready(std::function<void()> wake) override;
  void detach() override;

  [[nodiscard]] const stream_filter& filter() const { return filter_; }

 private:
  friend class event_bus;
  void push(std::string frame);  // called by the bus
  void end();

  std::weak_ptr<event_bus> bus_;
  stream_filter filter_;
  std::size_t queue_limit_;
  mutable std::mutex mu_;
  std::deque<std::string> queue_;
  bool ended_ = false;
  std::function<void()> wake_;
};

class event_bus : public std::enable_shared_from_this<event_bus> {
 public:
  [[nodiscard]] static std::shared_ptr<event_bus> create(std::size_t ring_capacity = 1024,
                                                         std::size_t subscriber_queue_limit = 1024);

  // Publishes and returns the new event's id.
  std::string publish(std::string name, const nlohmann::json& data, std::string org_id,
                      std::optional<std::string> branch_id, std::string topic);

  // Opens a subscription. With a Last-Event-ID it first receives the matching events after that id; when the id is
  // from another run or older than the ring holds, it receives one "resync" event instead.
  [[nodiscard]] std::shared_ptr<subscription> subscribe(stream_filter filter,
                                                        const std::optional<std::string>& last_event_id);

  // Ends every subscription (server shutdown); later subscriptions end at once.
  void close_all();

  [[nodiscard]] std::size_t subscriber_count();
  [[nodiscard]] std::vector<event> ring();
  [[nodiscard]] const std::string& epoch() const { return epoch_; }

 private:
  event_bus(std::size_t ring_capacity, std::size_t queue_limit);
  friend class subscription;
  void remove(const subscription* s);

  std::string epoch_;
  std::size_t ring_capacity_;
  std::size_t queue_limit_;
  std::mutex mu_;
  std::deque<event> ring_;
  std::uint64_t next_seq_ = 1;
  std::vector<std::weak_ptr<subscription>> subscribers_;
  bool closed_ = false;
};

}  // namespace tavro::service::realtime
