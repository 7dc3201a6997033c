/*
 * Turns refusals into the JSON error bodies and statuses the dashboard reads, and holds the small
 * builders handlers throw. A handler throws an api_error made by one of the builders here, and
 * error_response turns it into a response carrying its status, body and extra headers.
 * read_json_object and require_string are the entry checks for request bodies and throw the same
 * way.
 */
#include "http/errors.hpp"

namespace tavro::service::http {

api_error::api_error(unsigned status, std::string code, std::string message, nlohmann::json vars)
    : status_(status), code_(std::move(code)), message_(std::move(message)), vars_(std::move(vars)) {}

// The text before the colon in every `error` field; an unlisted status falls back by class, so 502
// gives "Server error" and 418 gives "Error".
std::string_view status_word(unsigned status) {
  switch (status) {
    case 400: return "Bad request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not found";
    case 405: return "Method not allowed";
    case 409: return "Conflict";
    case 413: return "Payload too large";
    case 422: return "Unprocessable entity";
    case 429: return "Too many requests";
    case 503: return "Service unavailable";
    default: return status >= 500 ? "Server error" : "Error";
  }
}

std::string json_text(const nlohmann::json& value) {
  // Compact output (no indent), with invalid UTF-8 replaced instead of throwing, so a bad byte in
  // a quoted message cannot turn an error reply into a second failure.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

response error_response(unsigned status, std::string code, std::string message, nlohmann::json vars) {
  // A refusal without a message-table code sends none, so the dashboard shows its generic text for the status.
  nlohmann::json body = {{"error", std::string(status_word(status)) + ": " + message}};
  // An empty code is left out of the body rather than sent as "", as forbidden() relies on.
  if (!code.empty()) body["code"] = std::move(code);
  // Only a non-empty object is sent; the default empty object yields no `vars` key.
  if (vars.is_object() && !vars.empty()) body["vars"] = std::move(vars);
  return response::json(status, json_text(body));
}

response error_response(const api_error& e) {
  auto r = error_response(e.status(), e.code(), e.message(), e.vars());
  // set() replaces any header of the same name already on the response, so a refusal's header wins
  // over the default one.
  for (const auto& [k, v] : e.headers.all()) r.headers.set(k, v);
  return r;
}

// A fixed message only, so no exception text reaches the client.
response internal_error_response() { return error_response(500, "INTERNAL", "something went wrong on our side"); }

api_error bad_request(std::string code, std::string message, nlohmann::json vars) {
  return {400, std::move(code), std::move(message), std::move(vars)};
}

api_error invalid_field(std::string field, std::string message) {
  return {422, "VALIDATION_FAILED", std::move(message), {{"field", std::move(field)}}};
}

api_error unauthorized(std::string message) { return {401, "UNAUTHORIZED", std::move(message)}; }
api_error forbidden(std::string message) { return {403, "", std::move(message)}; }
api_error not_found(std::string code, std::string message) { return {404, std::move(code), std::move(message)}; }
api_error conflict(std::string code, std::string message, nlohmann::json vars) {
  return {409, std::move(code), std::move(message), std::move(vars)};
}

api_error rate_limited(unsigned retry_after_seconds) {
  // The wait goes out twice, as vars.retry_after for the dashboard and as the Retry-After header.
  api_error e{429, "RATE_LIMITED", "too many attempts, try again later", {{"retry_after", retry_after_seconds}}};
  e.headers.set("Retry-After", std::to_string(retry_after_seconds));
  return e;
}

nlohmann::json read_json_object(const request& req) {
  // With exceptions off, a parse failure yields a discarded value instead of throwing, which the
  // next line turns into a 400.
  auto parsed = nlohmann::json::parse(req.body, nullptr, false);
  if (parsed.is_discarded()) throw bad_request("INVALID_JSON", "the body is not valid JSON");
  if (!parsed.is_object()) throw bad_request("INVALID_JSON", "the body must be a JSON object");
  return parsed;
}

std::string require_string(const nlohmann::json& body, const char* field) {
  auto it = body.find(field);
  // An explicit null counts as missing, so {"name": null} is refused as required, not as mistyped.
  if (it == body.end() || it->is_null()) throw invalid_field(field, std::string(field) + " is required");
  if (!it->is_string()) throw invalid_field(field, std::string(field) + " must be text");
  return it->get<std::string>();
}

}  // namespace tavro::service::http
