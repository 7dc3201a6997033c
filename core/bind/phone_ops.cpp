// Phone numbers at the boundary.

#include "bind/reader.hpp"
#include "bind/registry.hpp"
#include "bind/writer.hpp"
#include "tavro/core/phone.hpp"

namespace tavro::core::bind {
namespace {

void phone_canonical_op(const args& in, writer& out) {
    auto arg = in.walk();
    out.text_or_null(phone_canonical(read_text(arg.next())));
}

const op_registrar registered{{
    {"phone_canonical", &phone_canonical_op},
}};

}  // namespace
}  // namespace tavro::core::bind
