// The only translation unit that includes Boost.Beast. Each connection is a coroutine on its own strand, so a
// connection waiting on the network (an open event stream above all) costs no thread.

#include "http/server.hpp"

#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <mutex>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "http/errors.hpp"
#include "http/log.hpp"

namespace tavro::service::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;

namespace {

// Awaited operations return their error code in a tuple instead of throwing, so every read, write,
// accept and wait below checks its own `ec`, and a timeout or a reset ends a loop quietly.
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// Shared by the session coroutine, admit and release (under the server mutex) and posted
// close_if_idle calls; `busy` and `shed` are atomic because admit reads them from other strands.
struct connection_state {
  beast::tcp_stream* stream = nullptr;  // valid while the session runs; touched only on the connection's strand
  // The connection's strand: close requests from shutdown or from shedding are posted here, so
  // they run only while the session is suspended, never alongside it.
  asio::any_io_executor ex;
  // Key into per_peer and the value compared when the per-peer limit picks a connection to shed.
  std::string peer;
  std::uint64_t order = 0;            // when it was accepted, for "oldest first"
  std::atomic<bool> busy{false};      // a request is being handled or answered, or an event stream is open
  std::atomic<bool> shed{false};      // chosen to be closed to make room
};

// For HEAD the body stays empty, but Content-Length still states the size a GET would carry: a
// 1200-byte page answers HEAD with Content-Length: 1200 and no body. Otherwise prepare_payload
// derives Content-Length from the body. nosniff is added only when the handler set no value of its
// own.
bhttp::response<bhttp::string_body> to_beast(const response& res, unsigned version, bool keep_alive, bool head) {
  bhttp::response<bhttp::string_body> out{static_cast<bhttp::status>(res.status), version};
  for (const auto& [k, v] : res.headers.all()) out.set(k, v);
  if (!res.headers.get("X-Content-Type-Options")) out.set("X-Content-Type-Options", "nosniff");
  out.keep_alive(keep_alive);
  if (head) {
    out.content_length(res.body.size());
  } else {
    out.body() = res.body;
    out.prepare_payload();
  }
  return out;
}

// A malformed request (as opposed to a closed, reset or timed-out connection) deserves a 400 before closing.
bool is_parse_error(const beast::error_code& ec) {
  // Any error in Beast's HTTP category counts as a parse error, except end_of_stream (closed
  // between requests) and partial_message (closed mid-request), where the peer has already gone.
  return ec.category() == beast::error_code(bhttp::error::bad_target).category() && ec != bhttp::error::end_of_stream &&
         ec != bhttp::error::partial_message;
}

// Durations become microseconds before dividing, so fractions of a millisecond survive: 2500 µs
// prints as "2.5ms". The line is built whole and written with a single insertion.
void log_line(std::string_view method, std::string_view path, unsigned status, std::chrono::steady_clock::duration took) {
  auto ms = std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 1000.0;
  // Only the path: query strings and headers can carry personal data or credentials.
  std::string line;
  line.reserve(96);
  line.append(method).append(" ").append(log_safe(path)).append(" ").append(std::to_string(status)).append(" ");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fms\n", ms);
  line.append(buf);
  std::cerr << line;
}

}  // namespace

// `mu` guards conns, per_peer, accepted and shedding, which admit and release touch from every
// connection's strand. `control` serialises the shutdown steps and the grace timer.
struct server::impl {
  server_options opt;
  request_handler handler;
  asio::io_context ioc;
  // `opt` is declared before `slow`, so it is already set here. With slow_workers 0 on 8 hardware
  // threads the pool gets 4; on 1 hardware thread 1/2 is 0 and max raises it to 1.
  asio::thread_pool slow{opt.slow_workers > 0 ? opt.slow_workers
                                              : std::max<std::size_t>(1, std::thread::hardware_concurrency() / 2)};
  asio::strand<asio::io_context::executor_type> control{ioc.get_executor()};
  tcp::acceptor acceptor{ioc};
  asio::signal_set signals{ioc, SIGTERM, SIGINT};
  // Bound to the control strand, so its handler and check_done's cancel never run at once.
  asio::steady_timer grace{control};
  std::atomic<bool> stopping{false};
  std::mutex mu;
  std::set<std::shared_ptr<connection_state>> conns;
  std::map<std::string, std::size_t> per_peer;  // open connections by peer address
  std::uint64_t accepted = 0;
  std::size_t shedding = 0;  // connections chosen to close that have not ended yet
  std::size_t connection_cap = 0;  // max_connections, within the descriptor limit
  std::function<void()> on_stopping;

