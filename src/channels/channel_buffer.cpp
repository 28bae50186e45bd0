#include "channels/channel_buffer.h"

namespace chanbox {

std::string FitComment(std::string_view text) {
  std::string comment(text.substr(0, kCommentLength));
  comment.resize(kCommentLength, ' ');
  return comment;
}

}  // namespace chanbox
