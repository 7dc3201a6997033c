#pragma once
// Combo records at the boundary that a cart line carries too.

#include "bind/typed.hpp"
#include "tavro/core/combos.hpp"

namespace tavro::core {
TAVRO_RECORD(pick_shape, "PickShape", (quantity, surcharge_unit, extras_unit))
TAVRO_DEFAULTED(pick_shape, "extras_unit")
}  // namespace tavro::core

namespace tavro::core::bind {

[[nodiscard]] inline pick_shape read_pick_shape(value_ref v) { return read_value<pick_shape>(v); }

}  // namespace tavro::core::bind
