// The live-update bus: fan-out by organisation, branch and topic; replay from Last-Event-ID; the ring's bound.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "realtime/event_bus.hpp"

namespace tavro::service::realtime {
namespace {

using nlohmann::json;

// Collects the text after every "id: " up to the next newline, in order. For example, "id:
// e-1\nevent: x\ndata: {}\n\nid: e-2\n..." gives {"e-1", "e-2"}. It matches "id: " anywhere in the
// text, not only at the start of a line.
std::vector<std::string> ids_in(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while ((pos = text.find("id: ", pos)) != std::string::npos) {
    auto end = text.find('\n', pos);
    out.push_back(text.substr(pos + 4, end - pos - 4));
    pos = end;
  }
  return out;
}

// Publishes n "till.opened" events for org o1 under the "tills" topic, each with data {"n": i}. It
// returns the id of the last one, or an empty string when n is 0.
std::string publish_n(event_bus& bus, int n, const std::string& branch = "b1") {
  std::string last;
  for (int i = 0; i < n; ++i) last = bus.publish("till.opened", {{"n", i}}, "o1", branch, "tills");
  return last;
}

TEST(event_bus, delivers_matching_events_in_order_with_ids) {
  auto bus = event_bus::create(16);
  auto b1 = bus->subscribe({"o1", "b1", {}}, std::nullopt);
  auto b2 = bus->subscribe({"o1", "b2", {}}, std::nullopt);
  auto other_org = bus->subscribe({"o2", std::nullopt, {}}, std::nullopt);
  auto id1 = bus->publish("till.opened", {{"till", 1}}, "o1", std::string("b1"), "tills");
  // The branch is nullopt here, so this is an org-wide event: it reaches both the b1 and the b2
  // subscriber but not the o2 one.
  auto id2 = bus->publish("branch.settings_changed", json::object(), "o1", std::nullopt, "branches");
  auto got = b1->take();
  EXPECT_EQ(ids_in(got), (std::vector<std::string>{id1, id2}));
  // A frame is an id line, an event line, a data line with the JSON in compact form, and a blank
  // line that ends the frame.
  EXPECT_NE(got.find("event: till.opened\ndata: {\"till\":1}\n\n"), std::string::npos);
  EXPECT_EQ(ids_in(b2->take()), (std::vector<std::string>{id2}));  // org-wide events reach every branch
  EXPECT_EQ(other_org->take(), "");
  EXPECT_EQ(b1->take(), "");  // taken once
}

TEST(event_bus, topics_narrow_only_the_topic_families) {
  auto bus = event_bus::create(16);
  // The kitchen event is filtered out. The "branches" event still arrives although "branches" is
  // not in the list, so the list narrows only some topic families.
  auto s = bus->subscribe({"o1", "b1", {"floor", "tills"}}, std::nullopt);
  bus->publish("kitchen.ticket_ready", json::object(), "o1", std::string("b1"), "kitchen");
  bus->publish("till.closed", json::object(), "o1", std::string("b1"), "tills");
  bus->publish("branch.settings_changed", json::object(), "o1", std::string("b1"), "branches");
  auto text = s->take();
  EXPECT_EQ(text.find("kitchen"), std::string::npos);
  EXPECT_NE(text.find("till.closed"), std::string::npos);
  EXPECT_NE(text.find("branch.settings_changed"), std::string::npos);
}

TEST(event_bus, replays_what_came_after_the_last_event_id) {
  auto bus = event_bus::create(16);
  // The comma operator runs publish_n first and only then copies the ring, so ring holds the five
  // events and ring[1] is the second.
  auto ring = (publish_n(*bus, 5), bus->ring());
  auto s = bus->subscribe({"o1", "b1", {}}, ring[1].id);
  EXPECT_EQ(ids_in(s->take()), (std::vector<std::string>{ring[2].id, ring[3].id, ring[4].id}));
  auto up_to_date = bus->subscribe({"o1", "b1", {}}, ring[4].id);
  EXPECT_EQ(up_to_date->take(), "");
  // Events of another branch are not replayed to this one.
  bus->publish("till.opened", json::object(), "o1", std::string("b9"), "tills");
  // Only the b9 event came after ring[4], and it belongs to another branch, so this replay is
  // empty.
  auto t = bus->subscribe({"o1", "b1", {}}, ring[4].id);
  EXPECT_EQ(t->take(), "");
}

TEST(event_bus, the_ring_is_bounded_and_a_gap_asks_for_a_resync) {
  auto bus = event_bus::create(8);
  publish_n(*bus, 3);
  // Remembers the oldest id while it is still held. The 20 later publishes push it out of the
  // 8-slot ring.
  auto early = bus->ring().front().id;
  publish_n(*bus, 20);
  auto ring = bus->ring();
  ASSERT_EQ(ring.size(), 8u);
  // 23 events were published and 8 are kept, so the held seqs run from 16 to 23 and differ by 7.
  EXPECT_EQ(ring.back().seq - ring.front().seq, 7u);

  auto lost = bus->subscribe({"o1", "b1", {}}, early);
  auto text = lost->take();
  EXPECT_NE(text.find("event: resync"), std::string::npos);
  EXPECT_EQ(text.find("till.opened"), std::string::npos);
  // When the id asked for has been evicted, nothing is replayed. A single resync frame is sent
  // instead, carrying the newest id so the reader can carry on from there.
  EXPECT_EQ(ids_in(text), (std::vector<std::string>{ring.back().id}));

  // The oldest event still held can be replayed from the one just before it.
  auto edge = bus->subscribe({"o1", "b1", {}}, bus->epoch() + "-" + std::to_string(ring.front().seq - 1));
  EXPECT_EQ(ids_in(edge->take()).size(), 8u);

  // An id with a different epoch, no separator, a seq past the newest, or a non-numeric seq is
  // answered with a resync, not a replay.
  for (const std::string& foreign : std::vector<std::string>{"deadbeef-3", "garbage", bus->epoch() + "-99999", bus->epoch() + "-x"}) {
    auto s = bus->subscribe({"o1", "b1", {}}, foreign);
    EXPECT_NE(s->take().find("event: resync"), std::string::npos) << foreign;
  }
}

TEST(event_bus, a_reader_that_falls_too_far_behind_is_ended) {
  // The second argument bounds the frames waiting for one reader. Four waiting frames keep it
  // open, and the fifth ends it, but take still hands over the four that were queued.
  auto bus = event_bus::create(64, 4);
  auto s = bus->subscribe({"o1", "b1", {}}, std::nullopt);
  publish_n(*bus, 4);
  EXPECT_FALSE(s->ended());
  publish_n(*bus, 1);
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(ids_in(s->take()).size(), 4u);
}

TEST(event_bus, wakes_its_reader_and_ends_everything_at_shutdown) {
  auto bus = event_bus::create(16);
  auto s = bus->subscribe({"o1", "b1", {}}, std::nullopt);
  std::atomic<int> wakes = 0;
  s->on_ready([&] { ++wakes; });
  std::thread publisher([&] { publish_n(*bus, 10); });
  publisher.join();
  // on_ready fires once per delivered event: 10 publishes give 10 wakes, and close_all adds
  // exactly one more.
  EXPECT_EQ(wakes.load(), 10);
  EXPECT_EQ(bus->subscriber_count(), 1u);
  bus->close_all();
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(wakes.load(), 11);
  // After close_all a new subscription comes back already ended. detach is what removes a reader
  // from the count.
  EXPECT_TRUE(bus->subscribe({"o1", "b1", {}}, std::nullopt)->ended());
  s->detach();
  EXPECT_EQ(bus->subscriber_count(), 0u);
}

TEST(event_bus, multi_line_data_cannot_end_a_frame_early) {
  event e;
  e.id = "x-1";
  e.name = "note";
  e.data = "line one\n\nid: forged\r\nlast";
  auto f = format_frame(e);
  // Each line of the data becomes its own "data: " line. "\r\n" counts as one break and an empty
  // line becomes an empty data line, so the data can neither end the frame nor start an id field.
  EXPECT_EQ(f, "id: x-1\nevent: note\ndata: line one\ndata: \ndata: id: forged\ndata: last\n\n");
}

}  // namespace
}  // namespace tavro::service::realtime
