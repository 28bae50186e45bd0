/*
 * Gathers written text in held_ and sends it on through PrintableLines. Both ways of writing
 * append first and let PassOn decide what may go; sync also sends an unfinished line before it
 * flushes the target.
 */
#include "cli/printable_stream.h"

#include "base/printable_text.h"

namespace chanbox {

PrintableStreamBuffer::int_type PrintableStreamBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char byte = traits_type::to_char_type(ch);
  held_ += byte;
  if (byte == '\n') PassOn(false);
  return ch;
}

std::streamsize PrintableStreamBuffer::xsputn(const char* text, std::streamsize count) {
  held_.append(text, static_cast<size_t>(count));
  PassOn(false);
  return count;
}

int PrintableStreamBuffer::sync() {
  PassOn(true);
  return target_->pubsync();
}

void PrintableStreamBuffer::PassOn(bool all) {
  // With "ab\ncd" held, end is 3: the first line goes out and "cd" stays for later.
  const size_t end = all ? held_.size() : held_.rfind('\n') + 1;  // 0 when there is none
  if (end == 0) return;
  const std::string printed = PrintableLines(std::string_view(held_).substr(0, end));
  target_->sputn(printed.data(), static_cast<std::streamsize>(printed.size()));
  held_.erase(0, end);
}

}  // namespace chanbox
