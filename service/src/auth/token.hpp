#pragma once
// Three-part HS256 tokens (header.payload.signature, Base64 URL-safe) carrying sub, org_id, role, iat, exp and sv,
// the account's session version when the token was issued (a token without one counts as version 0).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::service::auth {

struct claims {
  std::string sub;
  std::optional<std::string> org_id;
  std::string role;
  std::int64_t iat = 0;
  std::int64_t exp = 0;
  std::int64_t session = 0;
};

// The shortest signing secret accepted, from a setting or a file.
inline constexpr std::size_t min_secret_bytes = 32;

enum class token_status : std::uint8_t { valid, malformed, bad_signature, expired };

class token_signer {
 public:
  explicit token_signer(std::string secret, std::chrono::seconds lifetime = std::chrono::hours(12));

  [[nodiscard]] std::string issue(const std::string& user_id, const std::optional<std::string>& org_id,
                                  const std::string& role, std::chrono::system_clock::time_point now,
                                  std::int64_t session_version = 0) const;
  [[nodiscard]] token_status verify(std::string_view token, std::chrono::system_clock::time_point now,
                                    claims& out) const;
  [[nodiscard]] std::chrono::seconds lifetime() const { return lifetime_; }

 private:
  [[nodiscard]] std::string sign(std::string_view signing_input) const;

  std::string secret_;
  std::chrono::seconds lifetime_;
};

// The signing secret: the given setting when non-empty, else the file at `path`, created with 0600 and 32 random
// bytes on first use. Throws if the file is readable by others or cannot be written, or if the secret is shorter
// than min_secret_bytes.
[[nodiscard]] std::string load_or_create_secret(const std::string& setting, const std::string& path);

}  // namespace tavro::service::auth