  impl(server_options o, request_handler h) : opt(std::move(o)), handler(std::move(h)) {}
  // Waits for the slow pool's threads to finish before any member is destroyed.
  ~impl() { slow.join(); }

  // ---- shutdown ---------------------------------------------------------------------------------
  void begin_shutdown() {  // on the control strand
    // exchange makes shutdown run once, even when a signal and stop() both arrive.
    if (stopping.exchange(true)) return;
    std::cerr << "stopping: finishing requests in flight\n";
    beast::error_code ec;
    // Closing the acceptor fails its pending accept; accept_loop then sees `stopping` and returns.
    acceptor.close(ec);
    signals.cancel(ec);
    // Called before idle connections are closed, so long-lived streams can be told to end;
    // stream_events also checks `stopping` after each wake.
    if (on_stopping) on_stopping();
    std::vector<std::shared_ptr<connection_state>> all;
    {
      std::lock_guard g(mu);
      // Copied under the lock, then posted outside it: close_if_idle must run on each connection's
      // strand, not while holding `mu`.
      all.assign(conns.begin(), conns.end());
    }
    // Busy connections are left to finish their current request; the session loop turns keep-alive
    // off once `stopping` is set.
    for (auto& c : all) asio::post(c->ex, [c] { close_if_idle(*c); });
    grace.expires_after(opt.shutdown_grace);
    // Cancellation by check_done arrives as operation_aborted. Only a real expiry stops the
    // io_context, which abandons the connections still open.
    grace.async_wait([this](beast::error_code e) {
      if (e) return;  // every connection ended in time
      std::cerr << "stopping: grace period over, closing remaining connections\n";
      ioc.stop();
    });
    // With no connections open, this cancels the grace timer at once, and the io_context's run
    // calls return once nothing else is pending.
    check_done();
  }

  static void close_if_idle(connection_state& c) {
    // A session that has already ended has a null stream. Closing an idle one fails its pending
    // header read, so the session leaves its loop and releases itself.
    if (c.busy || !c.stream) return;
    beast::error_code ec;
    c.stream->socket().shutdown(tcp::socket::shutdown_both, ec);
    c.stream->close();
  }

  void check_done() {
    // Posted to `control` so it is ordered with begin_shutdown and the timer; the lock is needed
    // because release erases from conns on other strands.
    asio::post(control, [this] {
      std::lock_guard g(mu);
      if (stopping && conns.empty()) grace.cancel();
    });
  }

