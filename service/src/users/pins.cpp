/*
 * Validates six-digit till PINs, turns a PIN into a per-organisation HMAC-SHA256 tag in lower-case
 * hex, and draws random PINs. random_pin calls util::ensure_sodium before using libsodium's
 * generator. It then redraws for as long as is_guessable_pin flags the draw as one repeated digit
 * or a straight run.
 */
#include "users/pins.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <stdexcept>

#include "util/ids.hpp"

namespace tavro::service::users {

bool is_pin(std::string_view text) {
  // The size counts bytes, so a multibyte character or a seventh digit fails here.
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string pin_tag(std::string_view key, std::string_view org_id, std::string_view pin) {
  std::string message;
  message.reserve(org_id.size() + 1 + pin.size());
  message.append(org_id).append(":").append(pin);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), mac, &len))
    throw std::runtime_error("HMAC failed");
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  // Each byte becomes two hex digits, high nibble first, so 32 SHA-256 bytes give 64 characters
  // and 0xa7 gives "a7".
  for (unsigned i = 0; i < len; ++i) {
    out.push_back(hex[mac[i] >> 4]);
    out.push_back(hex[mac[i] & 0xf]);
  }
  return out;
}

bool is_guessable_pin(std::string_view pin) {
  bool same = true, up = true, down = true;
  for (std::size_t i = 1; i < pin.size(); ++i) {
    same = same && pin[i] == pin[0];
    // Runs do not wrap: "890123" is not flagged, because '9' + 1 is ':' rather than '0'.
    up = up && pin[i] == pin[i - 1] + 1;
    down = down && pin[i] == pin[i - 1] - 1;
  }
  return same || up || down;
}

std::string random_pin() {
  util::ensure_sodium();
  for (;;) {
    auto n = randombytes_uniform(1'000'000);
    std::string pin(6, '0');
    // Digits are filled from the right and keep their leading zeros, so 4207 becomes "004207".
    for (int i = 5; i >= 0; --i, n /= 10) pin[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
    if (!is_guessable_pin(pin)) return pin;
  }
}

}  // namespace tavro::service::users
