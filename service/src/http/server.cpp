// The only translation unit that includes Boost.Beast. Each connection is a coroutine on its own strand, so a
// connection waiting on the network (an open event stream above all) costs no thread.

#include "http/server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <csignal>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "http/errors.hpp"

namespace tavro::service::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;

namespace {

constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

struct connection_state {
  beast::tcp_stream* stream = nullptr;  // valid while the session runs; touched only on the connection's strand
  asio::any_io_executor ex;
  bool busy = false;  // a request is being read, handled or answered
};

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
  return ec.category() == beast::error_code(bhttp::error::bad_target).category() && ec != bhttp::error::end_of_stream &&
         ec != bhttp::error::partial_message;
}

void log_line(std::string_view method, std::string_view path, unsigned status, std::chrono::steady_clock::duration took) {
  auto ms = std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 1000.0;
  // Only the path: query strings and headers can carry personal data or credentials.
  std::string line;
  line.reserve(96);
  line.append(method).append(" ").append(path).append(" ").append(std::to_string(status)).append(" ");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fms\n", ms);
  line.append(buf);
  std::cerr << line;
}

}  // namespace

struct server::impl {
  server_options opt;
  request_handler handler;
  asio::io_context ioc;
  asio::strand<asio::io_context::executor_type> control{ioc.get_executor()};
  tcp::acceptor acceptor{ioc};
  asio::signal_set signals{ioc, SIGTERM, SIGINT};
  asio::steady_timer grace{control};
  std::atomic<bool> stopping{false};
  std::mutex mu;
  std::set<std::shared_ptr<connection_state>> conns;
  std::function<void()> on_stopping;

  impl(server_options o, request_handler h) : opt(std::move(o)), handler(std::move(h)) {}

  // ---- shutdown ---------------------------------------------------------------------------------
  void begin_shutdown() {  // on the control strand
    if (stopping.exchange(true)) return;
    std::cerr << "stopping: finishing requests in flight\n";
    beast::error_code ec;
    acceptor.close(ec);
    signals.cancel(ec);
    if (on_stopping) on_stopping();
    std::vector<std::shared_ptr<connection_state>> all;
    {
      std::lock_guard g(mu);
      all.assign(conns.begin(), conns.end());
    }
    for (auto& c : all) asio::post(c->ex, [c] { close_if_idle(*c); });
    grace.expires_after(opt.shutdown_grace);
    grace.async_wait([this](beast::error_code e) {
      if (e) return;  // every connection ended in time
      std::cerr << "stopping: grace period over, closing remaining connections\n";
      ioc.stop();
    });
    check_done();
  }

  static void close_if_idle(connection_state& c) {
    if (c.busy || !c.stream) return;
    beast::error_code ec;
    c.stream->socket().shutdown(tcp::socket::shutdown_both, ec);
    c.stream->close();
  }

  void check_done() {
    asio::post(control, [this] {
      std::lock_guard g(mu);
      if (stopping && conns.empty()) grace.cancel();
    });
  }

