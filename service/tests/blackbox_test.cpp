// The real tavro-service binary on a free loopback port, driven over plain sockets.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Runs the built service executable as a child process and talks raw HTTP/1.1 to it over loopback
// TCP. This checks what only a real process shows: keep-alive, size limits, malformed input, event
// streams and their replay, graceful and abrupt shutdown, running out of descriptors, and
// durability. Suite setup seeds one database with the seed command and starts a shared service on
// a copy of it. Tests that need their own flags or a clean shutdown start a private service on
// another copy from fresh_db. The service announces its port on its first stdout line, and service
// parses that line. environ is the inherited environment that spawn filters.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// Handed to the service through its environment at spawn, so every login in these tests uses it.
constexpr const char* password = "blackbox demo pass";

// The process id and a clock reading make the directory unique, so separate runs do not share
// files.
fs::path make_temp_dir() {
  auto d = fs::temp_directory_path() / ("tavro-bb-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(d);
  return d;
}

// argv points into args, which must outlive the call. Inherited variables with the service's
// prefix are dropped so host settings cannot change a run, and only the demo password is added.
// stdout is redirected only when a descriptor is given (seeding passes -1), and stderr is appended
// to the file. posix_spawn does not search PATH, so argv[0] must be a path.
pid_t spawn(const std::vector<std::string>& args, int stdout_fd, const std::string& stderr_path) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TAVRO_", 6) != 0) env_store.emplace_back(*e);
  env_store.push_back(std::string("TAVRO_DEMO_PASSWORD=") + password);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdout_fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

// Polls every 20 ms. It returns the exit code, or 128 plus the signal number if the child was
// killed by a signal; for example, SIGKILL gives 137. If the child outlives the limit, it is
// killed and reaped, and the result is -1.
int wait_exit(pid_t pid, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// Owns one running child process; pid -1 means there is nothing left to kill.
struct service {
  pid_t pid = -1;
  int port = 0;
  fs::path log;

  // `launcher`, when given, runs the service (for example a shell that lowers a limit first).
  service(const fs::path& dir, const std::string& db, std::vector<std::string> extra = {},
          std::vector<std::string> launcher = {}) {
    log = dir / "service.log";
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> args = launcher;
    for (const char* a : {TAVRO_SERVICE_BIN, "serve", "--db"}) args.emplace_back(a);
    for (const std::string& a : {db, std::string("--listen"), std::string("127.0.0.1:0"), std::string("--quiet")})
      args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    // Closing the parent's copy of the write end lets a child that exits be seen as end of file
    // instead of an endless wait.
    pid = spawn(args, fds[1], log.string());
    ::close(fds[1]);
    std::string line;
    auto until = std::chrono::steady_clock::now() + 20s;
    // Reads until the first newline or until 20 s have passed; only the first line matters.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[256];
      auto n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // 17 is the length of the searched prefix, so stoi parses the digits that follow it and stops
    // at the first non-digit.
    auto at = line.find("http://127.0.0.1:");
    if (at == std::string::npos) throw std::runtime_error("the service did not start: " + line);
    port = std::stoi(line.substr(at + 17));
  }
  // Kills without any grace; tests that need a clean exit call terminate_and_wait or set pid to -1
  // first.
  ~service() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // pid is reset so that the destructor does not signal a process that has already been reaped.
  int terminate_and_wait() {
    ::kill(pid, SIGTERM);
    int code = wait_exit(pid, 20s);
    pid = -1;
    return code;
  }
};

// Returns -1 when the connection is refused, which tests use to see a closed listener. The 15 s
// receive timeout stops read_all from hanging on a service that never closes the connection.
int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE; any error ends the
// loop silently.
void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Returns what arrived before the peer closed, an error, or the 15 s receive timeout.
std::string read_all(int fd) {
  std::string out;
  char buf[8192];
  while (true) {
    auto n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

struct reply {
  int status = 0;
  std::string head;
  std::string body;
  [[nodiscard]] json parsed() const { return json::parse(body); }
};

// Status 0 means no complete header block arrived. The three status digits sit at offset 9 of a
// line such as "HTTP/1.1 200", and head excludes the blank line.
reply parse_reply(const std::string& raw) {
  reply r;
  auto end = raw.find("\r\n\r\n");
  if (raw.size() < 12 || end == std::string::npos) return r;
  r.status = std::stoi(raw.substr(9, 3));
  r.head = raw.substr(0, end);
  r.body = raw.substr(end + 4);
  return r;
}

// One request per connection, with Connection: close so that read_all ends when the service hangs
// up. POST always gets a Content-Length, even 0, so an empty body is still framed.
reply request(int port, const std::string& method, const std::string& target, const std::string& token = "",
              const std::string& body = "") {
  int fd = connect_to(port);
  if (fd < 0) return {};
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!token.empty()) req += "Authorization: Bearer " + token + "\r\n";
  if (!body.empty() || method == "POST") req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  send_all(fd, req);
  auto raw = read_all(fd);
  ::close(fd);
  return parse_reply(raw);
}

std::string login_body(const std::string& email, const std::string& pass) {
  return json{{"email", email}, {"password", pass}}.dump();
}

// The statics are shared by every test in the suite: one seeded database, one shared service and
// one owner token.
struct blackbox : ::testing::Test {
  static inline fs::path dir;
  static inline std::string seeded_db;
  static inline service* shared = nullptr;
  static inline std::string owner_token;

  // The shared service allows only 3 failed logins per email, which the rate-limit test depends
  // on.
  static void SetUpTestSuite() {
    dir = make_temp_dir();
    seeded_db = (dir / "seed.db").string();
    auto pid = spawn({TAVRO_SERVICE_BIN, "seed", "--db", seeded_db}, -1, (dir / "seed.log").string());
    ASSERT_EQ(wait_exit(pid, 60s), 0);
    shared = new service(dir, fresh_db("shared"), {"--login-limit-email", "3"});
    auto r = request(shared->port, "POST", "/api/auth/login", "", login_body("owner@demo.test", password));
    ASSERT_EQ(r.status, 200) << r.body;
    owner_token = r.parsed()["token"];
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Each call gives a private copy of the seeded database, replacing any earlier file with the
  // same name.
  static std::string fresh_db(const std::string& name) {
    auto p = dir / (name + ".db");
    fs::copy_file(seeded_db, p, fs::copy_options::overwrite_existing);
    return p.string();
  }
};

TEST_F(blackbox, signs_in_and_reads_branches_only_with_a_token) {
  auto r = request(shared->port, "GET", "/api/branches?include_warehouses=true");
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.parsed()["code"], "UNAUTHORIZED");
  r = request(shared->port, "GET", "/api/branches?include_warehouses=true", owner_token);
  ASSERT_EQ(r.status, 200);
  // With warehouses included, the seed has four entries; the appended x makes the token invalid.
  EXPECT_EQ(r.parsed().size(), 4u);
  EXPECT_NE(r.head.find("application/json"), std::string::npos);
  r = request(shared->port, "GET", "/api/branches", owner_token + "x");
  EXPECT_EQ(r.status, 401);
}

// Two requests are pipelined on one socket and only the second asks to close. Two 200 answers show
// the first request did not end the connection.
TEST_F(blackbox, keeps_a_connection_alive_between_requests) {
  int fd = connect_to(shared->port);
  ASSERT_GE(fd, 0);
  std::string one = "GET /api/timezones HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + owner_token + "\r\n";
  send_all(fd, one + "\r\n" + one + "Connection: close\r\n\r\n");
  auto raw = read_all(fd);
  ::close(fd);
  auto first = raw.find("HTTP/1.1 200");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(raw.find("HTTP/1.1 200", first + 1), std::string::npos) << "expected two answers on one connection";
}

// Three failures for one email reach the shared limit of 3, so even the correct password is then
// refused with 429 and a Retry-After header.
TEST_F(blackbox, rate_limits_repeated_failed_sign_ins) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(request(shared->port, "POST", "/api/auth/login", "", login_body("teller@demo.test", "wrong")).status, 401);
  auto r = request(shared->port, "POST", "/api/auth/login", "", login_body("teller@demo.test", password));
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.parsed()["code"], "RATE_LIMITED");
  EXPECT_NE(r.head.find("Retry-After: "), std::string::npos);
}

TEST_F(blackbox, refuses_a_body_over_the_limit) {
  std::string big(2 * 1024 * 1024, 'a');
  auto r = request(shared->port, "POST", "/api/auth/login", "", big);
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.parsed()["code"], "PAYLOAD_TOO_LARGE");
  std::string huge_header = "GET /api/branches HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(64 * 1024, 'b') + "\r\n\r\n";
  int fd = connect_to(shared->port);
  send_all(fd, huge_header);
  auto raw = read_all(fd);
  ::close(fd);
  EXPECT_EQ(parse_reply(raw).status, 431);
  EXPECT_EQ(request(shared->port, "GET", "/api/timezones", owner_token).status, 200);  // still serving
}

