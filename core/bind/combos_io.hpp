#pragma once
// Combo records at the boundary that a cart line carries too. Defined in combos_ops.cpp.

#include "bind/value.hpp"
#include "tavro/core/combos.hpp"

namespace tavro::core::bind {

[[nodiscard]] pick_shape read_pick_shape(value_ref v);

}  // namespace tavro::core::bind
