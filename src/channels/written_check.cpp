#include "channels/written_check.h"

#include "radio/radio_commands.h"

namespace chanbox {
namespace {

bool HasMode(ModeCode mode) { return mode >= kModeAm && mode <= kModeSsb; }

}  // namespace

std::vector<MemoryDifference> DifferencesAfterWrite(const ChannelBuffer& written,
                                                    const ChannelBuffer& read,
                                                    const std::vector<int>& channels) {
  std::vector<MemoryDifference> differences;
  for (int n : channels) {
    const Channel& sent = written[n];
    const Channel& held = read[n];
    if (!Programmable(sent.frequency)) {
      if (held.InUse()) differences.push_back({n, WrittenDifference::kNotCleared});
      continue;
    }
    if (!held.InUse()) {
      differences.push_back({n, WrittenDifference::kBlank});
      continue;
    }
    const bool frequency = !SameAtReceiver(sent.frequency, held.frequency);
    const bool mode = HasMode(sent.mode) && held.mode != sent.mode;
    if (frequency && mode) {
      differences.push_back({n, WrittenDifference::kFrequencyAndMode});
    } else if (frequency) {
      differences.push_back({n, WrittenDifference::kFrequency});
    } else if (mode) {
      differences.push_back({n, WrittenDifference::kMode});
    }
  }
  return differences;
}

}  // namespace chanbox
