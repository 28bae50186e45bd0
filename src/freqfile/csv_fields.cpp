#include "freqfile/csv_fields.h"

#include "base/printable_text.h"
#include "base/utf8_text.h"

namespace chanbox {

std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

std::string Quoted(std::string_view field) {
  constexpr size_t kLongest = 40;
  // Cut before a character the limit would split, so that its first bytes do not show as "?".
  const size_t cut = CharacterBoundary(field, kLongest);
  std::string shown = PrintableText(field.substr(0, cut));
  return "\"" + shown + (field.size() > cut ? "...\"" : "\"");
}

}  // namespace chanbox
