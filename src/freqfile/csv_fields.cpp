#include "freqfile/csv_fields.h"

namespace chanbox {

std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

std::string Quoted(std::string_view field) {
  constexpr size_t kLongest = 40;
  std::string shown(field.substr(0, kLongest));
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return "\"" + shown + (field.size() > kLongest ? "...\"" : "\"");
}

}  // namespace chanbox
