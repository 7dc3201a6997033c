#include "http/static_files.hpp"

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
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    auto seg = path.substr(i, j - i);
    if (seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos || seg.find('\0') != std::string_view::npos)
      return false;
    if (!rel.empty()) rel.push_back('/');
    rel.append(seg);
    i = j;
  }
  return true;
}

bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.native(), s = p.native();
  return s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '/';
}

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::string_view content_type_for(std::string_view name) {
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
  if (ec) return error_response(404, "NOT_FOUND", "no such page");
  std::string rel;
  if (!safe_relative(path, rel)) return error_response(404, "NOT_FOUND", "no such page");

  fs::path chosen;
  bool fallback = true;
  if (!rel.empty()) {
    auto candidate = fs::canonical(root / rel, ec);
    if (!ec && inside(root, candidate) && fs::is_regular_file(candidate, ec)) {
      chosen = candidate;
      fallback = false;
    }
  }
  if (fallback) chosen = root / "index.html";
  auto body = read_file(chosen);
  if (!body) return error_response(404, "NOT_FOUND", "no such page");

  response r;
  r.status = 200;
  r.headers.set("Content-Type", std::string(content_type_for(chosen.filename().native())));
  r.headers.set("X-Content-Type-Options", "nosniff");
  r.headers.set("Referrer-Policy", "no-referrer");
  bool hashed_asset = !fallback && rel.rfind("assets/", 0) == 0;
  r.headers.set("Cache-Control", hashed_asset ? "public, max-age=31536000, immutable" : "no-cache");
  r.body = std::move(*body);
  return r;
}

}  // namespace tavro::service::http
