#include "freqfile/freq_file_format.h"

namespace chanbox {

std::string ModeText(ModeCode) { return {}; }
std::string FormatFrequencyFile(const ChannelBuffer&) { return {}; }
Channel ParseFrequencyLine(std::string_view) { return {}; }
ChannelBuffer ParseFrequencyFile(std::string_view) { return {}; }

}  // namespace chanbox
