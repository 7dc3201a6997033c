/*
 * Reads page and per_page from the query, checks and caps them, and wraps one page of rows with
 * its totals.
 */
#include "http/paging.hpp"

#include <algorithm>
#include <charconv>

#include "http/errors.hpp"

namespace tavro::service::http {

namespace {
std::int64_t read_int(const request& req, const char* key, std::int64_t fallback) {
  auto v = req.query_value(key);
  if (!v || v->empty()) return fallback;
  std::int64_t out = 0;
  // from_chars must use the whole string, so "5x", " 5" and "+5" are all refused.
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  if (ec != std::errc() || p != v->data() + v->size())
    throw bad_request("VALIDATION_FAILED", std::string(key) + " must be a whole number", {{"field", key}});
  return out;
}
}  // namespace

page_request read_paging(const request& req, std::int64_t default_per_page, std::int64_t max_per_page,
                         std::int64_t max_export_per_page) {
  page_request p;
  p.page = read_int(req, "page", 1);
  if (p.page < 1) throw bad_request("VALIDATION_FAILED", "page starts at 1", {{"field", "page"}});
  p.per_page = read_int(req, "per_page", default_per_page);
  if (p.per_page < 1) throw bad_request("VALIDATION_FAILED", "per_page must be at least 1", {{"field", "per_page"}});
  // Only the exact value "1" marks an export; a missing header or any other value uses the normal
  // cap.
  bool exporting = req.header("X-Tavro-Export") == "1";
  p.per_page = std::min(p.per_page, exporting ? max_export_per_page : max_per_page);
  // Far-out pages are simply empty; capping keeps the offset arithmetic away from overflow.
  p.page = std::min<std::int64_t>(p.page, 1'000'000'000);
  return p;
}

nlohmann::json paged(nlohmann::json data, std::int64_t total, const page_request& p) {
  // Ceiling division: 45 rows at 20 per page give (45 + 19) / 20 = 3 pages; 0 rows give 0.
  return {{"data", std::move(data)}, {"total", total}, {"total_pages", (total + p.per_page - 1) / p.per_page}};
}

}  // namespace tavro::service::http
