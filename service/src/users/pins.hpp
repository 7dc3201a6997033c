#pragma once
// Till PINs: exactly six digits, never stored in clear. Each is kept as an argon2id hash (to check it at the till)
// and as a keyed tag, so uniqueness within an organisation is an index lookup rather than an argon2 check against
// every account, and a copy of the database alone does not give the PINs away.

#include <string>
#include <string_view>

namespace tavro::service::users {

[[nodiscard]] bool is_pin(std::string_view text);

// HMAC-SHA256 under `key` of org_id ":" pin, as lower-case hex. The same PIN in two organisations has two tags.
[[nodiscard]] std::string pin_tag(std::string_view key, std::string_view org_id, std::string_view pin);

// Six random digits, skipping ones that are easy to guess (one digit repeated, a straight run up or down).
[[nodiscard]] std::string random_pin();
[[nodiscard]] bool is_guessable_pin(std::string_view pin);

}  // namespace tavro::service::users
