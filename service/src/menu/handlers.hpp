#pragma once
// The menu's routes.

#include "http/router.hpp"

namespace tavro::service::menu {

// Categories, items, sizes, the costing catalogue and the studio data.
void add_item_routes(http::router& r);
// Recipes, add-on groups and add-ons, branch overrides and picture uploads.
void add_addon_routes(http::router& r);

}  // namespace tavro::service::menu
