/*
 * Identifier, time-stamp and base64url helpers built on libsodium. Each helper that calls into
 * libsodium first calls ensure_sodium. Its function-local static runs sodium_init a single time
 * and keeps the result, so a failed start makes every later call throw. new_id turns sixteen
 * random bytes into a version-4 UUID string, and iso8601 formats a time point in UTC to
 * milliseconds. The base64url pair uses the URL-safe alphabet without padding, and decoding
 * reports bad input by returning false rather than throwing.
 */
#include "util/ids.hpp"

#include <sodium.h>

#include <ctime>
#include <stdexcept>

namespace tavro::service::util {

void ensure_sodium() {
  // The static initialiser runs once, even when first calls race. A negative result stays stored,
  // so the check below throws on every call, not only the first.
  static const int ok = sodium_init();
  if (ok < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string random_bytes(std::size_t n) {
  ensure_sodium();
  std::string out(n, '\0');
  randombytes_buf(out.data(), n);
  return out;
}

std::string new_id() {
  auto b = random_bytes(16);
  // Sets the high nibble of byte 6 to 4, the version, and the top two bits of byte 8 to 10, the
  // RFC 4122 variant. For example, a random 0xd3 becomes 0x43 at byte 6 and 0x93 at byte 8.
  b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0f) | 0x40);
  b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3f) | 0x80);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping: 32 hex digits plus 4 dashes
    // fill the 36 reserved characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    auto c = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

bool is_nil_id(std::string_view id) { return id == "00000000-0000-0000-0000-000000000000"; }

std::string iso8601(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Whole seconds go to gmtime_r and the millisecond remainder is printed separately. For example,
  // 1234567 ms gives 1234 s and ".567".
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

std::string base64url_encode(std::string_view bytes) {
  ensure_sodium();
  // Sized by libsodium's own length macro for the unpadded URL-safe variant. That length counts
  // the NUL terminator that sodium_bin2base64 writes.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // Cuts the string back to the characters before that terminator.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

bool base64url_decode(std::string_view text, std::string& out) {
  ensure_sodium();
  // Decoded bytes never outnumber the text's characters, so text.size() is enough room. The string
  // is shrunk to the decoded length once decoding succeeds.
  out.assign(text.size(), '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr, &len,
                        &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return false;
  // With an end pointer supplied, libsodium may stop early at a character it cannot decode.
  // Requiring end to reach the last character refuses such text.
  if (end != text.data() + text.size()) return false;
  out.resize(len);
  return true;
}

}  // namespace tavro::service::util
