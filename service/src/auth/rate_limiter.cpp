/*
 * Counts sign-in attempts in one table under one mutex, keyed by address and by lower-cased
 * e-mail, each in a fixed window that restarts on the first failure after it ends. reserve checks
 * and counts in one locked step; give_back undoes the address count and clears the e-mail. check,
 * bump and prune expect the mutex already held.
 */
#include "auth/rate_limiter.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tavro::service::auth {

namespace {
std::string email_key(std::string_view email) {
  // The prefixes keep an address and an e-mail with the same text apart in the shared table;
  // lower-casing makes case variants count as one.
  std::string k = "e:";
  for (char c : email) k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return k;
}
std::string address_key(std::string_view address) { return "a:" + std::string(address); }
}  // namespace

unsigned login_limiter::check(const std::string& key, int limit, clock::time_point now) {
  auto it = table_.find(key);
  if (it == table_.end()) return 0;
  auto ends = it->second.started + limits_.window;
  if (now >= ends) return 0;
  if (it->second.failures < limit) return 0;
  auto left = std::chrono::duration_cast<std::chrono::seconds>(ends - now).count();
  // At least 1, so a sub-second remainder is not read as allowed; e.g. a 900 s window started 890
  // s ago, failures at the limit, gives 10.
  return static_cast<unsigned>(std::max<long long>(1, left));
}

unsigned login_limiter::blocked_for(std::string_view address, std::string_view email, clock::time_point now) {
  std::lock_guard g(mu_);
  return std::max(check(address_key(address), limits_.per_address, now), check(email_key(email), limits_.per_email, now));
}

void login_limiter::bump(const std::string& key, clock::time_point now) {
  auto& w = table_[key];
  // The window starts at the first failure and later ones do not slide it.
  if (w.failures == 0 || now >= w.started + limits_.window) {
    w.started = now;
    w.failures = 0;
  }
  ++w.failures;
}

void login_limiter::prune(clock::time_point now) {
  std::erase_if(table_, [&](const auto& kv) { return now >= kv.second.started + limits_.window; });
  // When live entries alone still fill the table, the older half by window start is dropped.
  if (table_.size() < limits_.max_entries) return;
  std::vector<std::pair<clock::time_point, std::string>> order;
  order.reserve(table_.size());
  for (const auto& [k, w] : table_) order.emplace_back(w.started, k);
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size() / 2; ++i) table_.erase(order[i].second);
}

void login_limiter::record_failure(std::string_view address, std::string_view email, clock::time_point now) {
  std::lock_guard g(mu_);
  // One call adds up to two keys.
  if (table_.size() + 2 > limits_.max_entries) prune(now);
  bump(address_key(address), now);
  bump(email_key(email), now);
}

void login_limiter::record_success(std::string_view email) {
  std::lock_guard g(mu_);
  table_.erase(email_key(email));
}

unsigned login_limiter::reserve(std::string_view address, std::string_view email, clock::time_point now) {
  std::lock_guard g(mu_);
  auto a = address_key(address), e = email_key(email);
  auto wait = std::max(check(a, limits_.per_address, now), check(e, limits_.per_email, now));
  if (wait > 0) return wait;
  if (table_.size() + 2 > limits_.max_entries) prune(now);
  bump(a, now);
  bump(e, now);
  return 0;
}

void login_limiter::give_back(std::string_view address, std::string_view email) {
  std::lock_guard g(mu_);
  if (auto it = table_.find(address_key(address)); it != table_.end() && it->second.failures > 0) --it->second.failures;
  table_.erase(email_key(email));
}

std::size_t login_limiter::size() {
  std::lock_guard g(mu_);
  return table_.size();
}

}  // namespace tavro::service::auth
