#include "channels/channel_buffer.h"

#include "base/utf8_text.h"

namespace chanbox {

std::string FitComment(std::string_view text) {
  std::string comment(text.substr(0, CharacterBoundary(text, kCommentLength)));
  comment.resize(kCommentLength, ' ');
  return comment;
}

}  // namespace chanbox
