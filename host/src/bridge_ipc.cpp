// The page's message protocol for the HTTP bridge. Bodies travel as Base64 so any bytes survive JSON.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "tavro/host/bridge.hpp"

namespace tavro::host {

namespace {

using nlohmann::json;

// The standard Base64 alphabet; each character's index is its 6-bit value.
constexpr std::string_view b64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each 3 bytes into 4 characters, and pads a last group of 1 or 2 bytes with '=' to 4
// characters. For example, "ab" gives "YWI=".
std::string base64_encode(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += b64_alphabet[(v >> 18) & 63];
        out += b64_alphabet[(v >> 12) & 63];
        out += b64_alphabet[(v >> 6) & 63];
        out += b64_alphabet[v & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += b64_alphabet[(v >> 18) & 63];
        out += b64_alphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? b64_alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Rebuilds bytes 6 bits at a time and emits a byte each time 8 bits have gathered; leftover bits
// are dropped. '=' may appear only at the end and at most twice, and any character outside the
// alphabet refuses the whole input. Missing padding is accepted, so "YWI" still gives "ab".
std::optional<std::string> base64_decode(std::string_view in) {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < b64_alphabet.size(); ++i)
        table[static_cast<unsigned char>(b64_alphabet[i])] = int(i);
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    std::size_t pad = 0;
    for (char c : in) {
        if (c == '=') {
            ++pad;
            continue;
        }
        if (pad > 0) return std::nullopt;  // data after padding
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    if (pad > 2) return std::nullopt;
    return out;
}

// Every failure answer has this shape: ok set to false, plus the reason.
json refusal(std::string message) {
    return json{{"ok", false}, {"error", std::move(message)}};
}

// Headers go out as a list of [name, value] pairs, so repeated names survive.
json headers_json(const header_list& headers) {
    json out = json::array();
    for (const auto& [name, value] : headers) out.push_back(json::array({name, value}));
    return out;
}

}  // namespace

// Parses one JSON message from the page, runs the named command on the bridge and answers through
// `reply`. open and the two cancels answer at once; send and read answer later, possibly from a
// worker thread. A missing or wrongly typed field raises json::exception, which becomes a
// "malformed" answer.
void handle_bridge_message(http_bridge& bridge, std::string_view message,
                           std::function<void(std::string)> reply) {
    json in;
    try {
        in = json::parse(message);
    } catch (const json::exception&) {
        reply(refusal("the message is not JSON").dump());
        return;
    }
    if (!in.is_object() || !in.contains("cmd") || !in["cmd"].is_string()) {
        reply(refusal("the message names no command").dump());
        return;
    }
    const auto cmd = in["cmd"].get<std::string>();
    try {
        if (cmd == "http.open") {
            bridge_request req;
            req.url = in.at("url").get<std::string>();
            // method defaults to GET; open refuses an unknown method, not this handler.
            req.method = in.value("method", std::string("GET"));
            // Headers as an object ({"Accept": "…"}) or as a list of pairs (repeated names).
            if (const auto h = in.find("headers"); h != in.end() && h->is_object()) {
                for (const auto& [name, value] : h->items())
                    req.headers.emplace_back(name, value.get<std::string>());
            } else if (h != in.end()) {
                for (const auto& pair : *h) {
                    req.headers.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
                }
            }
            if (in.contains("body")) {
                auto body = base64_decode(in["body"].get<std::string>());
                if (!body) {
                    reply(refusal("the body is not Base64").dump());
                    return;
                }
                req.body = std::move(*body);
            }
            // timeout_ms defaults to 0, and the bridge then sets no time limit.
            req.timeout_ms = in.value("timeout_ms", 0L);
            auto opened = bridge.open(std::move(req));
            if (auto* err = std::get_if<bridge_error>(&opened)) {
                reply(refusal(err->message).dump());
            } else {
                reply(json{{"ok", true}, {"id", std::get<http_bridge::request_id>(opened)}}.dump());
            }
            return;
        }
        // Every command other than http.open needs a numeric id.
        const auto id = in.at("id").get<http_bridge::request_id>();
        if (cmd == "http.send") {
            // `reply` is captured by value because the callback can run after this call has
            // returned.
            bridge.send(id, [reply](bridge_result<bridge_response_head> head) {
                if (auto* err = std::get_if<bridge_error>(&head)) {
                    reply(refusal(err->message).dump());
                    return;
                }
                const auto& h = std::get<bridge_response_head>(head);
                reply(json{
                    {"ok", true}, {"status", h.status}, {"url", h.url}, {"headers", headers_json(h.headers)}}
                          .dump());
            });
        } else if (cmd == "http.read") {
            bridge.read_body(id, [reply](bridge_result<bridge_chunk> chunk) {
                if (auto* err = std::get_if<bridge_error>(&chunk)) {
                    reply(refusal(err->message).dump());
                    return;
                }
                const auto& c = std::get<bridge_chunk>(chunk);
                // Each answer carries one chunk as Base64; an answer with done set to true carries
                // empty data.
                reply(json{{"ok", true}, {"done", c.done}, {"data", base64_encode(c.data)}}.dump());
            });
        } else if (cmd == "http.cancel") {
            // ok is false when the id is unknown, for example after a cancel or after the last
            // read of a finished request.
            reply(json{{"ok", bridge.cancel_request(id)}}.dump());
        } else if (cmd == "http.cancel_read") {
            reply(json{{"ok", bridge.cancel_body(id)}}.dump());
        } else {
            reply(refusal("unknown command: " + cmd).dump());
        }
    } catch (const json::exception&) {
        reply(refusal("malformed " + cmd + " message").dump());
    }
}

}  // namespace tavro::host
