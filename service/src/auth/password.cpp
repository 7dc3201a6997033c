/*
 * Hashes and checks passwords in libsodium's argon2id string format, with a dummy check for
 * sign-ins that have no usable account.
 */
#include "auth/password.hpp"

#include <sodium.h>

#include <stdexcept>

#include "util/ids.hpp"

namespace tavro::service::auth {

std::string hash_password(std::string_view password) {
  util::ensure_sodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verify_password(std::string_view stored_hash, std::string_view password) {
  util::ensure_sodium();
  std::string h(stored_hash);  // must be NUL-terminated
  // A string that long cannot be one libsodium produced, so it fails without a check.
  if (h.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

void verify_against_dummy(std::string_view password) {
  // Built once, on first call; the verdict is thrown away.
  static const std::string dummy = hash_password(util::random_bytes(16));
  (void)verify_password(dummy, password);
}

}  // namespace tavro::service::auth
