#pragma once
#include <string>

namespace tavro::service {
struct stores;
}

namespace tavro::service::seed {

struct demo_accounts {
  std::string org_id;
  std::string home_branch_id;
};

// Creates the demo business: a Cairo café with three branches and a warehouse, and the four demo accounts
// (admin@, owner@, manager@, teller@demo.test), all with `password`.
demo_accounts seed_demo(stores& data, const std::string& password);

}  // namespace tavro::service::seed
