// The HTTP bridge: its scope check, and real requests against a local HTTPS server.
#include "tavro/host/bridge.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

namespace tavro::host {
namespace {

using namespace std::chrono_literals;

// ---- scope ---------------------------------------------------------------------------------------

TEST(bridge_scope, allows_https_under_the_service_origin_only) {
    // Each case pairs a candidate URL with whether allows must accept it. The URL is streamed into
    // a failure, so a regression names the exact input that broke.
    const bridge_scope scope("https://api.tavro.example");
    // The accepted cases show three things: scheme and host compare without regard to case, an
    // explicit :443 equals the bare https origin, and any path or query is fine. The refused cases
    // cover other schemes and ports, hosts that only begin with the origin's text, userinfo before
    // an @, the origin appearing only after a #, relative or schemeless URLs, the empty string,
    // and URLs carrying a space or CR LF.
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://api.tavro.example/api/orders?status=open", true},
        {"https://api.tavro.example", true},
        {"https://API.Tavro.Example:443/deep/path/", true},
        {"HTTPS://api.tavro.example/x", true},
        {"http://api.tavro.example/api/orders", false},      // plain HTTP
        {"https://api.tavro.example:8443/api", false},       // other port
        {"https://other.example/api", false},                // other origin
        {"https://api.tavro.example.evil.example/", false},  // suffix trick
        {"https://api.tavro.example@evil.example/", false},  // userinfo trick
        {"https://evil.example/#https://api.tavro.example", false},
        {"wss://api.tavro.example/live", false},
        {"ftp://api.tavro.example/", false},
        {"/api/orders", false},
        {"api.tavro.example/api", false},
        {"", false},
        {"javascript:alert(1)", false},
        {"https://api.tavro.example/a b", false},
        {"https://api.tavro.example/\r\nX-Injected: 1", false},
    };
    // EXPECT_EQ does not stop the loop, so every case is checked even after one fails.
    for (const auto& [url, allowed] : cases) EXPECT_EQ(scope.allows(url), allowed) << url;
}

TEST(bridge_scope, keeps_an_explicit_port_and_refuses_a_plain_http_origin) {
    // With a non-default port in the origin, the port becomes part of the match. The same host
    // without :8787 (which means port 443) is refused, and so is the same host over http.
    const bridge_scope scope("https://127.0.0.1:8787");
    EXPECT_TRUE(scope.allows("https://127.0.0.1:8787/api/health"));
    EXPECT_FALSE(scope.allows("https://127.0.0.1/api/health"));
    EXPECT_FALSE(scope.allows("http://127.0.0.1:8787/api/health"));
    // The constructor throws std::invalid_argument for a plain http origin and for text that is
    // not a URL, so no scope can be built around either.
    EXPECT_THROW(bridge_scope("http://127.0.0.1:8787"), std::invalid_argument);
    EXPECT_THROW(bridge_scope("not a url"), std::invalid_argument);
}

TEST(http_bridge, open_refuses_urls_outside_the_scope_before_sending_anything) {
    // Nothing listens on loopback port 1. Every refusal below is answered by open itself as a
    // bridge_error, without send ever being called.
    http_bridge bridge({.origin = "https://127.0.0.1:1"});
    for (const char* url : {"http://127.0.0.1:1/api", "https://127.0.0.2:1/api", "https://example.com/"}) {
        const auto opened = bridge.open({.url = url});
        ASSERT_TRUE(std::holds_alternative<bridge_error>(opened)) << url;
        // The refusal text must contain "not allowed", which tells a scope refusal apart from
        // other errors.
        EXPECT_NE(std::get<bridge_error>(opened).message.find("not allowed"), std::string::npos);
    }
    // A header value that carries CR LF and a second header line is refused at open, even though
    // the URL is in scope.
    const auto injected =
        bridge.open({.url = "https://127.0.0.1:1/api", .headers = {{"X-A", "1\r\nX-B: 2"}}});
    EXPECT_TRUE(std::holds_alternative<bridge_error>(injected));
    // CONNECT is refused as well, again with an in-scope URL.
    const auto odd_method = bridge.open({.method = "CONNECT", .url = "https://127.0.0.1:1/api"});
    EXPECT_TRUE(std::holds_alternative<bridge_error>(odd_method));
}

// ---- against a local HTTPS server ------------------------------------------------------------------

class https_service : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps test runs that happen at the same time from
        // sharing certificate files.
        dir_ = std::filesystem::temp_directory_path() / ("tavro-bridge-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        const auto cert = (dir_ / "cert.pem").string();
        const auto key = (dir_ / "key.pem").string();
        // The subjectAltName IP entry lets verification match the certificate for a URL that names
        // the host by its address, not by a DNS name.
        const std::string cmd =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + cert + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl could not make a test certificate";
        // A self-signed certificate is its own issuer, so the same file is handed to the bridge as
        // the CA file it trusts.
        ca_file_ = cert;

        // to_child carries the parent's writes to the server's stdin. from_child carries the
        // server's stdout back to the parent, which reads the port from it.
        int to_child[2];
        int from_child[2];
        ASSERT_EQ(pipe(to_child), 0);
        ASSERT_EQ(pipe(from_child), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        // In the child: connect the pipe ends to stdin and stdout, close the ends only the parent
        // uses, then replace the process with the server.
        if (server_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            // The child must drop its copy of the stdin pipe's write end. Otherwise closing
            // server_stdin_ in TearDownTestSuite would never give the server end of input.
            close(to_child[1]);
            close(from_child[0]);
            execl("/usr/bin/python3", "python3", TAVRO_HTTPS_SERVER, cert.c_str(), key.c_str(), nullptr);
            // If execl fails, _exit ends the forked copy of the test program with status 127 and
            // skips its atexit handlers and static destructors.
            _exit(127);
        }
        // Closing the parent's copy of the stdout write end lets fscanf below see end of file if
        // the server exits without printing a port, rather than wait forever.
        close(to_child[0]);
        close(from_child[1]);
        server_stdin_ = to_child[1];
        FILE* out = fdopen(from_child[0], "r");
        int port = 0;
        // The server's first output must be its listening port as a decimal number. Anything else
        // fails setup.
        ASSERT_EQ(std::fscanf(out, "%d", &port), 1) << "the test server did not start";
        // fclose also closes from_child[0], so any later output from the server goes to a pipe
        // with no reader.
        fclose(out);
        origin_ = "https://127.0.0.1:" + std::to_string(port);
    }

    // Gives the server up to 50 polls of 100 ms, about five seconds, to exit after its stdin
    // closes. After that it sends SIGTERM and reaps the server with a blocking waitpid.
    static void TearDownTestSuite() {
        if (server_stdin_ >= 0) close(server_stdin_);  // the server stops when its stdin closes
        if (server_ > 0) {
            int status = 0;
            for (int i = 0; i < 50 && waitpid(server_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(100ms);
            // Only a result of 0, meaning the child is still running, leads to the kill. A child
            // already reaped in the loop now makes waitpid return -1, so it is left alone.
            if (waitpid(server_, &status, WNOHANG) == 0) {
                kill(server_, SIGTERM);
                waitpid(server_, &status, 0);
            }
        }
        // Removes the certificate and key together with their folder.
        std::filesystem::remove_all(dir_);
    }

    // These options trust the test certificate through ca_file. A bridge built without ca_file
    // relies on the system trust store alone.
    static bridge_options options() { return {.origin = origin_, .ca_file = ca_file_}; }

    // Turns the callback-based send into a blocking call. The callback fulfils a promise, and the
    // test waits up to 20 seconds for it.
    static bridge_result<bridge_response_head> send(http_bridge& bridge, http_bridge::request_id id) {
        std::promise<bridge_result<bridge_response_head>> p;
        auto f = p.get_future();
        bridge.send(id, [&p](bridge_result<bridge_response_head> r) { p.set_value(std::move(r)); });
        EXPECT_EQ(f.wait_for(20s), std::future_status::ready);
        return f.get();
    }

    // The same pattern for a single read_body call, which is answered by one chunk or one error.
    static bridge_result<bridge_chunk> read(http_bridge& bridge, http_bridge::request_id id) {
        std::promise<bridge_result<bridge_chunk>> p;
        auto f = p.get_future();
        bridge.read_body(id, [&p](bridge_result<bridge_chunk> r) { p.set_value(std::move(r)); });
        EXPECT_EQ(f.wait_for(20s), std::future_status::ready);
        return f.get();
    }

    // Reads chunks until one has done set, joining their data. An error records a failure and
    // returns whatever arrived before it.
    static std::string read_all(http_bridge& bridge, http_bridge::request_id id) {
        std::string body;
        for (;;) {
            auto r = read(bridge, id);
            if (auto* e = std::get_if<bridge_error>(&r)) {
                ADD_FAILURE() << e->message;
                return body;
            }
            auto& c = std::get<bridge_chunk>(r);
            // The chunk with done set ends the loop, and its data is not added.
            if (c.done) return body;
            body += c.data;
        }
    }

    // Unwraps open's result. On a bridge_error it records a failure and returns id 0 instead of
    // aborting the test.
    static http_bridge::request_id open(http_bridge& bridge, bridge_request req) {
        auto opened = bridge.open(std::move(req));
        if (auto* e = std::get_if<bridge_error>(&opened)) {
            ADD_FAILURE() << e->message;
            return 0;
        }
        return std::get<http_bridge::request_id>(opened);
    }

    // Returns the value of the first header whose name equals name exactly, case included, or an
    // empty string when none does.
    static std::string header(const bridge_response_head& h, std::string_view name) {
        for (const auto& [n, v] : h.headers) {
            if (n == name) return v;
        }
        return {};
    }

    // These are static so that the static suite hooks and every test share one server. server_ and
    // server_stdin_ start at -1 so that teardown skips anything setup never made.
    static inline std::filesystem::path dir_;
    static inline std::string ca_file_;
    static inline std::string origin_;
    static inline pid_t server_ = -1;
    static inline int server_stdin_ = -1;
};

TEST_F(https_service, a_request_under_the_origin_gets_status_headers_and_body) {
    http_bridge bridge(options());
    const auto id = open(bridge, {.url = origin_ + "/api/hello"});
    const auto head = send(bridge, id);
    // The streamed message is only evaluated when the assertion fails, so get on bridge_error is
    // reached only when head holds one.
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(head)) << std::get<bridge_error>(head).message;
    const auto& h = std::get<bridge_response_head>(head);
    EXPECT_EQ(h.status, 200);
    EXPECT_EQ(header(h, "x-test"), "1");
    EXPECT_EQ(read_all(bridge, id), "hello from the service");
    // Once the body is read to its end the request is gone.
    EXPECT_FALSE(bridge.cancel_request(id));
}

TEST_F(https_service, a_post_carries_its_body_and_headers) {
    http_bridge bridge(options());
    // The length argument keeps the embedded NUL: 7 bytes of JSON, the NUL and 6 bytes of text
    // make 14. The plain C-string constructor would stop at the NUL after 7.
    const std::string payload("{\"a\":1}\0binary", 14);
    const auto id = open(bridge, {.method = "POST",
                                  .url = origin_ + "/api/echo",
                                  .headers = {{"Content-Type", "application/json"}},
                                  .body = payload});
    const auto head = send(bridge, id);
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(head));
    // The echoed body is compared byte for byte, which shows that the NUL and every byte after it
    // were sent.
    EXPECT_EQ(std::get<bridge_response_head>(head).status, 201);
    EXPECT_EQ(header(std::get<bridge_response_head>(head), "content-type"), "application/json");
    EXPECT_EQ(read_all(bridge, id), payload);
}

TEST_F(https_service, the_bridge_keeps_its_own_cookie_jar) {
    http_bridge bridge(options());
    // The response to login stores a cookie in this bridge's jar. Its body is drained, which
    // finishes the login request.
    const auto login = open(bridge, {.url = origin_ + "/api/login"});
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(send(bridge, login)));
    (void)read_all(bridge, login);
    const auto who = open(bridge, {.url = origin_ + "/api/whoami"});
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(send(bridge, who)));
    // whoami's body shows the cookie it received, so a match proves the login cookie was sent
    // back.
    EXPECT_EQ(read_all(bridge, who), "sid=s3cret");

    // Another bridge has another jar.
    http_bridge fresh(options());
    // A second bridge on the same origin has no cookie to send, so whoami answers with an empty
    // body.
    const auto other = open(fresh, {.url = origin_ + "/api/whoami"});
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(send(fresh, other)));
    EXPECT_EQ(read_all(fresh, other), "");
}

