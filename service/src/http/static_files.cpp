/*
 * Serves a browser build from a directory. Each path segment is vetted, symlinks are resolved with
 * canonical, and the result must lie strictly under the canonical root; any path naming no regular
 * file there falls back to index.html. HTML pages get a content security policy whose script
 * sources include SHA-256 digests of the page's own inline scripts, found by scanning the markup.
 * Files under assets/ are cached for a long time; everything else must be revalidated.
 */
#include "http/static_files.hpp"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "http/errors.hpp"

namespace tavro::service::http {

namespace fs = std::filesystem;

namespace {

bool safe_relative(std::string_view path, std::string& rel) {
  rel.clear();
  std::size_t i = 0;
  // Slashes are skipped, so "a//b" yields "a/b" and "/" yields an empty path, which falls back to
  // index.html.
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    auto seg = path.substr(i, j - i);
    // No dot segments and no hidden files or folders (".env", ".git/"): only the build's own assets are served.
    if (seg.front() == '.' || seg.find('\\') != std::string_view::npos || seg.find('\0') != std::string_view::npos)
      return false;
    if (!rel.empty()) rel.push_back('/');
    rel.append(seg);
    i = j;
  }
  return true;
}

bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.native(), s = p.native();
  // A '/' must follow the root prefix, so "/srv/app2/x" is not inside "/srv/app", and the root
  // itself is not inside.
  return s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '/';
}

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string sha256_base64(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
  // Base64 gives 4 characters per 3 bytes, plus the NUL that EncodeBlock writes. A 32-byte digest
  // needs 4*11 + 1 = 45; n is 44, and resize drops the NUL.
  std::string out(4 * ((len + 2) / 3) + 1, '\0');
  auto n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(len));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The digests of the page's inline scripts (<script> elements without a src), as script-src sources.
std::string inline_script_sources(std::string_view html) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    auto open = html.find("<script", at);
    if (open == std::string_view::npos) break;
    auto close_tag = html.find('>', open);
    if (close_tag == std::string_view::npos) break;
    auto end = html.find("</script>", close_tag);
    if (end == std::string_view::npos) break;
    // The 7 skips "<script"; what remains up to '>' is the attribute text checked for "src=".
    auto attributes = html.substr(open + 7, close_tag - open - 7);
    if (attributes.find("src=") == std::string_view::npos)
      out += " 'sha256-" + sha256_base64(html.substr(close_tag + 1, end - close_tag - 1)) + "'";
    // The 9 skips past "</script>".
    at = end + 9;
  }
  return out;
}

}  // namespace

// The inline digests are appended inside script-src, before its closing semicolon.
std::string content_policy(std::string_view html) {
  // The service serves the page and its API from one origin, so 'self' covers both.
  return "default-src 'self'; "
         "img-src 'self' data: https: blob:; "
         "style-src 'self' 'unsafe-inline'; "
         "font-src 'self' data:; "
         "script-src 'self' 'unsafe-inline' 'unsafe-eval' https://maps.googleapis.com https://maps.gstatic.com "
         "https://*.googleapis.com" +
         inline_script_sources(html) +
         "; "
         "connect-src 'self' https://maps.googleapis.com https://*.googleapis.com https://*.gstatic.com "
         "https://*.tile.openstreetmap.org; "
         "worker-src 'self' blob:; "
         "frame-ancestors 'none'";
}

std::string_view content_type_for(std::string_view name) {
  // Only the text after the last dot counts; a name with no dot, or an extension not listed, gets
  // application/octet-stream.
  auto dot = name.rfind('.');
  auto ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "json" || ext == "map") return "application/json";
  if (ext == "wasm") return "application/wasm";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "ico") return "image/x-icon";
  if (ext == "woff2") return "font/woff2";
  if (ext == "woff") return "font/woff";
  if (ext == "ttf") return "font/ttf";
  if (ext == "txt") return "text/plain; charset=utf-8";
  if (ext == "webmanifest") return "application/manifest+json";
  return "application/octet-stream";
}

response serve_static(const std::string& root_dir, std::string_view path) {
  std::error_code ec;
  auto root = fs::canonical(root_dir, ec);
  // A root that does not exist answers 404 for every path.
  if (ec) return error_response(404, "NOT_FOUND", "no such page");
  std::string rel;
  if (!safe_relative(path, rel)) return error_response(404, "NOT_FOUND", "no such page");

  fs::path chosen;
  bool fallback = true;
  if (!rel.empty()) {
    // canonical resolves symlinks, so a link leading outside the root fails `inside`; a directory
    // or a missing file falls back.
    auto candidate = fs::canonical(root / rel, ec);
    if (!ec && inside(root, candidate) && fs::is_regular_file(candidate, ec)) {
      chosen = candidate;
      fallback = false;
    }
  }
  if (fallback) chosen = root / "index.html";
  auto body = read_file(chosen);
  // The 404 here is reached when index.html itself cannot be read.
  if (!body) return error_response(404, "NOT_FOUND", "no such page");

  response r;
  r.status = 200;
  auto type = content_type_for(chosen.filename().native());
  r.headers.set("Content-Type", std::string(type));
  if (type.starts_with("text/html")) r.headers.set("Content-Security-Policy", content_policy(*body));
  r.headers.set("X-Content-Type-Options", "nosniff");
  r.headers.set("Referrer-Policy", "no-referrer");
  // Only a file under assets/ that was actually found is cached as immutable; index.html and other
  // files use no-cache, so a new build is picked up.
  bool hashed_asset = !fallback && rel.rfind("assets/", 0) == 0;
  r.headers.set("Cache-Control", hashed_asset ? "public, max-age=31536000, immutable" : "no-cache");
  r.body = std::move(*body);
  return r;
}

}  // namespace tavro::service::http
