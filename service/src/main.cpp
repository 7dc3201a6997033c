// tavro-service: the dashboard's HTTP JSON API over SQLite, with demo data and the live-update stream.

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "authz/authorizer.hpp"
#include "db/sqlite.hpp"
#include "http/server.hpp"
#include "orgs/store.hpp"
#include "realtime/event_bus.hpp"
#include "seed/seed.hpp"
#include "util/ids.hpp"

namespace svc = tavro::service;

namespace {

// Printed to standard output for help and to standard error after a command-line error; each serve
// option can come from the environment variable shown or from the flag, and the flag wins.
constexpr const char* usage = R"(usage:
  tavro-service serve --db FILE [--listen HOST:PORT] [--web DIR] [options]
  tavro-service seed  --db FILE
  tavro-service --help

serve options (each also read from the environment variable shown; a flag wins):
  --db FILE                 SQLite database file, created and migrated if needed   TAVRO_DB
  --listen HOST:PORT        address to listen on (port 0: any free port)           TAVRO_LISTEN   [127.0.0.1:8787]
  --web DIR                 serve the browser build from DIR at /                   TAVRO_WEB_DIR
  --desktop-origin ORIGIN   the desktop host's page origin, allowed for CORS        TAVRO_DESKTOP_ORIGIN [tavro://localhost]
  --allow-origin ORIGIN     a further browser origin allowed to call the API        TAVRO_ALLOWED_ORIGINS (comma-separated)
  --token-secret-file FILE  signing secret file, created 0600 when missing          TAVRO_TOKEN_SECRET_FILE [<db>.secret]
                            (or give the secret itself, 32 bytes or more, in TAVRO_TOKEN_SECRET)
                            the key of the till PIN tags is <db>.pin-secret (created 0600 when missing)
  --threads N               worker threads                                          TAVRO_THREADS [4]
  --max-body BYTES          largest request body accepted                           [1048576]
  --heartbeat SECONDS       comment line interval on event streams                  [15]
  --shutdown-grace SECONDS  time requests in flight get to finish at SIGTERM        [10]
  --max-connections N       connections open at once (the oldest idle one is closed [10000]
                            to make room; with none idle a new one gets 503)
  --max-connections-per-peer N  the same, from one address                          [256]
  --login-limit-email N     failed sign-ins per e-mail per window before 429         [5]
  --login-limit-address N   failed sign-ins per address per window before 429        [20]
  --login-window SECONDS    window of the sign-in limits                            [900]
  --warehouse-limit N       warehouses one organisation may have                   TAVRO_WAREHOUSE_LIMIT [3]
  --no-signup               close the open sign-up routes (only existing accounts)   TAVRO_NO_SIGNUP=1
                            without a mail relay, sign-up codes are written to <db>.outbox (0600)
  --quiet                   do not log each request

seed:
  Creates the demo business and its four accounts (admin@, owner@, manager@, teller@demo.test). The password is
  TAVRO_DEMO_PASSWORD when set; otherwise a random one is printed once.
)";

// Thrown for a mistake in the command line only; main catches it apart from other exceptions, so
// these errors are followed by the usage text and exit with 2, while any other failure prints just
// its message and exits with 1.
struct cli_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A variable that is set but empty counts as unset, so `TAVRO_DB=` leaves the default in place
// instead of clearing it.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// The whole text must be the number: from_chars stops at the first non-digit, so "8080x" fails the
// end check, " 80" and "+80" fail to parse, "-1" parses but fails a minimum of 0, and a value too
// large for long long fails with result_out_of_range.
long long parse_number(const std::string& text, const char* what, long long min, long long max) {
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
    throw cli_error(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  return v;
}

// Splits at the last colon so bracketed IPv6 hosts work: "[::1]:8787" gives host "::1" and port
// 8787. ":8787" is refused because its colon is at 0, "host:" fails in parse_number on the empty
// port, and port 0 is accepted.
void parse_listen(const std::string& text, svc::settings& s) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw cli_error("--listen must look like HOST:PORT");
  auto host = text.substr(0, colon);
  // The brackets are stripped only around a non-empty host, so "[]" is kept as typed.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  s.listen_host = host;
  s.listen_port = static_cast<std::uint16_t>(parse_number(text.substr(colon + 1), "the port", 0, 65535));
}

// Trims spaces only, not tabs, and drops items that are empty after trimming: "a, ,b," gives ["a",
// "b"]. The `<=` bound lets the loop read the item after the last comma; an empty text yields one
// empty item, which is dropped, so the result is an empty list.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= text.size()) {
    auto j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    auto item = text.substr(i, j - i);
    auto a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(item.substr(a, b - a + 1));
    i = j + 1;
  }
  return out;
}