TEST_F(https_service, a_redirect_is_answered_not_followed) {
    http_bridge bridge(options());
    const auto id = open(bridge, {.url = origin_ + "/api/redirect"});
    const auto head = send(bridge, id);
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(head));
    // The 302 and its Location reach the caller unchanged. The bridge does not go on to contact
    // the target host.
    EXPECT_EQ(std::get<bridge_response_head>(head).status, 302);
    EXPECT_EQ(header(std::get<bridge_response_head>(head), "location"), "https://elsewhere.example/");
}

TEST_F(https_service, an_untrusted_certificate_fails_the_request) {
    http_bridge bridge({.origin = origin_});  // system trust store only: the test certificate is unknown
    const auto id = open(bridge, {.url = origin_ + "/api/hello"});
    // A failed certificate check surfaces at send, not at open, as a bridge_error whose text
    // contains "request failed".
    const auto head = send(bridge, id);
    ASSERT_TRUE(std::holds_alternative<bridge_error>(head));
    EXPECT_NE(std::get<bridge_error>(head).message.find("request failed"), std::string::npos);
}

TEST_F(https_service, a_large_body_arrives_whole_through_the_bounded_buffer) {
    // The buffer limit is 64 KiB and the body is 3 MiB (3 * 1024 * 1024 = 3145728 bytes, 48 times
    // the limit). The transfer therefore has to pause and resume as reads drain the buffer.
    http_bridge bridge({.origin = origin_, .ca_file = ca_file_, .max_buffered = 64 * 1024});
    const auto id = open(bridge, {.url = origin_ + "/api/big"});
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(send(bridge, id)));
    std::this_thread::sleep_for(200ms);  // let the transfer run into the buffer limit
    const auto body = read_all(bridge, id);
    ASSERT_EQ(body.size(), 3u * 1024u * 1024u);
    // Samples every 4099th byte against i % 251. For example, the byte at 4099 must be 83 and the
    // byte at 8198 must be 166.
    for (std::size_t i = 0; i < body.size(); i += 4099)
        ASSERT_EQ(static_cast<unsigned char>(body[i]), i % 251);
}

