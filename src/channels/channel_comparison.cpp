#include "channels/channel_comparison.h"

namespace chanbox {

std::vector<ChannelDifference> CompareChannels(const ChannelBuffer& first,
                                               const ChannelBuffer& second,
                                               const ReceiverDescription& model) {
  static const Channel kEmpty{};
  std::vector<ChannelDifference> differences;
  for (int n = model.memories.first; n <= model.memories.last; ++n) {
    const Channel& a = first.Has(n) ? first[n] : kEmpty;
    const Channel& b = second.Has(n) ? second[n] : kEmpty;
    ChannelDifference difference{n, a, b};
    if (a.InUse() != b.InUse()) {
      difference.empty = true;
    } else if (a.InUse()) {
      difference.frequency = !model.SameAtReceiver(a.frequency, b.frequency);
      // A filter not given (a file that names none) is no difference from the receiver's.
      difference.mode = a.mode != b.mode || (a.filter != kFilterNone && b.filter != kFilterNone &&
                                             a.filter != b.filter);
    }
    if (difference.empty || difference.frequency || difference.mode) {
      differences.push_back(difference);
    }
  }
  return differences;
}

}  // namespace chanbox
