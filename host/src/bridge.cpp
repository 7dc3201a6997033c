/*
 * Sends the page's HTTP requests through libcurl, limited to one https origin. open checks scope,
 * method and headers and records the request under a new id. send then starts a worker thread that
 * runs the transfer, and read_body takes the body one chunk at a time. One mutex guards every
 * request record and the worker maps; the curl callbacks on worker threads and the caller's calls
 * meet there. Body data is buffered up to a limit, after which the transfer waits on a condition
 * variable until a read or a cancel frees space. All transfers share one in-memory cookie jar.
 */
#include "tavro/host/bridge.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tavro::host {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// libcurl's global set-up runs once per process; if it throws, call_once leaves the flag unset and
// a later call tries again.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl failed to start");
    });
}

struct curl_url_deleter {
    void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};

// Copies one part of a parsed URL into an owned string and frees libcurl's copy; a missing part
// gives nullopt.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string out(value);
    curl_free(value);
    return out;
}

}  // namespace

std::optional<url_origin> parse_origin(std::string_view text) {
    init_curl_once();
    // Control characters and spaces never belong in a URL we pass on; refuse rather than let a parser guess.
    if (text.empty() ||
        std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, curl_url_deleter> url(curl_url());
    if (!url) return std::nullopt;
    // No CURLU_GUESS_SCHEME and no CURLU_NON_SUPPORT_SCHEME: only absolute URLs of schemes libcurl knows.
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto scheme = url_part(url.get(), CURLUPART_SCHEME);
    auto host = url_part(url.get(), CURLUPART_HOST);
    auto port = url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || host->empty()) return std::nullopt;
    *scheme = lower(*scheme);
    // Only http and https origins exist here; other schemes libcurl accepts are refused.
    if (*scheme != "http" && *scheme != "https") return std::nullopt;
    int port_number = 0;
    try {
        port_number = std::stoi(*port);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Scheme and host are lower-cased so origins compare without regard to case. Path, query and
    // user info play no part in the origin.
    return url_origin{*scheme, lower(*host), port_number};
}

bridge_scope::bridge_scope(std::string_view origin) {
    auto parsed = parse_origin(origin);
    // Only an https origin can scope the bridge. Anything else throws during construction, so no
    // bridge is built without a valid scope.
    if (!parsed || parsed->scheme != "https") {
        throw std::invalid_argument("the bridge origin must be an https origin: " + std::string(origin));
    }
    origin_ = *parsed;
}

// A URL is allowed only when its scheme, host and port all equal the scope's; a URL that does not
// parse is refused.
bool bridge_scope::allows(std::string_view url) const {
    auto parsed = parse_origin(url);
    return parsed && *parsed == origin_;
}

// ---- the bridge -------------------------------------------------------------------------------------

namespace {

// Holds everything about one request; the caller's threads and its worker share it, and it is
// touched only under the bridge mutex. `chunks` holds body data no read has taken yet, and
// `buffered` is their total size. `reader` is a read waiting for data and `on_head` the send's
// callback; each is moved out before it is called, so it runs at most once.
struct request_record {
    bridge_request request;
    bool sent = false;
    bool cancelled = false;
    bool body_cancelled = false;
    bool head_delivered = false;
    bool finished = false;  // the worker is done with the transfer
    std::optional<std::string> failure;
    http_bridge::head_callback on_head;
    http_bridge::chunk_callback reader;
    long status = 0;
    header_list headers;
    std::deque<std::string> chunks;
    std::size_t buffered = 0;
    std::string effective_url;
};

}  // namespace

// `requests` holds the records still reachable by id. `workers` holds the transfer threads, and
// `finished_workers` the ids of workers that have settled their record and can be joined.
struct http_bridge::state {
    bridge_scope scope;
    bridge_options options;
    std::mutex mutex;
    std::condition_variable space;  // a reader took data, or a request was cancelled
    std::map<request_id, std::shared_ptr<request_record>> requests;
    std::map<request_id, std::thread> workers;
    std::vector<request_id> finished_workers;
    request_id next_id = 1;
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks;

    explicit state(bridge_options opts) : scope(opts.origin), options(std::move(opts)) {}

    // Joins ended workers with the lock released, so a worker still inside its locked section can
    // finish; the caller's lock is held again on return.
    void reap_finished_workers(std::unique_lock<std::mutex>& lock) {
        std::vector<std::thread> done;
        for (auto id : finished_workers) {
            if (auto it = workers.find(id); it != workers.end()) {
                done.push_back(std::move(it->second));
                workers.erase(it);
            }
        }
        finished_workers.clear();
        lock.unlock();
        for (auto& t : done) t.join();
        lock.lock();
    }

    void run(request_id id, std::shared_ptr<request_record> rec);

    // Reaches the curl callbacks through their user pointer. It lives on the worker's stack for
    // the whole transfer.
    struct transfer_context {
        state* bridge;
        std::shared_ptr<request_record> rec;
    };
    static size_t on_header(char* data, size_t size, size_t n, void* user);
    static size_t on_body(char* data, size_t size, size_t n, void* user);
    static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

namespace {

// Lock callbacks for the curl share: one mutex per kind of shared data, chosen by the `data`
// value.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).lock();
}
void unlock_share(CURL*, curl_lock_data data, void* user) {
    static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).unlock();
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// Builds the response head from header lines as curl delivers them. A status line starts a new
// block and clears the collected headers. The blank line ending the first block with status 200 or
// more hands the head to the send callback, once and outside the lock. Returning 0 aborts the
// transfer after a cancel.
size_t http_bridge::state::on_header(char* data, size_t size, size_t n, void* user) {
    auto* c = static_cast<transfer_context*>(user);
    const std::string_view line(data, size * n);
    head_callback deliver;
    bridge_response_head head;
    {
        std::lock_guard lock(c->bridge->mutex);
        auto& r = *c->rec;
        if (r.cancelled) return 0;
        if (line.starts_with("HTTP/")) {
            r.headers.clear();
            const auto sp = line.find(' ');
            r.status =
                sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
        } else if (line == "\r\n" || line == "\n") {
            // End of one header block; 1xx blocks are interim and followed by the real one.
            if (r.status >= 200 && !r.head_delivered) {
                r.head_delivered = true;
                deliver = std::move(r.on_head);
                head = {r.status, r.request.url, r.headers};
            }
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            // Names are trimmed and lower-cased, values only trimmed; a line without a colon is
            // ignored.
            r.headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
        }
    }
    if (deliver) deliver(std::move(head));
    return size * n;
}

// Passes a chunk straight to a waiting read when there is one, and buffers it otherwise. Before
// either, it waits while at least max_buffered bytes sit unread. A page that stops reading
// therefore stalls the transfer instead of growing memory. Returning 0 ends the transfer after
// either kind of cancel.
size_t http_bridge::state::on_body(char* data, size_t size, size_t n, void* user) {
    auto* c = static_cast<transfer_context*>(user);
    chunk_callback deliver;
    {
        std::unique_lock lock(c->bridge->mutex);
        auto& r = *c->rec;
        // Hold the transfer while the page has not read what is buffered.
        c->bridge->space.wait(lock, [&] {
            return r.cancelled || r.body_cancelled || r.buffered < c->bridge->options.max_buffered;
        });
        if (r.cancelled || r.body_cancelled) return 0;
        if (r.reader) {
            deliver = std::move(r.reader);
            r.reader = nullptr;
        } else {
            r.chunks.emplace_back(data, size * n);
            r.buffered += size * n;
        }
    }
    // Called after the lock is released, so a callback that calls back into the bridge does not
    // block on the mutex.
    if (deliver) deliver(bridge_chunk{std::string(data, size * n), false});
    return size * n;
}

// Polled by curl during the transfer; a nonzero return aborts it, so a cancel takes effect even
// while no data arrives.
int http_bridge::state::on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* c = static_cast<transfer_context*>(user);
    std::lock_guard lock(c->bridge->mutex);
    return (c->rec->cancelled || c->rec->body_cancelled) ? 1 : 0;
}

// Runs one transfer on its worker thread, then settles the record under the lock. It marks the
// record finished and stores the failure text. It also answers a send whose head never came and
// ends a waiting read when nothing is buffered. The callbacks run only after the lock is released.
void http_bridge::state::run(request_id id, std::shared_ptr<request_record> rec) {
    transfer_context ctx{this, rec};
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    CURLcode code = CURLE_FAILED_INIT;
    if (h != nullptr) {
        const auto& req = rec->request;
        curl_easy_setopt(h, CURLOPT_URL, req.url.c_str());
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // HTTPS only, and no redirects followed: a redirect could lead out of the scope, so the page sees it.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_SHARE, share);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on, jar kept in memory in the share
        if (!options.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file.c_str());
        // A timeout of zero or less is not passed on, so the transfer has no time limit.
        if (req.timeout_ms > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, req.timeout_ms);
        // HEAD asks for no body; any method other than GET is sent as a custom request string.
        if (req.method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (req.method != "GET") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        }
        // A body is sent when present, and always for methods other than GET and HEAD, so a DELETE
        // without a body posts zero bytes. A GET with a body keeps GET as its method name.
        if (!req.body.empty() || (req.method != "GET" && req.method != "HEAD")) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            // POSTFIELDS does not copy the bytes, so `req.body` must outlive the transfer; the
            // record held through `rec` keeps it alive.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, req.body.data());
            if (req.method == "GET") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
        }
        for (const auto& [name, value] : req.headers) {
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        }
        // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

        curl_easy_setopt(h, CURLOPT_HEADERDATA, &ctx);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &state::on_header);

        curl_easy_setopt(h, CURLOPT_WRITEDATA, &ctx);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &state::on_body);

        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ctx);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &state::on_progress);

        code = curl_easy_perform(h);
    }

    head_callback head_cb;
    chunk_callback reader;
    bridge_error error;
    {
        std::lock_guard lock(mutex);
        auto& r = *rec;
        r.finished = true;
        // A cancelled body counts as a cancel only when the transfer actually stopped; if curl
        // still finished with success, no failure is recorded.
        if (r.cancelled || (r.body_cancelled && code != CURLE_OK)) {
            r.failure = "cancelled";
        } else if (code != CURLE_OK) {
            r.failure = std::string("request failed: ") + curl_easy_strerror(code);
        }
        // Answers a send whose head was never given, after a failed connection or with no final
        // status, so every send callback is answered once.
        if (!r.head_delivered) {
            r.head_delivered = true;
            head_cb = std::move(r.on_head);
            if (!r.failure) r.failure = "the response had no status line";
        }
        if (r.reader && r.chunks.empty()) {
            reader = std::move(r.reader);
            r.reader = nullptr;
            // The waiting reader gets the end: nothing of this request is left to ask for.
            if (auto it = requests.find(id); it != requests.end() && it->second == rec) requests.erase(it);
        }
        error.message = r.failure.value_or("");
        // Queued for joining by a later open or by the destructor, since a thread cannot join
        // itself.
        finished_workers.push_back(id);
    }
    if (head_cb) head_cb(error);
    if (reader) {
        // An empty message means success, so the waiting read gets the end marker; otherwise it
        // gets the failure.
        if (error.message.empty()) {
            reader(bridge_chunk{{}, true});
        } else {
            reader(error);
        }
    }
    curl_slist_free_all(headers);
    if (h != nullptr) curl_easy_cleanup(h);
}

