#pragma once
#include <string>
#include <string_view>

namespace tavro::service::auth {

// argon2id with libsodium's interactive limits; the result carries its own salt and parameters.
[[nodiscard]] std::string hash_password(std::string_view password);
[[nodiscard]] bool verify_password(std::string_view stored_hash, std::string_view password);
// Spends the same effort as a real check, so an unknown e-mail answers no faster than a wrong password.
void verify_against_dummy(std::string_view password);

}  // namespace tavro::service::auth
