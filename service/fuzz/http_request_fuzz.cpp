// Raw bytes as they arrive on a connection: the same parser, limits and request building as the server, then the
// whole request path (routing, token, scope headers, handlers).

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <string_view>

#include "fixture.hpp"

namespace bhttp = boost::beast::http;
using namespace tavro::service;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::fixture f;
  bhttp::request_parser<bhttp::string_body> parser;
  parser.header_limit(16 * 1024);
  parser.body_limit(1024 * 1024);
  parser.eager(true);
  boost::beast::error_code ec;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // A placeholder for the signed-in owner's token lets the fuzzer reach the routes behind sign-in.
  std::string input(text);
  for (auto at = input.find("$TOKEN"); at != std::string::npos; at = input.find("$TOKEN", at + 1))
    input.replace(at, 6, f.owner_token);
  auto used = parser.put(boost::asio::buffer(input), ec);
  (void)used;
  if (ec || !parser.is_header_done()) return 0;
  if (!parser.is_done()) {
    parser.put_eof(ec);
    if (ec) return 0;
  }
  auto& b = parser.get();
  http::request req;
  req.verb = http::parse_method(std::string_view(b.method_string().data(), b.method_string().size()));
  req.target = std::string(b.target());
  for (const auto& field : b)
    req.headers.add(std::string_view(field.name_string().data(), field.name_string().size()),
                    std::string_view(field.value().data(), field.value().size()));
  req.body = b.body();
  req.remote_address = "192.0.2.7";
  if (!http::parse_target(req.target, req.path, req.query)) return 0;
  (void)f.answer(req);
  return 0;
}
