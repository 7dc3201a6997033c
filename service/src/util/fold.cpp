/*
 * Folds UTF-8 text for search that ignores accents and case. NFKD splits accented letters into a
 * base letter and combining marks, the non-spacing marks are dropped, and the rest is case-folded
 * and trimmed, so "Café" becomes "cafe".
 */
#include "util/fold.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tavro::service::util {

std::string fold_for_search(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(text, status) : text;
  // If the normalizer is unavailable or fails, the undecomposed text is used, so accents stay in.
  if (U_FAILURE(status)) decomposed = text;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    kept.append(c);
  }
  kept.foldCase();
  kept.trim();
  std::string out;
  kept.toUTF8String(out);
  return out;
}

}  // namespace tavro::service::util
