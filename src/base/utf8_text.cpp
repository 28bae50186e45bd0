#include "base/utf8_text.h"

namespace chanbox {

size_t CharacterBoundary(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  size_t start = limit;
  while (start > 0 && limit - start < 3 && IsUtf8Continuation(byte(start))) --start;
  // The limit splits a character only when one starts before it and ends after it.
  size_t length = DecodeUtf8Character(text, start).length;
  return start < limit && length > limit - start ? start : limit;
}

}  // namespace chanbox
