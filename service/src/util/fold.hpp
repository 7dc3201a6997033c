#pragma once
// Text as search compares it: compatibility-decomposed (NFKD), every non-spacing mark removed (Latin accents and
// the Arabic vowel signs alike, so "قهوة" finds "قَهْوَة" and "cafe" finds "café"), case-folded and trimmed.

#include <string>
#include <string_view>

namespace tavro::service::util {

[[nodiscard]] std::string fold_for_search(std::string_view utf8);

}  // namespace tavro::service::util
