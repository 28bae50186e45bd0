#include "channels/channel_comparison.h"

#include <cmath>

namespace chanbox {

long FrequencyStep(float frequency) { return std::lround(static_cast<double>(frequency) * 1e4); }

std::vector<ChannelDifference> CompareChannels(const ChannelBuffer& first,
                                               const ChannelBuffer& second) {
  std::vector<ChannelDifference> differences;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Channel& a = first[n];
    const Channel& b = second[n];
    ChannelDifference difference{n, a, b};
    if (a.InUse() != b.InUse()) {
      difference.empty = true;
    } else if (a.InUse()) {
      difference.frequency = FrequencyStep(a.frequency) != FrequencyStep(b.frequency);
      difference.mode = a.mode != b.mode;
    }
    if (difference.empty || difference.frequency || difference.mode) {
      differences.push_back(difference);
    }
  }
  return differences;
}

}  // namespace chanbox
