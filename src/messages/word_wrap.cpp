#include "messages/word_wrap.h"

namespace chanbox {

std::string WrappedAtWords(std::string_view text, size_t columns, std::string_view first,
                           std::string_view next) {
  std::string wrapped;
  std::string line(first);
  bool line_has_word = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (line_has_word && line.size() + 1 + word.size() > columns) {
      wrapped += line + "\n";
      line = std::string(next);
      line_has_word = false;
    }
    if (line_has_word) line += ' ';
    line += word;
    line_has_word = true;
    at = end + 1;
  }
  return wrapped + line + "\n";
}

}  // namespace chanbox