// The share holds the cookie jar common to every transfer, and its lock callbacks use the per-kind
// mutexes in `state`.
http_bridge::http_bridge(bridge_options options) : state_(std::make_unique<state>(std::move(options))) {
    init_curl_once();
    state_->share = curl_share_init();
    if (state_->share == nullptr) throw std::runtime_error("libcurl could not create the cookie jar");
    curl_share_setopt(state_->share, CURLSHOPT_LOCKFUNC, lock_share);
    curl_share_setopt(state_->share, CURLSHOPT_UNLOCKFUNC, unlock_share);
    curl_share_setopt(state_->share, CURLSHOPT_USERDATA, &state_->share_locks);
    curl_share_setopt(state_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

// Cancels every listed request and drops their callbacks so none fires during teardown. It then
// wakes transfers waiting for buffer space and joins all workers before freeing the share.
http_bridge::~http_bridge() {
    std::map<request_id, std::thread> workers;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [id, rec] : state_->requests) {
            rec->cancelled = true;
            rec->on_head = nullptr;
            rec->reader = nullptr;
        }
        workers = std::move(state_->workers);
    }
    state_->space.notify_all();
    for (auto& [id, t] : workers) t.join();
    curl_share_cleanup(state_->share);
}

const bridge_scope& http_bridge::scope() const noexcept {
    return state_->scope;
}

