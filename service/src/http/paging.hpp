#pragma once
// Paged lists: `page` (from 1) and `per_page` in, {data, total, total_pages} out. One helper for every list.

#include <nlohmann/json.hpp>

#include <cstdint>

#include "http/message.hpp"

namespace tavro::service::http {

struct page_request {
  std::int64_t page = 1;
  std::int64_t per_page = 20;
  [[nodiscard]] std::int64_t offset() const { return (page - 1) * per_page; }
};

// Reads page and per_page; a non-number or a page below 1 is 400 naming the field; per_page is capped at
// `max_per_page` (exports, which send X-Tavro-Export: 1, may ask for up to `max_export_per_page`).
[[nodiscard]] page_request read_paging(const request& req, std::int64_t default_per_page = 20,
                                       std::int64_t max_per_page = 100, std::int64_t max_export_per_page = 1000);

[[nodiscard]] nlohmann::json paged(nlohmann::json data, std::int64_t total, const page_request& p);

}  // namespace tavro::service::http
