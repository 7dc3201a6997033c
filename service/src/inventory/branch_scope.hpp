#pragma once
// The branches a stock list covers: one branch, or with the all-zero id every branch of the organisation at which
// the caller holds the route's key (nothing held anywhere is 403).

#include <string>
#include <vector>

#include "branches/store.hpp"
#include "http/router.hpp"

namespace tavro::service::inventory {

struct branch_set {
  std::string org_id;
  std::vector<branches::branch> branches;

  [[nodiscard]] std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& b : branches) out.push_back(b.id);
    return out;
  }
};

[[nodiscard]] http::record_loader branch_or_all_in_path(std::string param);

}  // namespace tavro::service::inventory
