/*
 * Implements the request and response types: method names, case-insensitive headers, target
 * parsing and the two response builders. parse_target is the path from a raw target to the decoded
 * path and query map the router and handlers read; it relies on decode, which percent-decodes one
 * component. header_list keeps the order and spelling of names while lookups lowercase both sides.
 */
#include "http/message.hpp"

#include <algorithm>
#include <cctype>

namespace tavro::service::http {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes; '+' becomes a space only in query components. Fails on a malformed escape.
bool decode(std::string_view in, bool plus_is_space, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // An escape needs two characters after the '%'; "%4" at the end of the input fails.
      if (i + 2 >= in.size()) return false;
      int hi = hex_value(in[i + 1]);
      int lo = hex_value(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // Decodes to any byte, NUL included; parse_target checks for that afterwards.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

std::string_view method_name(method m) {
  switch (m) {
    case method::get: return "GET";
    case method::head: return "HEAD";
    case method::post: return "POST";
    case method::put: return "PUT";
    case method::patch: return "PATCH";
    case method::del: return "DELETE";
    case method::options: return "OPTIONS";
    case method::other: break;
  }
  // method::other and any value outside the enum both give "OTHER".
  return "OTHER";
}

method parse_method(std::string_view text) {
  if (text == "GET") return method::get;
  if (text == "HEAD") return method::head;
  if (text == "POST") return method::post;
  if (text == "PUT") return method::put;
  if (text == "PATCH") return method::patch;
  if (text == "DELETE") return method::del;
  if (text == "OPTIONS") return method::options;
  // Matching is case-sensitive, so "get" is method::other.
  return method::other;
}

// Appends even when the name is already present, so repeated headers are kept.
void header_list::add(std::string_view name, std::string_view value) { items_.emplace_back(std::string(name), std::string(value)); }

void header_list::set(std::string_view name, std::string_view value) {
  auto key = lower(name);
  // Removes every earlier entry with that name in any case, then appends the new spelling, so at
  // most one remains.
  std::erase_if(items_, [&](const auto& kv) { return lower(kv.first) == key; });
  items_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> header_list::get(std::string_view name) const {
  auto key = lower(name);
  for (const auto& [k, v] : items_)
    if (k.size() == key.size() && lower(k) == key) return v;
  return std::nullopt;
}

std::optional<std::string> request::query_value(std::string_view key) const {
  auto it = query.find(std::string(key));
  if (it == query.end()) return std::nullopt;
  return it->second;
}

bool parse_target(std::string_view target, std::string& path, std::map<std::string, std::string>& query) {
  query.clear();
  if (target.empty() || target.front() != '/') return false;
  auto qpos = target.find('?');
  std::string_view raw_path = target.substr(0, qpos);
  // A fragment is cut from the path before decoding, so an encoded '#' (%23) stays part of the
  // path.
  if (auto hash = raw_path.find('#'); hash != std::string_view::npos) raw_path = raw_path.substr(0, hash);
  if (!decode(raw_path, false, path)) return false;
  // An encoded slash or NUL would let one path segment pose as two (or hide a terminator): refuse both.
  if (path.find('\0') != std::string::npos) return false;
  // Checked on the raw text because after decoding an encoded slash looks like a real one.
  for (std::size_t i = 0; i + 2 < raw_path.size(); ++i)
    if (raw_path[i] == '%' && raw_path[i + 1] == '2' && (raw_path[i + 2] == 'f' || raw_path[i + 2] == 'F')) return false;
  if (qpos == std::string_view::npos) return true;
  std::string_view rest = target.substr(qpos + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Empty pairs, as in "a=1&&b=2", are skipped.
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key, value;
    if (!decode(pair.substr(0, eq), true, key)) return false;
    // A key without '=' gets an empty value, so "?flag" stores flag as "".
    if (eq != std::string_view::npos && !decode(pair.substr(eq + 1), true, value)) return false;
    // A repeated key overwrites, so "?a=1&a=2" leaves a as "2".
    query[std::move(key)] = std::move(value);
  }
  return true;
}

response response::json(unsigned status, std::string body) {
  response r;
  r.status = status;
  // set() rather than add(), so the type is never listed twice.
  r.headers.set("Content-Type", "application/json; charset=utf-8");
  r.body = std::move(body);
  return r;
}

response response::no_content() {
  response r;
  r.status = 204;
  return r;
}

}  // namespace tavro::service::http