// Checks the request before anything runs: the URL must be in scope, the method on the fixed list,
// and header names and values free of line breaks. Each open also joins finished workers. Ids come
// from a counter starting at 1, so a bridge never hands out the same id twice.
bridge_result<http_bridge::request_id> http_bridge::open(bridge_request request) {
    if (!state_->scope.allows(request.url)) {
        return bridge_error{"url not allowed by the bridge scope: " + request.url};
    }
    static constexpr std::array<std::string_view, 7> methods{"GET",    "POST", "PUT",    "PATCH",
                                                             "DELETE", "HEAD", "OPTIONS"};
    if (std::find(methods.begin(), methods.end(), request.method) == methods.end()) {
        return bridge_error{"unsupported method: " + request.method};
    }
    for (const auto& [name, value] : request.headers) {
        // A header carrying CR or LF could smuggle further headers into the request.
        const auto bad = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
        if (name.empty() || bad(name) || bad(value) || name.find(':') != std::string::npos) {
            return bridge_error{"invalid header: " + name};
        }
    }
    std::unique_lock lock(state_->mutex);
    state_->reap_finished_workers(lock);
    const auto id = state_->next_id++;
    auto rec = std::make_shared<request_record>();
    rec->request = std::move(request);
    state_->requests.emplace(id, std::move(rec));
    return id;
}

