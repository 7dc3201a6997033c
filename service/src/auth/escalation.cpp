/*
 * Compares grant limits and walks a person's before and after inputs through effective_holds and
 * effective_limits at each point, to find the first capability a change hands out beyond what the
 * caller may pass on. within_limits is the base test and widens its negation from the old grant's
 * side.
 */
#include "auth/escalation.hpp"

namespace tavro::service::auth {

namespace {

using cap = std::optional<std::int64_t>;

// A cap of `given` at most `mine`'s (no cap of mine: anything goes).
bool capped(const cap& mine, const cap& given) { return !mine || (given && *given <= *mine); }

}  // namespace

bool within_limits(const std::optional<limits>& mine, const std::optional<limits>& given) {
  if (!mine || !mine->any()) return true;
  // A missing given counts as no caps, so any cap of mine fails it; an own-only mine needs an
  // own-only given.
  auto g = given.value_or(limits{});
  return capped(mine->max_amount, g.max_amount) && capped(mine->max_percent, g.max_percent) &&
         capped(mine->max_value, g.max_value) && capped(mine->max_age_minutes, g.max_age_minutes) &&
         (!mine->own || g.own);
}

// Example: before caps max_amount at 500; after at 300 is no widening, 800 or no cap is.
bool widens(const std::optional<limits>& before, const std::optional<limits>& after) {
  // Tighter or equal on every limit `before` carried is not a widening.
  return !within_limits(before, after);
}

std::optional<escalation> first_escalation(const catalogue& cat, const person_inputs& caller, bool self,
                                           const person_inputs& before, const person_inputs& after,
                                           const std::vector<std::optional<std::string>>& points,
                                           const std::optional<std::string>& only_key) {
  for (const auto& at : points)
    for (const auto& c : cat.entries()) {
      if (only_key && c.key != *only_key) continue;
      if (!effective_holds(cat, after, c.key, at)) continue;
      auto given = effective_limits(cat, after, c.key, at);
      bool held = effective_holds(cat, before, c.key, at);
      // Held before within the same or tighter limits: nothing is handed out.
      if (held && !widens(effective_limits(cat, before, c.key, at), given)) continue;
      // Points come first, then keys in catalogue order. For oneself, any new or widened key
      // counts, even one the caller holds.
      if (self || !effective_holds(cat, caller, c.key, at)) return escalation{c.key, false};
      if (!within_limits(effective_limits(cat, caller, c.key, at), given)) return escalation{c.key, true};
    }
  return std::nullopt;
}

std::vector<std::optional<std::string>> changed_at(const catalogue& cat, const person_inputs& before,
                                                   const person_inputs& after,
                                                   const std::vector<std::optional<std::string>>& points) {
  std::vector<std::optional<std::string>> out;
  for (const auto& at : points) {
    auto b = effective_capabilities(cat, before, at);
    auto a = effective_capabilities(cat, after, at);
    // Only held keys and their limits are compared; ask-a-manager and role kinds are not.
    if (b.capabilities != a.capabilities || b.key_limits != a.key_limits) out.push_back(at);
  }
  return out;
}

}  // namespace tavro::service::auth