TEST_F(blackbox, malformed_requests_get_client_errors_and_the_service_stays_up) {
  // The fixed seed makes the random paths repeatable, and bytes from 1 to 255 never include NUL.
  std::mt19937 rng(1234);
  std::vector<std::string> raws = {"GARBAGE\r\n\r\n", "GET\r\n\r\n", "GET /api/branches HTTP/9.9\r\n\r\n",
                                   "GET /api/%zz HTTP/1.1\r\nHost: x\r\n\r\n",
                                   "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
                                   "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                                   "GET http://elsewhere/ HTTP/1.1\r\nHost: x\r\n\r\n"};
  for (int i = 0; i < 40; ++i) {
    std::string s = "GET /api/";
    std::uniform_int_distribution<int> byte(1, 255), len(0, 60);
    for (int k = len(rng); k > 0; --k) s.push_back(static_cast<char>(byte(rng)));
    raws.push_back(s + "\r\n\r\n");
  }
  // Shutting down the write side shows the service the end of input. Status 0, a close with no
  // reply, is accepted as well as any 4xx.
  for (const auto& raw : raws) {
    int fd = connect_to(shared->port);
    ASSERT_GE(fd, 0);
    send_all(fd, raw);
    ::shutdown(fd, SHUT_WR);
    auto r = parse_reply(read_all(fd));
    ::close(fd);
    EXPECT_TRUE(r.status == 0 || (r.status >= 400 && r.status < 500)) << r.status;
  }
  EXPECT_EQ(request(shared->port, "GET", "/api/timezones", owner_token).status, 200);
}

TEST_F(blackbox, a_stream_opens_with_its_heartbeat_and_ends_cleanly_at_shutdown) {
  // A private service with a one-second heartbeat, so a second beat arrives within the 10 s wait.
  service own(dir, fresh_db("stream"), {"--heartbeat", "1"});
  auto login = request(own.port, "POST", "/api/auth/login", "", login_body("manager@demo.test", password));
  ASSERT_EQ(login.status, 200);
  auto token = login.parsed()["token"].get<std::string>();
  auto branch = login.parsed()["user"]["branch_id"].get<std::string>();

  int fd = connect_to(own.port);
  send_all(fd, "GET /api/realtime/stream?branch_id=" + branch + "&topics=floor,tills HTTP/1.1\r\nHost: x\r\n"
               "Accept: text/event-stream\r\nAuthorization: Bearer " + token + "\r\n\r\n");
  std::string got;
  char buf[4096];
  auto until = std::chrono::steady_clock::now() + 10s;
  // Read until the opening heartbeat and one repeat have arrived.
  while (std::chrono::steady_clock::now() < until) {
    auto first = got.find(": heartbeat\n\n");
    if (first != std::string::npos && got.find(": heartbeat\n\n", first + 1) != std::string::npos) break;
    auto n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << got;
  EXPECT_NE(got.find("text/event-stream"), std::string::npos);
  auto body_at = got.find("\r\n\r\n");
  ASSERT_NE(body_at, std::string::npos);
  // The body must begin with the heartbeat frame, whose 13 bytes are the colon, the space, the
  // word and two newlines.
  EXPECT_EQ(got.substr(body_at + 4, 13), ": heartbeat\n\n");

  // SIGTERM is sent while the stream is open; the stream must then end within 10 s and the process
  // must exit with 0.
  auto stopped = std::chrono::steady_clock::now();
  ::kill(own.pid, SIGTERM);
  std::string rest = read_all(fd);  // returns at end of stream
  ::close(fd);
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s) << "the stream did not end promptly";
  EXPECT_EQ(wait_exit(own.pid, 20s), 0);
  // pid is reset so the destructor does not kill a process that has already been reaped.
  own.pid = -1;
}

// Reads a stream until `want` occurrences of `needle` have arrived (or the wait runs out).
std::string read_stream_until(int fd, const std::string& needle, int want, std::chrono::seconds wait) {
  std::string got;
  char buf[4096];
  auto until = std::chrono::steady_clock::now() + wait;
  // Counts over the whole buffer each time, so a needle split across two recv calls is still found
  // once both halves arrive.
  auto count = [&] {
    int n = 0;
    for (auto at = got.find(needle); at != std::string::npos; at = got.find(needle, at + 1)) ++n;
    return n;
  };
  while (count() < want && std::chrono::steady_clock::now() < until) {
    auto n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// No Connection: close is sent because the stream stays open. Last-Event-ID is added only for a
// reconnect.
int open_stream(int port, const std::string& token, const std::string& org_id, const std::string& last_event_id = "") {
  int fd = connect_to(port);
  std::string req = "GET /api/realtime/stream HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\nAuthorization: Bearer " +
                    token + "\r\nX-Org-Id: " + org_id + "\r\n";
  if (!last_event_id.empty()) req += "Last-Event-ID: " + last_event_id + "\r\n";
  send_all(fd, req + "\r\n");
  return fd;
}

// Like request, but serialises the JSON body itself and always sends the token.
reply send_json(int port, const std::string& method, const std::string& target, const std::string& token,
                const json& body) {
  int fd = connect_to(port);
  auto text = body.dump();
  send_all(fd, method + " " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " + token +
                   "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" +
                   text);
  auto raw = read_all(fd);
  ::close(fd);
  return parse_reply(raw);
}

TEST_F(blackbox, branch_writes_reach_open_streams_and_a_reconnect_replays_what_was_missed) {
  service own(dir, fresh_db("branch-events"), {"--heartbeat", "1"});
  auto login = request(own.port, "POST", "/api/auth/login", "", login_body("owner@demo.test", password));
  ASSERT_EQ(login.status, 200);
  auto token = login.parsed()["token"].get<std::string>();
  auto org = login.parsed()["user"]["org_id"].get<std::string>();

  int fd = open_stream(own.port, token, org);
  ASSERT_GE(fd, 0);
  read_stream_until(fd, ": heartbeat", 1, 10s);  // the stream is open before the write
  auto made = send_json(own.port, "POST", "/api/branches", token,
                        {{"org_id", org}, {"kind", "branch"}, {"name", "Dokki"}, {"timezone", "Africa/Cairo"}});
  ASSERT_EQ(made.status, 201) << made.body;
  auto id = made.parsed()["id"].get<std::string>();
  auto got = read_stream_until(fd, "event: branch.settings_changed", 1, 10s);
  ::close(fd);
  auto frame = got.find("event: branch.settings_changed");
  ASSERT_NE(frame, std::string::npos) << got;
  EXPECT_NE(got.find(id, frame), std::string::npos);
  // The id line is the nearest one before this frame's event line; its value is what a client
  // would send back as Last-Event-ID.
  auto id_at = got.rfind("id: ", frame);
  ASSERT_NE(id_at, std::string::npos);
  auto seen = got.substr(id_at + 4, got.find('\n', id_at) - id_at - 4);

  // Two writes while nobody listens, then a reconnect from the last event seen.
  ASSERT_EQ(send_json(own.port, "PATCH", "/api/branches/" + id, token, {{"name", "Dokki Square"}}).status, 200);
  ASSERT_EQ(request(own.port, "DELETE", "/api/branches/" + id, token).status, 204);
  // On reconnect from the created event, exactly the update and the delete must replay, and the
  // created event must not appear again.
  fd = open_stream(own.port, token, org, seen);
  got = read_stream_until(fd, "event: branch.settings_changed", 2, 10s);
  ::close(fd);
  EXPECT_NE(got.find("\"change\":\"updated\""), std::string::npos) << got;
  EXPECT_NE(got.find("\"change\":\"deleted\""), std::string::npos) << got;
  EXPECT_EQ(got.find("\"change\":\"created\""), std::string::npos) << "replayed an event the client had seen";
}

TEST_F(blackbox, sigterm_lets_a_request_in_flight_finish) {
  service own(dir, fresh_db("inflight"));
  int fd = connect_to(own.port);
  ASSERT_GE(fd, 0);
  auto body = login_body("owner@demo.test", password);
  // Only half the body is sent, so the service has the headers and waits for the rest.
  auto half = body.size() / 2;
  send_all(fd, "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, half));
  // Time for the service to read the headers: from then on the request is in flight.
  std::this_thread::sleep_for(1s);
  ::kill(own.pid, SIGTERM);
  std::this_thread::sleep_for(500ms);
  // Shortly after SIGTERM the listener refuses new connections, while the half-sent request is
  // still served in full.
  EXPECT_EQ(connect_to(own.port), -1) << "new connections are no longer accepted";
  send_all(fd, body.substr(half));
  auto r = parse_reply(read_all(fd));
  ::close(fd);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.parsed().contains("token"));
  EXPECT_EQ(wait_exit(own.pid, 20s), 0);
  own.pid = -1;
}

TEST_F(blackbox, the_database_and_secret_are_created_on_first_start) {
  auto db = (dir / "brand-new.db").string();
  service own(dir, db);
  EXPECT_EQ(request(own.port, "GET", "/api/branches").status, 401);
  // Starting on a missing file creates the database and a secret beside it, readable and writable
  // by the owner only.
  EXPECT_TRUE(fs::exists(db + ".secret"));
  EXPECT_EQ(fs::status(db + ".secret").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(own.terminate_and_wait(), 0);
}

std::string sign_in(int port) {
  auto r = request(port, "POST", "/api/auth/login", "", login_body("owner@demo.test", password));
  return r.status == 200 ? r.parsed()["token"].get<std::string>() : std::string();
}

TEST_F(blackbox, idle_connections_past_the_descriptor_limit_do_not_lock_out_a_signed_in_client) {
  // The shell lowers both descriptor limits to 128 before it becomes the service.
  service own(dir, fresh_db("crowded"), {}, {"/bin/sh", "-c", "ulimit -n 128 && exec \"$0\" \"$@\""});
  auto token = sign_in(own.port);
  ASSERT_FALSE(token.empty());
  std::vector<int> idle;
  // connect may fail once the service stops accepting; only successful descriptors are kept so
  // they can be closed later.
  for (int i = 0; i < 300; ++i)
    if (int fd = connect_to(own.port); fd >= 0) idle.push_back(fd);
  // Were every idle connection kept, the service would run out of descriptors and never accept this one.
  auto r = request(own.port, "GET", "/api/auth/me", token);
  EXPECT_EQ(r.status, 200) << r.head;
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(own.terminate_and_wait(), 0);
}

TEST_F(blackbox, every_acknowledged_write_survives_a_kill_9) {
  auto db = fresh_db("crash");
  std::mutex mu;
  std::vector<std::string> acknowledged;
  {
    service own(dir, db);
    auto token = sign_in(own.port);
    ASSERT_FALSE(token.empty());
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    // Four client threads create branches until stopped, recording only ids that were answered
    // with 201; mu guards the shared list.
    for (int c = 0; c < 4; ++c)
      clients.emplace_back([&, c] {
        for (int i = 0; !stop; ++i) {
          json body = {{"name", "Burst " + std::to_string(c) + "-" + std::to_string(i)}, {"timezone", "Africa/Cairo"}};
          auto r = request(own.port, "POST", "/api/branches", token, body.dump());
          if (r.status == 201) {
            std::lock_guard g(mu);
            acknowledged.push_back(r.parsed()["id"].get<std::string>());
          } else if (r.status == 0) {
            break;  // the service is gone
          }
        }
      });
    // Waits for at least 40 acknowledged writes or 20 s, then kills the service in the middle of
    // the burst.
    auto until = std::chrono::steady_clock::now() + 20s;
    for (;;) {
      {
        std::lock_guard g(mu);
        if (acknowledged.size() >= 40) break;
      }
      if (std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(10ms);
    }
    ::kill(own.pid, SIGKILL);  // in the middle of the burst
    ::waitpid(own.pid, nullptr, 0);
    own.pid = -1;
    // Stop is set only after the kill, so clients in the middle of a request get status 0 and
    // leave their loop.
    stop = true;
    for (auto& t : clients) t.join();
  }
  ASSERT_GE(acknowledged.size(), 40u);

  {
    // A restart on the same file must return every acknowledged branch.
    service again(dir, db);
    auto token = sign_in(again.port);
    ASSERT_FALSE(token.empty());
    for (const auto& id : acknowledged) EXPECT_EQ(request(again.port, "GET", "/api/branches/" + id, token).status, 200) << id;
    EXPECT_EQ(again.terminate_and_wait(), 0);
  }

  // Opens the file read-only, after the restarted service has exited, to run SQLite's integrity
  // check.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(handle);
}

}  // namespace
