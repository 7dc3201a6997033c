/*
 * Builds menu search keys: the shared search folding with the tatweel stripped, and a key joining
 * a record's two names.
 */
#include "menu/fields.hpp"
#include "util/fold.hpp"

namespace tavro::service::menu {

std::string fold(std::string_view text) {
  // The tatweel only stretches a word; "لاتيـــه" is "لاتيه".
  auto out = util::fold_for_search(text);
  constexpr std::string_view tatweel = "\xD9\x80";
  // Erasing shifts the following bytes into at, so the search restarts there.
  for (auto at = out.find(tatweel); at != std::string::npos; at = out.find(tatweel, at)) out.erase(at, tatweel.size());
  return out;
}

std::string folded_names(const std::string& name, const std::optional<std::string>& name_ar) {
  auto out = fold(name);
  if (name_ar && !name_ar->empty()) out += "\n" + fold(*name_ar);
  return out;
}

}  // namespace tavro::service::menu
