#include "auth/sign_in_cache.hpp"

namespace tavro::service::auth {

std::optional<sign_in_cache::entry> sign_in_cache::find(std::string_view token, std::int64_t stamp) const {
  std::lock_guard lock(mu_);
  auto it = by_token_.find(token);
  if (it == by_token_.end() || it->second.stamp != stamp) return std::nullopt;
  return it->second;
}

void sign_in_cache::keep(std::string_view token, entry e) {
  std::lock_guard lock(mu_);
  // Entries of an older stamp can never be used again; past the bound everything goes and is checked afresh.
  if (by_token_.size() >= capacity_) by_token_.clear();
  by_token_.insert_or_assign(std::string(token), std::move(e));
}

}  // namespace tavro::service::auth
