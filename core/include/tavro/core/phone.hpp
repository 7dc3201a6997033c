// Phone numbers in one canonical form, so that a customer, an employee or a loyalty member is found by the
// same number however it was typed (spaces, dashes, "+", Arabic-Indic digits, the national 0 or the 00
// prefix).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::core {

// The canonical form: 10 to 15 ASCII digits, country code first, no "+". Egyptian mobiles are exactly 12
// digits beginning 2010, 2011, 2012 or 2015. Returns none when the text is not a phone number; never fails.
// The text is UTF-8; a byte that is not part of a well-formed sequence counts as one character and is
// dropped.
[[nodiscard]] std::optional<std::string> phone_canonical(std::string_view typed);

}  // namespace tavro::core