  // ---- accepting --------------------------------------------------------------------------------
  awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, sock] = co_await acceptor.async_accept(asio::make_strand(ioc), tuple_awaitable);
      if (ec) {
        if (stopping || !acceptor.is_open()) co_return;
        // Out of descriptors or a reset handshake: pause briefly rather than spin.
        asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(50));
        co_await pause.async_wait(tuple_awaitable);
        continue;
      }
      auto ex = sock.get_executor();
      asio::co_spawn(ex, session(std::move(sock)), asio::detached);
    }
  }

  // ---- one connection ---------------------------------------------------------------------------
  awaitable<void> write_error(beast::tcp_stream& stream, unsigned status, std::string code, std::string message) {
    auto res = to_beast(error_response(status, std::move(code), std::move(message)), 11, false, false);
    stream.expires_after(opt.write_timeout);
    co_await bhttp::async_write(stream, res, tuple_awaitable);
  }

  // After refusing a body, read and discard what the client is still sending (briefly), so that it sees our
  // answer instead of a connection reset.
  awaitable<void> drain(beast::tcp_stream& stream) {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    std::vector<char> sink(64 * 1024);
    std::size_t total = 0;
    stream.expires_after(std::chrono::seconds(2));
    while (total < 16 * 1024 * 1024) {
      auto [rec, n] = co_await stream.async_read_some(asio::buffer(sink), tuple_awaitable);
      if (rec) break;
      total += n;
    }
  }

  awaitable<void> session(tcp::socket sock) {
    auto ex = co_await asio::this_coro::executor;
    beast::tcp_stream stream(std::move(sock));
    auto st = std::make_shared<connection_state>();
    st->stream = &stream;
    st->ex = ex;
    {
      std::lock_guard g(mu);
      conns.insert(st);
    }
    std::string remote;
    {
      beast::error_code ec;
      auto ep = stream.socket().remote_endpoint(ec);
      if (!ec) remote = ep.address().to_string();
    }
    beast::flat_buffer buf;
    try {
      while (!stopping) {
        bhttp::request_parser<bhttp::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(opt.max_header_bytes));
        parser.body_limit(opt.max_body_bytes);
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
        st->busy = true;
        auto started = std::chrono::steady_clock::now();
        if (!parser.is_done()) {
          auto expect = parser.get()[bhttp::field::expect];
          if (beast::iequals(expect, "100-continue")) {
            bhttp::response<bhttp::empty_body> cont{bhttp::status::continue_, parser.get().version()};
            stream.expires_after(opt.write_timeout);
            auto [cec, cn] = co_await bhttp::async_write(stream, cont, tuple_awaitable);
            if (cec) break;
          }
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
        req.verb = parse_method(std::string_view(breq.method_string().data(), breq.method_string().size()));
        req.target = std::string(breq.target());
        for (const auto& f : breq) req.headers.add(std::string_view(f.name_string().data(), f.name_string().size()),
                                                   std::string_view(f.value().data(), f.value().size()));
        req.body = std::move(breq.body());
        req.remote_address = remote;
        bool head = req.verb == method::head;

        response res;
        if (!parse_target(req.target, req.path, req.query)) {
          res = error_response(400, "BAD_REQUEST", "the request target is not a valid path");
        } else {
          try {
            res = handler(req);
          } catch (const std::exception& e) {
            std::cerr << "error: unhandled failure: " << e.what() << '\n';
            res = internal_error_response();
          }
        }
        if (opt.log_requests) log_line(method_name(req.verb), req.path.empty() ? "-" : req.path, res.status,
                                       std::chrono::steady_clock::now() - started);

        if (res.stream) {
          co_await stream_events(stream, res, breq.version());
          break;
        }
        bool keep = breq.keep_alive() && !stopping;
        auto out = to_beast(res, breq.version(), keep, head);
        stream.expires_after(opt.write_timeout);
        auto [wec, wn] = co_await bhttp::async_write(stream, out, tuple_awaitable);
        st->busy = false;
        if (wec || !keep) break;
      }
    } catch (const std::exception& e) {
      std::cerr << "error: connection failure: " << e.what() << '\n';
    }
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    {
      std::lock_guard g(mu);
      st->stream = nullptr;
      conns.erase(st);
    }
    if (stopping) check_done();
  }

  // ---- server-sent events -----------------------------------------------------------------------
  awaitable<void> stream_events(beast::tcp_stream& stream, response& res, unsigned version) {
    auto src = res.stream;
    auto ex = co_await asio::this_coro::executor;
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
    auto timer = std::make_shared<asio::steady_timer>(ex);
    std::weak_ptr<asio::steady_timer> weak = timer;
    // The wake-up is posted to this connection's strand, so it runs only while this coroutine is suspended: a
    // wake-up can never slip in between taking the queue and starting to wait.
    src->on_ready([ex, weak] {
      asio::post(ex, [weak] {
        if (auto t = weak.lock()) t->cancel();
      });
    });
    std::string out = ": heartbeat\n\n";
    for (;;) {
      out += src->take();
      if (!out.empty()) {
        stream.expires_after(opt.write_timeout);
        auto [wec, wn] = co_await asio::async_write(stream, asio::buffer(out), tuple_awaitable);
        if (wec) break;
        out.clear();
      }
      if (src->ended() || stopping) {
        out = src->take();
        if (!out.empty()) {
          stream.expires_after(opt.write_timeout);
          co_await asio::async_write(stream, asio::buffer(out), tuple_awaitable);
        }
        break;
      }
      timer->expires_after(opt.heartbeat);
      auto [tec] = co_await timer->async_wait(tuple_awaitable);
      if (!tec) out = ": heartbeat\n\n";
    }
    src->detach();
  }
};

server::server(server_options options, request_handler handler)
    : impl_(std::make_unique<impl>(std::move(options), std::move(handler))) {}

server::~server() = default;

std::uint16_t server::listen() {
  auto& i = *impl_;
  tcp::resolver resolver(i.ioc);
  auto results = resolver.resolve(i.opt.host, std::to_string(i.opt.port), tcp::resolver::numeric_service);
  if (results.empty()) throw std::runtime_error("cannot resolve " + i.opt.host);
  tcp::endpoint ep = *results.begin();
  i.acceptor.open(ep.protocol());
  i.acceptor.set_option(asio::socket_base::reuse_address(true));
  i.acceptor.bind(ep);
  i.acceptor.listen(asio::socket_base::max_listen_connections);
  return i.acceptor.local_endpoint().port();
}

void server::run(const std::function<void()>& on_stopping) {
  auto& i = *impl_;
  i.on_stopping = on_stopping;
  i.signals.async_wait([&i](beast::error_code ec, int) {
    if (!ec) asio::post(i.control, [&i] { i.begin_shutdown(); });
  });
  asio::co_spawn(i.ioc, i.accept_loop(), asio::detached);
  std::vector<std::thread> threads;
  for (std::size_t n = 1; n < std::max<std::size_t>(1, i.opt.threads); ++n) threads.emplace_back([&i] { i.ioc.run(); });
  i.ioc.run();
  for (auto& t : threads) t.join();
}

void server::stop() {
  auto& i = *impl_;
  asio::post(i.control, [&i] { i.begin_shutdown(); });
}

}  // namespace tavro::service::http