// Environment values are applied first and the flags after them, in order, so a repeated flag
// keeps its last value. The exception is --allow-origin, which appends to the list
// TAVRO_ALLOWED_ORIGINS already filled, so both sources combine.
svc::settings read_settings(const std::vector<std::string>& args) {
  svc::settings s;
  if (auto v = env("TAVRO_DB")) s.db_path = *v;
  if (auto v = env("TAVRO_LISTEN")) parse_listen(*v, s);
  if (auto v = env("TAVRO_WEB_DIR")) s.web_dir = *v;
  if (auto v = env("TAVRO_DESKTOP_ORIGIN")) s.desktop_origin = *v;
  if (auto v = env("TAVRO_ALLOWED_ORIGINS")) s.allowed_origins = split_commas(*v);
  if (auto v = env("TAVRO_TOKEN_SECRET")) s.token_secret = *v;
  if (auto v = env("TAVRO_TOKEN_SECRET_FILE")) s.token_secret_file = *v;
  // Only the exact value "1" closes sign-up; any other non-empty value, such as "true", leaves it
  // open.
  if (auto v = env("TAVRO_NO_SIGNUP")) s.signup_open = *v != "1";
  if (auto v = env("TAVRO_THREADS")) s.threads = static_cast<std::size_t>(parse_number(*v, "TAVRO_THREADS", 1, 64));
  if (auto v = env("TAVRO_WAREHOUSE_LIMIT")) s.warehouse_limit = parse_number(*v, "TAVRO_WAREHOUSE_LIMIT", 0, 10000);

  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& a = args[i];
    // Takes the next argument as the value and advances i past it, so the loop's own ++i lands on
    // the next flag. If the flag is the last argument, it throws instead.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw cli_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--db") s.db_path = value();
    else if (a == "--listen") parse_listen(value(), s);
    else if (a == "--web") s.web_dir = value();
    else if (a == "--desktop-origin") s.desktop_origin = value();
    else if (a == "--allow-origin") s.allowed_origins.push_back(value());
    else if (a == "--token-secret-file") s.token_secret_file = value();
    else if (a == "--threads") s.threads = static_cast<std::size_t>(parse_number(value(), "--threads", 1, 64));
    else if (a == "--max-body") s.max_body_bytes = static_cast<std::size_t>(parse_number(value(), "--max-body", 1024, 1LL << 30));
    else if (a == "--heartbeat") s.heartbeat = std::chrono::seconds(parse_number(value(), "--heartbeat", 1, 3600));
    else if (a == "--shutdown-grace") s.shutdown_grace = std::chrono::seconds(parse_number(value(), "--shutdown-grace", 0, 600));
    else if (a == "--max-connections") s.max_connections = static_cast<std::size_t>(parse_number(value(), "--max-connections", 1, 1000000));
    else if (a == "--max-connections-per-peer") s.max_connections_per_peer = static_cast<std::size_t>(parse_number(value(), "--max-connections-per-peer", 1, 1000000));
    else if (a == "--login-limit-email") s.login_limit_email = static_cast<int>(parse_number(value(), "--login-limit-email", 1, 1000000));
    else if (a == "--login-limit-address") s.login_limit_address = static_cast<int>(parse_number(value(), "--login-limit-address", 1, 1000000));
    else if (a == "--login-window") s.login_window = std::chrono::seconds(parse_number(value(), "--login-window", 1, 86400));
    else if (a == "--warehouse-limit") s.warehouse_limit = parse_number(value(), "--warehouse-limit", 0, 10000);
    else if (a == "--quiet") s.log_requests = false;
    else if (a == "--no-signup") s.signup_open = false;
    else throw cli_error("unknown option " + a);
  }
  // Checked only after both sources have been read, so the path may come from TAVRO_DB or from
  // --db.
  if (s.db_path.empty()) throw cli_error("--db FILE is required");
  if (!s.web_dir.empty() && !std::filesystem::is_directory(s.web_dir))
    throw cli_error("--web " + s.web_dir + " is not a directory");
  return s;
}

