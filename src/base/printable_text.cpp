#include "base/printable_text.h"

#include <algorithm>

#include "base/utf8_text.h"

namespace chanbox {

std::string PrintableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const Utf8Character character = DecodeUtf8Character(text, at);
    if (character.length == 0) {
      printable += kUnprintableStandIn;  // a byte that starts no character, on its own
      ++at;
      continue;
    }
    if (IsControlCharacter(character.code)) {
      printable += kUnprintableStandIn;
    } else {
      printable.append(text.substr(at, character.length));
    }
    at += character.length;
  }
  return printable;
}

std::string PrintableLines(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    printable += PrintableText(text.substr(start, end - start));
    if (end == text.size()) break;
    printable += '\n';
    start = end + 1;
  }
  return printable;
}

}  // namespace chanbox
