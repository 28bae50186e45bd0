#include "channels/buffer_operations.h"

#include <utility>

namespace chanbox {

void ClearChannels(ChannelBuffer& buffer, int first, int last) {
  for (int n = first; n <= last; ++n) buffer[n] = Channel{};
}

void SortChannels(ChannelBuffer& buffer) {
  // A fixed number of exchange passes: enough for any order of 99 channels, and stable, so
  // equal frequencies keep their order.
  for (int pass = 0; pass < kLastChannel; ++pass) {
    for (int j = kFirstChannel; j < kLastChannel; ++j) {
      if (buffer[j].frequency > buffer[j + 1].frequency) std::swap(buffer[j], buffer[j + 1]);
    }
  }
}

void RemoveDuplicateChannels(ChannelBuffer& buffer) {
  Frequency comparison = buffer[kFirstChannel].frequency;
  for (int n = kFirstChannel + 1; n <= kLastChannel; ++n) {
    if (!SameAtReceiver(buffer[n].frequency, comparison)) {
      comparison = buffer[n].frequency;
    } else {
      // The comparison value stays that of the last channel kept, not the emptied one.
      buffer[n] = Channel{};
    }
  }
}

}  // namespace chanbox
