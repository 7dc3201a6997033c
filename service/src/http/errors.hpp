#pragma once
// One place renders every failure as the JSON body the dashboard reads: {code, vars?, error}. Handlers throw
// api_error for expected refusals; anything else becomes a generic 500 whose cause is logged, never sent.

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

#include "http/message.hpp"

namespace tavro::service::http {

class api_error : public std::exception {
 public:
  api_error(unsigned status, std::string code, std::string message, nlohmann::json vars = nlohmann::json::object());

  [[nodiscard]] unsigned status() const { return status_; }
  [[nodiscard]] const std::string& code() const { return code_; }
  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] const nlohmann::json& vars() const { return vars_; }
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

  // Extra headers that belong with the refusal (Retry-After, Allow).
  header_list headers;

 private:
  unsigned status_;
  std::string code_;
  std::string message_;
  nlohmann::json vars_;
};

// The status word the dashboard strips from `error` before showing it ("Not found: …").
[[nodiscard]] std::string_view status_word(unsigned status);

[[nodiscard]] response error_response(const api_error& e);
[[nodiscard]] response error_response(unsigned status, std::string code, std::string message,
                                      nlohmann::json vars = nlohmann::json::object());
[[nodiscard]] response internal_error_response();

// Common refusals.
[[nodiscard]] api_error bad_request(std::string code, std::string message, nlohmann::json vars = nlohmann::json::object());
[[nodiscard]] api_error invalid_field(std::string field, std::string message);  // 422 VALIDATION_FAILED
[[nodiscard]] api_error unauthorized(std::string message = "a valid sign-in is required");
[[nodiscard]] api_error forbidden(std::string message = "not permitted");
[[nodiscard]] api_error not_found(std::string code, std::string message);
[[nodiscard]] api_error conflict(std::string code, std::string message, nlohmann::json vars = nlohmann::json::object());
[[nodiscard]] api_error rate_limited(unsigned retry_after_seconds);

// Reads a JSON object body; malformed JSON or a non-object is 400 INVALID_JSON.
[[nodiscard]] nlohmann::json read_json_object(const request& req);

// Field readers for request structs: a missing or mistyped field is 422 naming the field.
[[nodiscard]] std::string require_string(const nlohmann::json& body, const char* field);
[[nodiscard]] std::string json_text(const nlohmann::json& value);  // compact, UTF-8 errors replaced

}  // namespace tavro::service::http
