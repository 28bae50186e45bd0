#include "common/channel_text.h"

#include <charconv>

#include "freqfile/freq_file_format.h"

namespace chanbox {

std::string FrequencyText(float frequency) {
  char text[400];
  auto end = std::to_chars(text, text + sizeof text, static_cast<double>(frequency),
                           std::chars_format::fixed, 4)
                 .ptr;
  return std::string(text, end);
}

std::string ModeName(ModeCode mode) { return mode == kModeNone ? "none" : ModeText(mode); }

}  // namespace chanbox
