#pragma once
// The anti-escalation rules: nobody passes on more than they hold, limits included, and nobody widens their own
// access. Pure: the handlers gather the caller's and the target's inputs before and after a change.

#include <optional>
#include <string>
#include <vector>

#include "auth/effective.hpp"

namespace tavro::service::auth {

// Whether `given` stays within `mine` (none: unlimited on either side).
[[nodiscard]] bool within_limits(const std::optional<limits>& mine, const std::optional<limits>& given);

// Whether `after` is looser than `before` on any limit: a cap dropped or raised, or "own only" lifted.
[[nodiscard]] bool widens(const std::optional<limits>& before, const std::optional<limits>& after);

struct escalation {
  std::string capability;
  bool over_limit = false;  // held by the caller, but within lower limits than the change gives
};

// The first way a change of one person's access (`before` → `after`, weighed at each of `points`) gives them
// something the caller may not pass on: a capability newly held or held within looser limits, where the caller does
// not hold it, or holds it only within lower limits. A change of one's own access (`self`) may only take away.
// `only_key` limits the weighing to one capability.
[[nodiscard]] std::optional<escalation> first_escalation(const catalogue& cat, const person_inputs& caller, bool self,
                                                         const person_inputs& before, const person_inputs& after,
                                                         const std::vector<std::optional<std::string>>& points,
                                                         const std::optional<std::string>& only_key = std::nullopt);

// The points at which what the person holds (or its limits) differs between `before` and `after`.
[[nodiscard]] std::vector<std::optional<std::string>> changed_at(const catalogue& cat, const person_inputs& before,
                                                                 const person_inputs& after,
                                                                 const std::vector<std::optional<std::string>>& points);

}  // namespace tavro::service::auth
