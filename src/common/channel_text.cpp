#include "common/channel_text.h"

#include "freqfile/freq_file_format.h"

namespace chanbox {

std::string FrequencyText(Frequency frequency) { return frequency.MHzText(4); }

std::string ModeName(ModeCode mode) { return mode == kModeNone ? "none" : ModeText(mode); }

}  // namespace chanbox