  // ---- accepting --------------------------------------------------------------------------------
  awaitable<void> accept_loop() {
    for (;;) {
      // Each accepted socket gets a fresh strand, which becomes that connection's executor for its
      // whole life.
      auto [ec, sock] = co_await acceptor.async_accept(asio::make_strand(ioc), tuple_awaitable);
      if (ec) {
        if (stopping || !acceptor.is_open()) co_return;
        // Out of descriptors or a reset handshake: pause briefly rather than spin.
        asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(50));
        // The 50 ms pause keeps a repeating accept error from spinning a thread.
        co_await pause.async_wait(tuple_awaitable);
        continue;
      }
      start(std::move(sock));
    }
  }

  // Admits a new connection and starts its session, or turns it away.
  void start(tcp::socket sock) {
    beast::error_code ec;
    // Fails when the peer reset between the accept and this call; the socket is then dropped.
    auto ep = sock.remote_endpoint(ec);
    if (ec) return;  // already gone
    auto ex = sock.get_executor();
    // May choose an older connection to shed before admitting this one.
    auto st = admit(ep.address().to_string(), ex);
    if (st) {
      asio::co_spawn(ex, session(std::move(sock), std::move(st)), asio::detached);
    } else {
      // The 503 is written by its own coroutine, so a slow peer never holds up the accept loop.
      asio::co_spawn(ex, refuse(std::move(sock)), asio::detached);
    }
  }

  // ---- connection limits ------------------------------------------------------------------------
  bool uncapped(const std::string& peer) const {
    // An exact string match against the configured list, scanned linearly on each admit.
    return std::find(opt.uncapped_peers.begin(), opt.uncapped_peers.end(), peer) != opt.uncapped_peers.end();
  }

  // Registers a new connection from `peer`, first closing the oldest idle one when a limit is reached; none when
  // every connection in the way is busy. Idle connections go first: they cost a descriptor and give nothing back.
  std::shared_ptr<connection_state> admit(const std::string& peer, const asio::any_io_executor& ex) {
    std::lock_guard g(mu);
    // Checking with contains first keeps operator[] from inserting a zero entry for a peer that
    // may be refused.
    auto open_from_peer = per_peer.contains(peer) ? per_peer[peer] : 0;
    bool peer_full = !uncapped(peer) && open_from_peer >= opt.max_connections_per_peer;
    // Connections already chosen for shedding are not counted. With a cap of 100, 100 open and 1
    // being shed, 99 < 100, so the new one is admitted without shedding another.
    bool all_full = conns.size() - shedding >= connection_cap;
    if (peer_full || all_full) {
      std::shared_ptr<connection_state> oldest;
      for (const auto& c : conns) {
        // Only idle connections not yet chosen are candidates. At the per-peer limit only the same
        // peer's connections qualify, so one address cannot push other clients out.
        if (c->busy || c->shed || (peer_full && c->peer != peer)) continue;
        if (!oldest || c->order < oldest->order) oldest = c;
      }
      // No idle candidate: the caller answers 503.
      if (!oldest) return nullptr;
      oldest->shed = true;
      ++shedding;
      // The new connection is admitted before the shed one has closed; `shedding` keeps the cap
      // check right meanwhile. close_if_idle checks `busy` again on the connection's own strand.
      asio::post(oldest->ex, [oldest] { close_if_idle(*oldest); });
    }
    auto st = std::make_shared<connection_state>();
    st->ex = ex;
    st->peer = peer;
    // Taken under `mu`, so `order` strictly increases and "oldest" is unambiguous.
    st->order = ++accepted;
    conns.insert(st);
    ++per_peer[peer];
    return st;
  }

  void release(const std::shared_ptr<connection_state>& st) {
    std::lock_guard g(mu);
    // The stream is a local of the ending session; clearing the pointer makes any close_if_idle
    // posted later do nothing.
    st->stream = nullptr;
    // erase returns 0 on a second release, so `shedding` is decremented only once, and only for a
    // connection it counted.
    if (conns.erase(st) && st->shed) --shedding;
    // The entry is removed at zero, so the map holds only addresses with open connections.
    if (auto it = per_peer.find(st->peer); it != per_peer.end() && --it->second == 0) per_peer.erase(it);
  }

  awaitable<void> refuse(tcp::socket sock) {
    beast::tcp_stream stream(std::move(sock));
    auto res = error_response(503, "SERVER_BUSY", "the server has too many connections; try again shortly");
    res.headers.set("Retry-After", "5");
    auto out = to_beast(res, 11, false, false);
    // A 2-second limit covers the write; the result is not checked, and the socket closes when
    // `stream` goes out of scope.
    stream.expires_after(std::chrono::seconds(2));
    co_await bhttp::async_write(stream, out, tuple_awaitable);
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  }

  // ---- one connection ---------------------------------------------------------------------------
  awaitable<void> write_error(beast::tcp_stream& stream, unsigned status, std::string code, std::string message) {
    // Always HTTP/1.1 with keep-alive off, because the session breaks out of its loop after every
    // error answer.
    auto res = to_beast(error_response(status, std::move(code), std::move(message)), 11, false, false);
    stream.expires_after(opt.write_timeout);
    co_await bhttp::async_write(stream, res, tuple_awaitable);
  }

  // After refusing a body, read and discard what the client is still sending (briefly), so that it sees our
  // answer instead of a connection reset.
  awaitable<void> drain(beast::tcp_stream& stream) {
    beast::error_code ec;
    // Shutting down the sending side first sends the error response's end, while reading keeps
    // unread incoming data from making the socket reset.
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    std::vector<char> sink(64 * 1024);
    std::size_t total = 0;
    // One expiry covers the whole loop: reading stops at 16 MiB, at 2 seconds, or at the first
    // error, whichever comes first.
    stream.expires_after(std::chrono::seconds(2));
    while (total < 16 * 1024 * 1024) {
      auto [rec, n] = co_await stream.async_read_some(asio::buffer(sink), tuple_awaitable);
      if (rec) break;
      total += n;
    }
  }

  awaitable<void> session(tcp::socket sock, std::shared_ptr<connection_state> st) {
    beast::tcp_stream stream(std::move(sock));
    // Published for close_if_idle; release clears it before `stream` is destroyed.
    st->stream = &stream;
    std::string remote = st->peer;
    // Lives across requests, so bytes of a pipelined next request read along with this one are
    // kept.
    beast::flat_buffer buf;
    try {
      while (!stopping && !st->shed) {
        // A Beast parser handles one message, so each request gets a fresh one with the limits set
        // again.
        bhttp::request_parser<bhttp::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(opt.max_header_bytes));
        parser.body_limit(opt.max_body_bytes);
        // The idle timeout covers the wait for the next request's headers; expiry is not a parse
        // error, so the loop ends without an answer.
        stream.expires_after(opt.idle_timeout);
        auto [hec, hn] = co_await bhttp::async_read_header(stream, buf, parser, tuple_awaitable);
        if (hec) {
          if (hec == bhttp::error::header_limit) {
            co_await write_error(stream, 431, "HEADERS_TOO_LARGE", "the request headers are too large");
          } else if (hec == bhttp::error::body_limit) {
            co_await write_error(stream, 413, "PAYLOAD_TOO_LARGE", "the request body is too large");
            co_await drain(stream);
          } else if (is_parse_error(hec)) {
            co_await write_error(stream, 400, "BAD_REQUEST", "the request could not be read");
          }
          break;
        }
        // Busy from here until the response is written, so shedding and shutdown leave this
        // connection alone meanwhile.
        st->busy = true;
        auto started = std::chrono::steady_clock::now();
        // Raised only after the headers are known, because the limit depends on method and target;
        // max keeps it no lower than the general limit.
        if (parser.get().method() == bhttp::verb::post && parser.get().target().starts_with("/api/uploads/"))
          parser.body_limit(std::max(opt.max_upload_bytes, opt.max_body_bytes));
        // A request without a body is already done after its headers.
        if (!parser.is_done()) {
          auto expect = parser.get()[bhttp::field::expect];
          // A client that sent Expect: 100-continue waits for this interim response before sending
          // its body.
          if (beast::iequals(expect, "100-continue")) {
            bhttp::response<bhttp::empty_body> cont{bhttp::status::continue_, parser.get().version()};
            stream.expires_after(opt.write_timeout);
            auto [cec, cn] = co_await bhttp::async_write(stream, cont, tuple_awaitable);
            if (cec) break;
          }
          // The body gets its own timeout, separate from the idle wait for headers.
          stream.expires_after(opt.read_timeout);
          auto [bec, bn] = co_await bhttp::async_read(stream, buf, parser, tuple_awaitable);
          if (bec) {
            if (bec == bhttp::error::body_limit) {
              co_await write_error(stream, 413, "PAYLOAD_TOO_LARGE", "the request body is too large");
              co_await drain(stream);
            } else if (is_parse_error(bec)) {
              co_await write_error(stream, 400, "BAD_REQUEST", "the request could not be read");
            }
            break;
          }
        }

        auto& breq = parser.get();
        request req;
        // Beast's string views are copied into standard types, so the handler never sees Beast.
        req.verb = parse_method(std::string_view(breq.method_string().data(), breq.method_string().size()));
        req.target = std::string(breq.target());
        for (const auto& f : breq) req.headers.add(std::string_view(f.name_string().data(), f.name_string().size()),
                                                   std::string_view(f.value().data(), f.value().size()));
        req.body = std::move(breq.body());
        req.remote_address = remote;
        bool head = req.verb == method::head;

        response res;
        // Splits the target into path and query; an invalid target gets a 400 without reaching the
        // handler.
        if (!parse_target(req.target, req.path, req.query)) {
          res = error_response(400, "BAD_REQUEST", "the request target is not a valid path");
        } else {
          try {
            res = handler(req);
          } catch (const std::exception& e) {
            std::cerr << "error: unhandled failure: " << log_safe(e.what()) << '\n';
            res = internal_error_response();
          }
          // Deferred work suspends this coroutine while the slow pool runs it, freeing this
          // network thread.
          if (res.deferred) {
            response done = co_await run_slow(res.deferred);
            res = std::move(done);
          }
        }
        // Logged after handling but before writing, so the time excludes sending; a path that
        // failed to parse logs as "-".
        if (opt.log_requests) log_line(method_name(req.verb), req.path.empty() ? "-" : req.path, res.status,
                                       std::chrono::steady_clock::now() - started);

        // An event stream takes over the connection until it ends, and the connection then closes.
        if (res.stream) {
          co_await stream_events(stream, res, breq.version());
          break;
        }
        if (st->shed) break;
        // During shutdown the response carries Connection: close, so the client does not reuse
        // this connection.
        bool keep = breq.keep_alive() && !stopping;
        auto out = to_beast(res, breq.version(), keep, head);
        stream.expires_after(opt.write_timeout);
        auto [wec, wn] = co_await bhttp::async_write(stream, out, tuple_awaitable);
        // `busy` is cleared only once the response is out; a write error or a non-keep-alive
        // response ends the loop.
        st->busy = false;
        if (wec || !keep) break;
      }
    } catch (const std::exception& e) {
      std::cerr << "error: connection failure: " << log_safe(e.what()) << '\n';
    }
    beast::error_code ec;
    // A half-close sends end-of-stream after the last response; the socket itself closes when
    // `stream` is destroyed.
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    release(st);
    // The last connection to end during shutdown cancels the grace timer, letting run() return
    // early.
    if (stopping) check_done();
  }

  // Slow work runs on the worker pool, so the network threads keep serving other connections meanwhile; the
  // coroutine resumes on its own strand.
  static awaitable<response> slow_work(std::function<response()> work) {
    response r;
    try {
      // Runs on a slow-pool thread; exceptions become a 500 here so they never cross back into the
      // session.
      r = work();
    } catch (const std::exception& e) {
      std::cerr << "error: unhandled failure: " << log_safe(e.what()) << '\n';
      r = internal_error_response();
    }
    co_return r;
  }

  awaitable<response> run_slow(const std::function<response()>& work) {
    // slow_work takes its function by value, so a copy of `work` goes to the pool; the session
    // resumes on its own executor afterwards.
    response r = co_await asio::co_spawn(slow.get_executor(), slow_work(work), asio::use_awaitable);
    co_return r;
  }

  // ---- server-sent events -----------------------------------------------------------------------
  awaitable<void> stream_events(beast::tcp_stream& stream, response& res, unsigned version) {
    auto src = res.stream;
    auto ex = co_await asio::this_coro::executor;
    // Headers only, with keep-alive off: the stream ends by closing the connection, and events
    // follow as raw bytes with no body framing.
    bhttp::response<bhttp::empty_body> head{static_cast<bhttp::status>(res.status), version};
    for (const auto& [k, v] : res.headers.all()) head.set(k, v);
    head.keep_alive(false);
    bhttp::response_serializer<bhttp::empty_body> sr{head};
    stream.expires_after(opt.write_timeout);
    auto [hec, hn] = co_await bhttp::async_write_header(stream, sr, tuple_awaitable);
    if (hec) {
      src->detach();
      co_return;
    }
    // The ready callback holds only a weak_ptr, so a notification arriving after this coroutine
    // has ended finds no timer and does nothing.
    auto timer = std::make_shared<asio::steady_timer>(ex);
    std::weak_ptr<asio::steady_timer> weak = timer;
    // The wake-up is posted to this connection's strand, so it runs only while this coroutine is suspended: a
    // wake-up can never slip in between taking the queue and starting to wait.
    src->on_ready([ex, weak] {
      asio::post(ex, [weak] {
        if (auto t = weak.lock()) t->cancel();
      });
    });
    // The first pass sends a comment line right after the headers; lines starting with ":" are
    // ignored by event-stream clients.
    std::string out = ": heartbeat\n\n";
    for (;;) {
      // Appends whatever events are queued, so a heartbeat and events go out in one write.
      out += src->take();
      if (!out.empty()) {
        stream.expires_after(opt.write_timeout);
        auto [wec, wn] = co_await asio::async_write(stream, asio::buffer(out), tuple_awaitable);
        if (wec) break;
        out.clear();
      }
      if (src->ended() || stopping) {
        // On end or shutdown, events queued during the last write are taken once more and sent
        // before leaving; that write's result is not checked.
        out = src->take();
        if (!out.empty()) {
          stream.expires_after(opt.write_timeout);
          co_await asio::async_write(stream, asio::buffer(out), tuple_awaitable);
        }
        break;
      }
      timer->expires_after(opt.heartbeat);
      // A ready notification cancels the wait, which yields an error, so no heartbeat is added and
      // the loop takes the queue. A real expiry after `heartbeat` seconds of quiet adds a
      // heartbeat instead.
      auto [tec] = co_await timer->async_wait(tuple_awaitable);
      if (!tec) out = ": heartbeat\n\n";
    }
    src->detach();
  }
};

