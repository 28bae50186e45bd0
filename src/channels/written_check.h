#pragma once
// What a read-back of the receiver shows about a write: the memories that do not hold what
// was sent to them.

#include <vector>

#include "channels/channel_buffer.h"

namespace chanbox {

enum class WrittenDifference {
  kFrequency,         // programmed, and the receiver holds another frequency
  kMode,              // programmed with AM, FM, FMN or SSB, and the receiver holds another mode
  kFrequencyAndMode,  // both of the above
  kBlank,             // programmed, and the receiver's memory is blank
  kNotCleared,        // cleared, and the receiver's memory is in use
};

struct MemoryDifference {
  int channel = 0;
  WrittenDifference difference = WrittenDifference::kFrequency;
  bool operator==(const MemoryDifference&) const = default;
};

/// The channels among `channels` whose memory, as read back into `read`, does not hold what
/// `written` sent it: the frequency as the set-frequency frame carried it (SameAtReceiver, so a
/// fifth decimal the frame dropped is no difference), the mode exactly for a channel with a
/// mode (one without keeps the receiver's), and blank for a channel that was cleared.
std::vector<MemoryDifference> DifferencesAfterWrite(const ChannelBuffer& written,
                                                    const ChannelBuffer& read,
                                                    const std::vector<int>& channels);

}  // namespace chanbox
