// Phone numbers at the boundary.

#include "bind/typed.hpp"
#include "tavro/core/phone.hpp"

namespace tavro::core::bind {
namespace {

const op_registrar registered{{
    op<&phone_canonical>("phone_canonical", {"typed"}),
}};

}  // namespace
}  // namespace tavro::core::bind
