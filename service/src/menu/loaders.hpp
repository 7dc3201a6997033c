#pragma once
// The menu records routes act on, and what every menu handler shares.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "menu/costing.hpp"
#include "menu/store.hpp"
#include "resource.hpp"

namespace tavro::service::menu {

inline constexpr const char* changed_event = "menu.changed";

[[nodiscard]] http::record_loader item_in_path(std::string param);
[[nodiscard]] http::record_loader category_in_path(std::string param);
[[nodiscard]] http::record_loader size_in_path(std::string param);
[[nodiscard]] http::record_loader group_in_path(std::string param);
[[nodiscard]] http::record_loader option_in_path(std::string param);

// The organisation a list or create acts on: `org_id` from the query or body, else the scope's; the caller must hold
// one of the route's keys there.
[[nodiscard]] std::string org_for(request_context& ctx, const std::optional<std::string>& given);
[[nodiscard]] std::string org_in_query(request_context& ctx);

// Whether the caller may see cost figures in this organisation.
[[nodiscard]] bool sees_costs(request_context& ctx, const std::string& org_id);

// The caller's Idempotency-Key, if any (refused when unreasonably long).
[[nodiscard]] std::optional<std::string> create_key(request_context& ctx);

void publish_change(request_context& ctx, const std::string& org_id, const char* what, const std::string& id,
                    const char* change);

// The ingredients the organisation's recipes may name, for costing.
[[nodiscard]] ingredient_map ingredients_of(request_context& ctx, const std::string& org_id);

// {"ar": text} or null.
[[nodiscard]] nlohmann::json translations(const std::optional<std::string>& ar);

}  // namespace tavro::service::menu
