#pragma once
// The base roles: what a person signs in as (stored on the account and in the token) and the kind a custom role works
// like. Stored and sent as their names; code compares them only through this type, so a misspelt role is a compile
// error rather than a check that is silently never true.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tavro::service::auth {

enum class base_role : std::uint8_t { super_admin, org_admin, branch_manager, teller, waiter, kitchen };

inline constexpr std::array<std::pair<base_role, std::string_view>, 6> base_role_names{{
    {base_role::super_admin, "super_admin"},
    {base_role::org_admin, "org_admin"},
    {base_role::branch_manager, "branch_manager"},
    {base_role::teller, "teller"},
    {base_role::waiter, "waiter"},
    {base_role::kitchen, "kitchen"},
}};

// The role a stored or sent name stands for; none for any other text.
[[nodiscard]] constexpr std::optional<base_role> base_role_of(std::string_view name) noexcept {
  for (const auto& [role, text] : base_role_names)
    if (text == name) return role;
  return std::nullopt;
}

[[nodiscard]] constexpr std::string_view name_of(base_role role) noexcept {
  return base_role_names[static_cast<std::size_t>(role)].second;
}

// Whether a stored or sent name is this role.
[[nodiscard]] constexpr bool is(std::string_view name, base_role role) noexcept { return base_role_of(name) == role; }

// Signs in at the till with a PIN; an e-mail and a password are optional.
[[nodiscard]] constexpr bool signs_in_with_pin(base_role role) noexcept {
  return role == base_role::teller || role == base_role::waiter || role == base_role::kitchen;
}

// Owns a business or the platform: holds everything, everywhere.
[[nodiscard]] constexpr bool holds_everything(base_role role) noexcept {
  return role == base_role::super_admin || role == base_role::org_admin;
}

static_assert(name_of(base_role::kitchen) == "kitchen" && base_role_of("org_admin") == base_role::org_admin);

}  // namespace tavro::service::auth