TEST_F(https_service, cancelling_the_body_read_stops_an_endless_stream) {
    http_bridge bridge(options());
    const auto id = open(bridge, {.url = origin_ + "/api/stream"});
    ASSERT_TRUE(std::holds_alternative<bridge_response_head>(send(bridge, id)));
    // The first chunk is read normally and must contain "tick", which shows data is flowing before
    // the cancel.
    const auto first = read(bridge, id);
    ASSERT_TRUE(std::holds_alternative<bridge_chunk>(first));
    EXPECT_NE(std::get<bridge_chunk>(first).data.find("tick"), std::string::npos);

    // A read waiting for the next piece is answered "cancelled" when the body read is cancelled.
    std::promise<bridge_result<bridge_chunk>> waiting;
    auto waited = waiting.get_future();
    // cancel_body returns true while the body is still streaming. The read below is issued only
    // after the cancel.
    EXPECT_TRUE(bridge.cancel_body(id));
    bridge.read_body(id, [&](bridge_result<bridge_chunk> r) { waiting.set_value(std::move(r)); });
    ASSERT_EQ(waited.wait_for(5s), std::future_status::ready);
    const auto after = waited.get();
    ASSERT_TRUE(std::holds_alternative<bridge_error>(after));
    EXPECT_EQ(std::get<bridge_error>(after).message, "cancelled");
    // Cancelling the body leaves the request itself registered, so cancel_request still finds it
    // and returns true.
    EXPECT_TRUE(bridge.cancel_request(id));
    // The bridge's destructor must not hang on the cancelled transfer.
}