server::server(server_options options, request_handler handler)
    : impl_(std::make_unique<impl>(std::move(options), std::move(handler))) {}

// Defined here, where impl is complete, as unique_ptr needs.
server::~server() = default;

std::size_t raise_descriptor_limit() {
  rlimit rl{};
  // If the limit cannot be read, 1024 is assumed.
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return 1024;
  if (rl.rlim_cur < rl.rlim_max) {
    rlimit raised = rl;
    raised.rlim_cur = rl.rlim_max;
    // The soft limit is raised to the hard one; if that fails, the old limit is returned.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
  }
  // An unlimited limit is reported as 2^20 (1048576) descriptors.
  return rl.rlim_cur == RLIM_INFINITY ? std::size_t(1) << 20 : static_cast<std::size_t>(rl.rlim_cur);
}

std::uint16_t server::listen() {
  auto& i = *impl_;
  // Room for the database, its journal and the listening socket besides the connections.
  constexpr std::size_t reserved_descriptors = 64;
  auto limit = raise_descriptor_limit();
  // Example: a limit of 1024 exceeds 128, so 1024 - 64 = 960, and min with 10000 gives 960. A
  // limit of 100 is not above 128, so it gives 50. The outer max keeps the cap at 1 or more.
  i.connection_cap = std::max<std::size_t>(
      1, std::min(i.opt.max_connections, limit > reserved_descriptors * 2 ? limit - reserved_descriptors : limit / 2));
  tcp::resolver resolver(i.ioc);
  // numeric_service makes the port string a number, never a service name.
  auto results = resolver.resolve(i.opt.host, std::to_string(i.opt.port), tcp::resolver::numeric_service);
  if (results.empty()) throw std::runtime_error("cannot resolve " + i.opt.host);
  tcp::endpoint ep = *results.begin();
  i.acceptor.open(ep.protocol());
  // Lets a restarted server bind the port again while old connections from the last run are still
  // closing.
  i.acceptor.set_option(asio::socket_base::reuse_address(true));
  i.acceptor.bind(ep);
  i.acceptor.listen(asio::socket_base::max_listen_connections);
  // With port 0 the system picks a port, and this returns the one it chose.
  return i.acceptor.local_endpoint().port();
}

void server::run(const std::function<void()>& on_stopping) {
  auto& i = *impl_;
  i.on_stopping = on_stopping;
  // The handler posts to `control` instead of calling begin_shutdown directly, so shutdown is
  // serialised with check_done and the grace timer.
  i.signals.async_wait([&i](beast::error_code ec, int) {
    if (!ec) asio::post(i.control, [&i] { i.begin_shutdown(); });
  });
  asio::co_spawn(i.ioc, i.accept_loop(), asio::detached);
  std::vector<std::thread> threads;
  // The caller's thread is one of the `threads`, so threads of 0 or 1 add no extra thread.
  for (std::size_t n = 1; n < std::max<std::size_t>(1, i.opt.threads); ++n) threads.emplace_back([&i] { i.ioc.run(); });
  i.ioc.run();
  // Each io_context run returns together once the context stops or runs out of work.
  for (auto& t : threads) t.join();
}

void server::stop() {
  auto& i = *impl_;
  // Posting to `control` is what makes stop() callable from any thread.
  asio::post(i.control, [&i] { i.begin_shutdown(); });
}

}  // namespace tavro::service::http
