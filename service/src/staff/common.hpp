#pragma once
// What the staff routes share: the rights that let someone read the staff area, checks of a right at every branch
// of a record or of the organisation, the business's "today", and the events they publish.

#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace tavro::service::staff {

inline constexpr const char* rules_changed = "staff.rules_changed";
inline constexpr const char* shift_changed = "staff.shift_changed";
inline constexpr const char* employee_changed = "staff.employee_changed";
// Staff events reach every stream of the organisation (no topic narrows them away).
inline constexpr const char* staff_topic = "staff";

// Any one of these lets a person read the staff area's shared lists (people, shifts, pattern, rules).
[[nodiscard]] http::access staff_reader();

// The organisation the request works in; 422 when there is none.
[[nodiscard]] std::string org_in_scope(request_context& ctx);

// Whether the caller holds `capability` at each of `branch_ids` (and works there); an empty list is never held.
[[nodiscard]] bool held_at_all(request_context& ctx, const std::string& org_id, const std::string& capability,
                               const std::vector<std::string>& branch_ids);
// Whether the caller holds `capability` at every branch of the organisation.
[[nodiscard]] bool held_everywhere(request_context& ctx, const std::string& org_id, const std::string& capability);
// Whether the caller holds `capability` at one of `branch_ids` they work at.
[[nodiscard]] bool held_at_any(request_context& ctx, const std::string& org_id, const std::string& capability,
                               const std::vector<std::string>& branch_ids);
// The live branch ids of the organisation (branches, not warehouses).
[[nodiscard]] std::vector<std::string> org_branch_ids(request_context& ctx, const std::string& org_id);

// The business day now for the organisation (its zone and day start), "YYYY-MM-DD", and the day before it.
struct day_pair {
  std::string today;
  std::string yesterday;
};
[[nodiscard]] day_pair business_today(request_context& ctx, const std::string& org_id);
// Now as an instant text, "YYYY-MM-DDTHH:MM:SS.mmmZ".
[[nodiscard]] std::string now_text(request_context& ctx);

}  // namespace tavro::service::staff
