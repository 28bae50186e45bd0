#include "messages/channel_text.h"

#include "freqfile/freq_file_format.h"
#include "messages/transfer_text.h"

namespace chanbox {

std::string FrequencyText(Frequency frequency) { return frequency.ExactMHzText(4); }

std::string ModeName(ModeCode mode) { return mode == kModeNone ? "none" : ModeText(mode); }

std::string ModeName(ModeCode mode, const ReceiverDescription& model) {
  const auto row = NameOfMode(mode);
  return row && model.SetsMode(mode) ? std::string(row->name) : ModeName(mode);
}

std::string CountOf(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string MemoriesText(const std::vector<int>& channels) {
  return std::string(channels.size() == 1 ? "memory " : "memories ") + ChannelList(channels);
}

}  // namespace chanbox
