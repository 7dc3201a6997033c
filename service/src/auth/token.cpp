/*
 * Issues and checks HS256 bearer tokens and finds the secret that signs them. issue builds the
 * JSON payload, joins it to the fixed header and signs that text with sign; verify splits a token,
 * checks the algorithm and the signature before it trusts the payload, then reads the claims and
 * the expiry. load_or_create_secret supplies the secret that a token_signer must be built with,
 * taking it from a setting, an existing file or a newly created one.
 */
#include "auth/token.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/ids.hpp"

namespace tavro::service::auth {

namespace {
// The header is encoded once and shared, so every issued token starts with the same first part.
const std::string header_part = util::base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
}

token_signer::token_signer(std::string secret, std::chrono::seconds lifetime)
    : secret_(std::move(secret)), lifetime_(lifetime) {
  // A short secret is refused here, so sign never runs with one.
  if (secret_.size() < min_secret_bytes)
    throw std::invalid_argument("the token secret must be at least " + std::to_string(min_secret_bytes) + " bytes");
}

std::string token_signer::sign(std::string_view input) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // HMAC-SHA256 writes 32 raw bytes into mac; a null return throws instead of yielding an empty
  // signature.
  if (!HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
            reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &len))
    throw std::runtime_error("HMAC failed");
  return std::string(reinterpret_cast<char*>(mac), len);
}

std::string token_signer::issue(const std::string& user_id, const std::optional<std::string>& org_id,
                                const std::string& role, std::chrono::system_clock::time_point now,
                                std::int64_t session_version) const {
  // Seconds since the epoch; with the default 12-hour lifetime an iat of 1000 gives an exp of
  // 44200.
  auto iat = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  nlohmann::json payload = {{"sub", user_id},
                            {"org_id", org_id ? nlohmann::json(*org_id) : nlohmann::json(nullptr)},
                            {"role", role},
                            {"iat", iat},
                            {"exp", iat + lifetime_.count()},
                            {"sv", session_version}};
  // The signature covers the encoded header and payload joined by a dot, the same text verify
  // re-signs.
  std::string input = header_part + "." + util::base64url_encode(payload.dump());
  return input + "." + util::base64url_encode(sign(input));
}

token_status token_signer::verify(std::string_view token, std::chrono::system_clock::time_point now, claims& out) const {
  // Overlong input is refused before any decoding or parsing work.
  if (token.size() > 4096) return token_status::malformed;
  auto d1 = token.find('.');
  if (d1 == std::string_view::npos) return token_status::malformed;
  auto d2 = token.find('.', d1 + 1);
  // Exactly two dots are required: a third one, or a missing second one, makes the token
  // malformed.
  if (d2 == std::string_view::npos || token.find('.', d2 + 1) != std::string_view::npos) return token_status::malformed;

  std::string header, payload, sig;
  if (!util::base64url_decode(token.substr(0, d1), header) ||
      !util::base64url_decode(token.substr(d1 + 1, d2 - d1 - 1), payload) ||
      !util::base64url_decode(token.substr(d2 + 1), sig))
    return token_status::malformed;

  // Only HS256 is accepted, whatever the header claims: no "none", no algorithm switching.
  auto h = nlohmann::json::parse(header, nullptr, false);
  if (!h.is_object() || h.value("alg", std::string()) != "HS256") return token_status::malformed;

  // The received text of the first two parts is signed as it stands, not re-encoded from the
  // parsed JSON, so any change to those bytes breaks the match.
  auto expected = sign(token.substr(0, d2));
  // The length is compared first because CRYPTO_memcmp needs equal sizes; the comparison time does
  // not depend on where the bytes differ.
  if (sig.size() != expected.size() || CRYPTO_memcmp(sig.data(), expected.data(), sig.size()) != 0)
    return token_status::bad_signature;

  auto p = nlohmann::json::parse(payload, nullptr, false);
  if (!p.is_object()) return token_status::malformed;
  auto sub = p.find("sub"), role = p.find("role"), exp = p.find("exp"), iat = p.find("iat"), org = p.find("org_id"),
       sv = p.find("sv");
  // Only sub, role and exp are required; iat, sv and org_id fall back to 0 or none below.
  if (sub == p.end() || !sub->is_string() || role == p.end() || !role->is_string() || exp == p.end() ||
      !exp->is_number_integer())
    return token_status::malformed;
  out.sub = sub->get<std::string>();
  out.role = role->get<std::string>();
  out.exp = exp->get<std::int64_t>();
  out.iat = iat != p.end() && iat->is_number_integer() ? iat->get<std::int64_t>() : 0;
  // A token without sv reads as session version 0, which matches accounts whose version was never
  // raised.
  out.session = sv != p.end() && sv->is_number_integer() ? sv->get<std::int64_t>() : 0;
  out.org_id = org != p.end() && org->is_string() ? std::optional<std::string>(org->get<std::string>()) : std::nullopt;
  auto now_s = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // out is already filled when expired is returned; with exp 1000, a now of exactly 1000 seconds
  // is already expired.
  if (now_s >= out.exp) return token_status::expired;
  return token_status::valid;
}

std::string load_or_create_secret(const std::string& setting, const std::string& path) {
  // A non-empty setting always wins, and the file is then neither read nor created.
  if (!setting.empty()) {
    if (setting.size() < min_secret_bytes)
      throw std::runtime_error("TAVRO_TOKEN_SECRET must be at least " + std::to_string(min_secret_bytes) + " bytes");
    return setting;
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    // Any group or other permission bit makes the file unusable, not just the read bits.
    if ((st.st_mode & 077) != 0)
      throw std::runtime_error("the token secret file " + path + " must not be readable by others (chmod 600)");
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto text = ss.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Trailing newlines and carriage returns are stripped before the length check, so the line
    // written at creation reads back as exactly the secret.
    if (text.size() < min_secret_bytes) throw std::runtime_error("the token secret file " + path + " is too short");
    return text;
  }
  // 48 random bytes encode to 64 URL-safe characters, above min_secret_bytes.
  auto secret = util::base64url_encode(util::random_bytes(48));
  // O_EXCL makes creation fail if a file appeared after stat, so an existing secret is never
  // overwritten; the error then carries strerror(errno).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create the token secret file " + path + ": " + std::strerror(errno));
  auto line = secret + "\n";
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // fsync runs even after a short write, and the descriptor is closed before either failure
  // throws.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write the token secret file " + path);
  return secret;
}

}  // namespace tavro::service::auth
