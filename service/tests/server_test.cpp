// The HTTP server itself, on a loopback port with small handlers: connection limits that close idle connections
// first, and slow work kept off the network threads.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/server.hpp"

namespace tavro::service::http {
namespace {

using namespace std::chrono_literals;

// A connection from a chosen loopback address (all of 127.0.0.0/8 reaches the server).
int connect_from(int port, const char* source = "127.0.0.1") {
  // The socket is bound to the chosen source address before connecting, so the server sees that
  // address as the peer. If bind or connect fails, the descriptor is closed and -1 is returned.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in src{};
  src.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &src.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) {
    ::close(fd);
    return -1;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  // A ten-second receive timeout keeps every later recv from hanging. On timeout, recv returns -1.
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

std::string exchange(int fd, const std::string& target) {
  // "Connection: close" asks the server to end the connection after answering, so the read loop
  // below ends at end-of-stream.
  std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  (void)::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  for (;;) {
    auto n = ::recv(fd, buf, sizeof buf, 0);
    // The loop stops at end-of-stream (0) or on an error or timeout (-1).
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string get(int port, const std::string& target, const char* source = "127.0.0.1") {
  int fd = connect_from(port, source);
  // A failed connection yields an empty reply, so the callers' find checks fail instead of
  // crashing.
  if (fd < 0) return "";
  auto out = exchange(fd, target);
  ::close(fd);
  return out;
}

// True when the server closed the connection (seen within a few seconds).
bool closed_by_server(int fd) {
  char c;
  // Only an orderly close returns 0. Data, an error or the ten-second timeout all count as not
  // closed.
  return ::recv(fd, &c, 1, 0) == 0;
}

struct running_server {
  server srv;
  int port = 0;
  std::thread thread;
  // The comma expression sets port 0, so the system picks a free port, and turns logging off on
  // the copy of the options before the server is built from it.
  running_server(server_options o, request_handler h) : srv((o.port = 0, o.log_requests = false, o), std::move(h)) {
    // listen returns the port that was actually bound, and every connection in the test uses it.
    port = srv.listen();
    thread = std::thread([this] { srv.run([] {}); });
  }
  // stop must come before join, or run would not return and join would block forever.
  ~running_server() {
    srv.stop();
    thread.join();
  }
};

response text(std::string body) {
  response r;
  r.headers.set("Content-Type", "text/plain");
  r.body = std::move(body);
  return r;
}

TEST(server_limits, idle_connections_are_closed_to_make_room_for_a_new_one) {
  server_options o;
  o.max_connections = 6;
  running_server s(o, [](const request&) { return text("ok"); });
  std::vector<int> idle;
  // Six idle connections fill the limit of six, so the next one forces an eviction.
  for (int i = 0; i < 6; ++i) idle.push_back(connect_from(s.port));
  // Were idle connections kept until the limit, this request would wait behind them.
  EXPECT_NE(get(s.port, "/ping").find("200 OK"), std::string::npos);
  // This may wait up to the ten-second receive timeout if the connection is not closed.
  EXPECT_TRUE(closed_by_server(idle.front())) << "the oldest idle connection goes first";
  for (int fd : idle) ::close(fd);
}

TEST(server_limits, one_address_cannot_take_every_connection) {
  server_options o;
  o.max_connections_per_peer = 3;
  o.uncapped_peers = {"127.0.0.3"};
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> holding{0};
  // A /hold request blocks its handler for up to ten seconds until release is set. holding counts
  // the handlers that have entered.
  running_server s(o, [&](const request& r) {
    if (r.path == "/hold") {
      ++holding;
      std::unique_lock l(mu);
      cv.wait_for(l, 10s, [&] { return release; });
    }
    return text("ok");
  });

  std::vector<int> mine, theirs, proxy;
  for (int i = 0; i < 3; ++i) mine.push_back(connect_from(s.port, "127.0.0.1"));
  for (int i = 0; i < 3; ++i) theirs.push_back(connect_from(s.port, "127.0.0.2"));
  // Five connections from the uncapped address go past the cap of three without being touched.
  for (int i = 0; i < 5; ++i) proxy.push_back(connect_from(s.port, "127.0.0.3"));
  EXPECT_NE(get(s.port, "/ping", "127.0.0.1").find("200 OK"), std::string::npos);
  EXPECT_TRUE(closed_by_server(mine.front())) << "room is made among the same address's idle connections";
  char c;
  // A non-blocking recv returning -1 means the connection is open with nothing to read. A return
  // of 0 would mean it was closed.
  for (int fd : theirs) EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), -1) << "another address's connections stay";
  for (int fd : proxy) EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), -1) << "a trusted proxy is not capped";

  // With every connection of the address busy there is nothing to close: the newcomer is told to come back.
  std::vector<std::thread> holders;
  for (int i = 0; i < 3; ++i) holders.emplace_back([&] { (void)get(s.port, "/hold", "127.0.0.4"); });
  while (holding < 3) std::this_thread::sleep_for(5ms);
  auto refused = get(s.port, "/ping", "127.0.0.4");
  EXPECT_NE(refused.find("503"), std::string::npos) << refused;
  EXPECT_NE(refused.find("Retry-After"), std::string::npos);
  {
    // release is set under the mutex so no waiter can check the predicate in between and miss the
    // change.
    std::lock_guard g(mu);
    release = true;
  }
  cv.notify_all();
  for (auto& t : holders) t.join();
  for (auto* v : {&mine, &theirs, &proxy})
    for (int fd : *v) ::close(fd);
}

TEST(server_work, slow_work_leaves_the_network_thread_free) {
  server_options o;
  o.threads = 1;  // one network thread: were the slow work run on it, nothing else could be answered meanwhile
  o.slow_workers = 1;
  std::mutex mu;
  std::condition_variable cv;
  bool fast_answered = false;
  std::atomic<bool> slow_started{false};
  running_server s(o, [&](const request& r) {
    if (r.path != "/slow") return text("fast");
    response pending;
    // The deferred work blocks until the fast request is answered, or for ten seconds. Its text
    // tells which of the two happened.
    pending.deferred = [&] {
      slow_started = true;
      std::unique_lock l(mu);
      bool ok = cv.wait_for(l, 10s, [&] { return fast_answered; });
      return text(ok ? "slow, after the fast one" : "slow, alone");
    };
    return pending;
  });
  std::string slow;
  std::thread t([&] { slow = get(s.port, "/slow"); });
  while (!slow_started) std::this_thread::sleep_for(5ms);
  // With one network thread, this request is answered only if the deferred work is not holding
  // that thread.
  auto fast = get(s.port, "/fast");
  EXPECT_NE(fast.find("fast"), std::string::npos);
  {
    std::lock_guard g(mu);
    fast_answered = true;
  }
  cv.notify_all();
  t.join();
  EXPECT_NE(slow.find("slow, after the fast one"), std::string::npos) << slow;
}

}  // namespace
}  // namespace tavro::service::http