TEST_F(https_service, cancelling_a_request_answers_its_pending_send) {
    http_bridge bridge(options());
    // send is still waiting for the response head when the cancel arrives 200 ms later.
    const auto id = open(bridge, {.url = origin_ + "/api/slow-head"});
    std::promise<bridge_result<bridge_response_head>> p;
    auto f = p.get_future();
    const auto started = std::chrono::steady_clock::now();
    bridge.send(id, [&](bridge_result<bridge_response_head> r) { p.set_value(std::move(r)); });
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(bridge.cancel_request(id));
    // The pending callback must be answered within 2 seconds of the cancel, and the whole exchange
    // must finish within 4 seconds of the send.
    ASSERT_EQ(f.wait_for(2s), std::future_status::ready);
    const auto r = f.get();
    ASSERT_TRUE(std::holds_alternative<bridge_error>(r));
    EXPECT_EQ(std::get<bridge_error>(r).message, "cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
    // A cancelled request is removed, so a second cancel_request finds nothing.
    EXPECT_FALSE(bridge.cancel_request(id));
}

TEST_F(https_service, page_messages_drive_the_bridge_end_to_end) {
    http_bridge bridge(options());
    // Sends one JSON message through handle_bridge_message, waits up to 20 seconds for the reply
    // string, and parses the reply back into JSON.
    auto call = [&](const nlohmann::json& msg) {
        std::promise<std::string> p;
        auto f = p.get_future();
        handle_bridge_message(bridge, msg.dump(), [&p](std::string reply) { p.set_value(std::move(reply)); });
        EXPECT_EQ(f.wait_for(20s), std::future_status::ready);
        return nlohmann::json::parse(f.get());
    };

    // Page messages pass through the same scope, so a plain http URL gets ok false.
    const auto refused = call({{"cmd", "http.open"}, {"url", "http://127.0.0.1/api/hello"}});
    EXPECT_EQ(refused["ok"], false);

    // "eyJhIjoxfQ==" is {"a":1}
    const auto opened = call({{"cmd", "http.open"},
                              {"method", "POST"},
                              {"url", origin_ + "/api/echo"},
                              {"headers", {{"Content-Type", "application/json"}}},
                              {"body", "eyJhIjoxfQ=="}});
    ASSERT_EQ(opened["ok"], true) << opened.dump();
    // The id is passed back exactly as the reply gave it, whatever its JSON type.
    const auto id = opened["id"];
    const auto head = call({{"cmd", "http.send"}, {"id", id}});
    EXPECT_EQ(head["status"], 201);
    // Bodies travel base64-encoded in both directions, so the echoed body comes back as the same
    // base64 text. The read after it reports done.
    const auto chunk = call({{"cmd", "http.read"}, {"id", id}});
    EXPECT_EQ(chunk["data"], "eyJhIjoxfQ==");
    const auto end = call({{"cmd", "http.read"}, {"id", id}});
    EXPECT_EQ(end["done"], true);

    // Headers may also come as a list of name/value pairs (a name may repeat).
    const auto listed = call(
        nlohmann::json{{"cmd", "http.open"},
                       {"url", origin_ + "/api/headers"},
                       {"headers", nlohmann::json::array({nlohmann::json::array({"X-Scope", "branch-7"})})}});
    ASSERT_EQ(listed["ok"], true) << listed.dump();
    EXPECT_EQ(call({{"cmd", "http.send"}, {"id", listed["id"]}})["status"], 200);
    EXPECT_EQ(call({{"cmd", "http.read"}, {"id", listed["id"]}})["data"], "YnJhbmNoLTc=");  // "branch-7"

    // An unknown id, an unknown cmd and a body that is not valid base64 each still get a reply,
    // carrying ok false.
    EXPECT_EQ(call({{"cmd", "http.read"}, {"id", 999}})["ok"], false);
    EXPECT_EQ(call({{"cmd", "http.nope"}, {"id", 1}})["ok"], false);
    EXPECT_EQ(call({{"cmd", "http.open"}, {"url", origin_}, {"body", "***"}})["ok"], false);
    // Even text that is not JSON gets a reply with ok false. This wait has no timeout.
    std::promise<std::string> bad;
    handle_bridge_message(bridge, "not json", [&](std::string r) { bad.set_value(std::move(r)); });
    EXPECT_EQ(nlohmann::json::parse(bad.get_future().get())["ok"], false);
}

}  // namespace
}  // namespace tavro::host
