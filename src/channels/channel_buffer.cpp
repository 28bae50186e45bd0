#include "channels/channel_buffer.h"

namespace chanbox {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes of the UTF-8 sequence a byte leads, or 0 when it leads none.
size_t SequenceLength(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

}  // namespace

size_t CharacterBoundary(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  size_t start = limit;
  while (start > 0 && limit - start < 3 && IsContinuation(byte(start))) --start;
  size_t length = SequenceLength(byte(start));
  if (start == limit || length <= limit - start || start + length > text.size()) return limit;
  for (size_t at = limit + 1; at < start + length; ++at) {
    if (!IsContinuation(byte(at))) return limit;
  }
  return start;
}

std::string FitComment(std::string_view text) {
  std::string comment(text.substr(0, CharacterBoundary(text, kCommentLength)));
  comment.resize(kCommentLength, ' ');
  return comment;
}

}  // namespace chanbox
