#pragma once
// The menu-price records at the boundary, shared with the modules whose records carry them (a combo pick holds a
// catalogue and a selection; its quote holds the priced options). Defined in prices_ops.cpp.

#include "bind/value.hpp"
#include "bind/writer.hpp"
#include "tavro/core/prices.hpp"

namespace tavro::core::bind {

[[nodiscard]] catalog_view read_catalog_view(value_ref v);
[[nodiscard]] selection read_selection_value(value_ref v);
void write_price_error(writer& w, const price_error& e);
// The five fields of PricedOptions, in order, into an open record.
void write_priced_options_fields(writer& w, const priced_options& p);

}  // namespace tavro::core::bind