int serve(const svc::settings& s) {
  // The pool gets two connections more than there are worker threads. Migrations run on one
  // connection inside the inner block, which hands it back before the stores start using the pool.
  svc::db::pool pool(s.db_path, s.threads + 2);
  {
    auto c = pool.acquire();
    int ran = svc::db::migrate(*c);
    if (ran > 0) std::cerr << "database: applied " << ran << " migration(s)\n";
  }
  auto secret = tavro::service::auth::load_or_create_secret(s.token_secret, s.secret_file());
  tavro::service::auth::token_signer tokens(secret, s.token_lifetime);
  // Overwrites the local copy with zero bytes of the same length. This must come after the signer
  // has been built from it, or the signer would be given zeros.
  secret.assign(secret.size(), '\0');
  auto data = svc::make_sqlite_stores(pool);
  auto authorizer = svc::authz::make_stored_authorizer(data);
  tavro::service::auth::login_limiter limiter({s.login_limit_email, s.login_limit_address, s.login_window});
  auto bus = svc::realtime::event_bus::create(s.event_ring);
  svc::services services{s, data, *authorizer, tokens, limiter, *bus};
  // The inline value passed is empty, so the till PIN key comes from the pin-secret file named in
  // the usage text, separate from the token secret.
  services.pin_key = tavro::service::auth::load_or_create_secret("", s.pin_secret_file());
  svc::app application(services);

  // Every listed server option is copied from the settings; uncapped_peers keeps its default.
  tavro::service::http::server_options o;
  o.host = s.listen_host;
  o.port = s.listen_port;
  o.threads = s.threads;
  o.max_header_bytes = s.max_header_bytes;
  o.max_body_bytes = s.max_body_bytes;
  o.read_timeout = s.read_timeout;
  o.idle_timeout = s.idle_timeout;
  o.heartbeat = s.heartbeat;
  o.shutdown_grace = s.shutdown_grace;
  o.log_requests = s.log_requests;
  o.max_connections = s.max_connections;
  o.max_connections_per_peer = s.max_connections_per_peer;
  // o.uncapped_peers: the addresses of trusted reverse proxies, once the service takes such a setting.
  tavro::service::http::server server(o, [&](const tavro::service::http::request& r) { return application.handle(r); });
  // The port actually bound is returned, so when port 0 was asked for, the printed address shows
  // the one the system picked.
  auto port = server.listen();
  // A host containing a colon is an IPv6 address, and it is put back in brackets so the printed
  // URL is usable, which undoes the stripping in parse_listen.
  auto shown_host = s.listen_host.find(':') != std::string::npos ? "[" + s.listen_host + "]" : s.listen_host;
  std::cout << "tavro-service listening on http://" << shown_host << ':' << port << " (API under /api)" << std::endl;
  if (s.signup_open) std::cout << "sign-up codes are written to " << s.outbox_file() << std::endl;
  // Blocks until the server stops; the callback closes the event-bus streams. The pool is
  // checkpointed only after run returns, when no request is using it any more.
  server.run([&] { bus->close_all(); });
  pool.checkpoint();
  std::cerr << "stopped\n";
  return 0;
}

// Without TAVRO_DEMO_PASSWORD, the password is 12 random bytes in base64url, which makes 16
// characters with no padding; it is printed only in that case.
int seed(const svc::settings& s) {
  namespace fs = std::filesystem;
  std::string password;
  bool generated = false;
  if (auto v = env("TAVRO_DEMO_PASSWORD")) {
    password = *v;
  } else {
    password = tavro::service::util::base64url_encode(tavro::service::util::random_bytes(12));
    generated = true;
  }
  bool fresh = !fs::exists(s.db_path);
  std::vector<std::pair<std::string, std::string>> pins;
  // A fresh database is built under a temporary name and renamed at the end, so a failed seed leaves nothing behind.
  std::string target = fresh ? s.db_path + ".seeding" : s.db_path;
  if (fresh) {
    // Clears what an earlier failed seed may have left under the temporary name, including
    // SQLite's -wal and -shm side files.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(target + suffix);
  }
  {
    // The pool lives in its own block, so its connections are closed before the file is renamed
    // below.
    svc::db::pool pool(target, 2);
    {
      auto c = pool.acquire();
      svc::db::migrate(*c);
    }
    auto data = svc::make_sqlite_stores(pool);
    // Only an existing file is checked. If it already holds any organisation, nothing is written
    // and the command still exits with 0; a fresh temporary file never takes this path, so none is
    // left behind.
    if (!fresh && data.orgs->list({}).total > 0) {
      std::cout << s.db_path << " already holds data; nothing was seeded." << std::endl;
      return 0;
    }
    // Uses the same pin-secret file as serve, so the PIN tags written here are made with the key
    // the server will later load.
    pins = svc::seed::seed_demo(data, password, tavro::service::auth::load_or_create_secret("", s.pin_secret_file())).pins;
    pool.checkpoint();
  }
  if (fresh) {
    // The rename happens only after everything has been seeded and the pool closed, so the real
    // path never shows a half-seeded database; any side files still under the temporary name are
    // removed afterwards.
    fs::rename(target, s.db_path);
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(target + suffix);
  }
  std::cout << "Seeded the demo business into " << s.db_path << ".\n"
            << "Sign in as admin@demo.test, owner@demo.test, manager@demo.test or teller@demo.test.\n";
  if (generated) std::cout << "Demo password (shown once): " << password << '\n';
  else std::cout << "Demo password: the value of TAVRO_DEMO_PASSWORD.\n";
  if (!pins.empty()) {
    std::cout << "Till PINs:";
    for (const auto& [who, pin] : pins) std::cout << ' ' << who << ' ' << pin << ';';
    std::cout << '\n';
  }
  std::cout.flush();
  return 0;
}

}  // namespace

// With no arguments, the usage is printed and the exit code is 2; an explicit help request exits
// with 0. A --help or -h anywhere after the command is honoured before the flags are parsed, so it
// wins even beside a bad flag.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << usage;
    return args.empty() ? 2 : 0;
  }
  try {
    auto command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest)
      if (a == "--help" || a == "-h") {
        std::cout << usage;
        return 0;
      }
    if (command == "serve") return serve(read_settings(rest));
    if (command == "seed") return seed(read_settings(rest));
    std::cerr << "tavro-service: unknown command " << command << "\n\n" << usage;
    return 2;
  } catch (const cli_error& e) {
    std::cerr << "tavro-service: " << e.what() << "\n\n" << usage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tavro-service: " << e.what() << '\n';
    return 1;
  }
}