// Starts the transfer on its own thread, and a request can be sent only once. An unknown,
// cancelled or already sent id is answered at once with an error, after the lock is released.
void http_bridge::send(request_id id, head_callback on_head) {
    std::unique_lock lock(state_->mutex);
    const auto it = state_->requests.find(id);
    const char* refusal = nullptr;
    if (it == state_->requests.end()) {
        refusal = "unknown request";
    } else if (it->second->cancelled) {
        refusal = "cancelled";
    } else if (it->second->sent) {
        refusal = "the request was already sent";
    }
    if (refusal != nullptr) {
        lock.unlock();
        on_head(bridge_error{refusal});
        return;
    }
    auto rec = it->second;
    rec->sent = true;
    rec->on_head = std::move(on_head);
    // The worker holds the record by shared pointer, so it stays valid after a cancel or a final
    // read removes it from `requests`.
    state_->workers.emplace(id, std::thread([s = state_.get(), id, rec] { s->run(id, rec); }));
}

// Answers from the buffer first. Next it answers with the end or failure of a finished transfer,
// and otherwise it parks the callback for the worker to answer. Only one read may wait at a time.
// Taking a chunk frees buffer space, which wakes a transfer held back in on_body.
void http_bridge::read_body(request_id id, chunk_callback on_chunk) {
    std::unique_lock lock(state_->mutex);
    const auto it = state_->requests.find(id);
    if (it == state_->requests.end()) {
        lock.unlock();
        on_chunk(bridge_error{"unknown request"});
        return;
    }
    auto& r = *it->second;
    if (r.cancelled || r.body_cancelled) {
        lock.unlock();
        on_chunk(bridge_error{"cancelled"});
        return;
    }
    if (!r.sent) {
        lock.unlock();
        on_chunk(bridge_error{"the request was not sent"});
        return;
    }
    if (r.reader) {
        lock.unlock();
        on_chunk(bridge_error{"a read is already waiting"});
        return;
    }
    if (!r.chunks.empty()) {
        std::string data = std::move(r.chunks.front());
        r.chunks.pop_front();
        r.buffered -= data.size();
        lock.unlock();
        state_->space.notify_all();
        on_chunk(bridge_chunk{std::move(data), false});
        return;
    }
    // The last read of a finished request removes its record, so later calls with this id get
    // "unknown request".
    if (r.finished) {
        auto failure = r.failure;
        state_->requests.erase(it);  // fully consumed
        lock.unlock();
        if (failure) {
            on_chunk(bridge_error{*failure});
        } else {
            on_chunk(bridge_chunk{{}, true});
        }
        return;
    }
    r.reader = std::move(on_chunk);
}

// Flags the request so the curl callbacks abort it, answers a pending send and a waiting read with
// "cancelled", and forgets the id at once. The worker still runs to its end and is joined later.
bool http_bridge::cancel_request(request_id id) {
    head_callback head_cb;
    chunk_callback reader;
    {
        std::lock_guard lock(state_->mutex);
        const auto it = state_->requests.find(id);
        if (it == state_->requests.end()) return false;
        auto rec = it->second;
        rec->cancelled = true;
        if (!rec->head_delivered && rec->sent) {
            rec->head_delivered = true;
            head_cb = std::move(rec->on_head);
        }
        reader = std::move(rec->reader);
        rec->reader = nullptr;
        rec->chunks.clear();
        rec->buffered = 0;
        state_->requests.erase(it);
    }
    state_->space.notify_all();
    if (head_cb) head_cb(bridge_error{"cancelled"});
    if (reader) reader(bridge_error{"cancelled"});
    return true;
}

// Drops only the body: buffered data is discarded and later reads are refused, but the record
// stays. A transfer still running is aborted by its callbacks, and run then records "cancelled".
bool http_bridge::cancel_body(request_id id) {
    chunk_callback reader;
    {
        std::lock_guard lock(state_->mutex);
        const auto it = state_->requests.find(id);
        if (it == state_->requests.end()) return false;
        auto& r = *it->second;
        r.body_cancelled = true;
        r.chunks.clear();
        r.buffered = 0;
        reader = std::move(r.reader);
        r.reader = nullptr;
    }
    state_->space.notify_all();
    if (reader) reader(bridge_error{"cancelled"});
    return true;
}

}  // namespace tavro::host
