#pragma once
// What a read-back of the receiver shows about a write: the memories that do not hold what
// was sent to them.

#include <vector>

#include "channels/channel_buffer.h"
#include "channels/write_plan.h"

namespace chanbox {

enum class WrittenDifference {
  kFrequency,         // programmed, and the receiver holds another frequency
  kMode,              // programmed with a mode it can be set to (and the filter, when one was
                      // given), and the receiver holds another
  kFrequencyAndMode,  // both of the above
  kBlank,             // programmed, and the receiver's memory is blank
  kNotCleared,        // cleared, and the receiver's memory is in use
};

struct MemoryDifference {
  int channel = 0;
  WrittenDifference difference = WrittenDifference::kFrequency;
  bool operator==(const MemoryDifference&) const = default;
};

/// The channels among `channels` whose memory, as read back into `read`, does not hold what the
/// plan sent it from `written`: the frequency the same at the plan's model (as the set-frequency
/// frame carried it, so a fifth decimal the frame dropped is no difference), the mode exactly
/// for a channel with a mode the receiver can be set to (any other keeps the receiver's) and its
/// filter when it gave one, and blank for a memory that was cleared. Memories the plan left
/// alone are not compared: among them those a model without memory clear could not clear.
std::vector<MemoryDifference> DifferencesAfterWrite(const WritePlan& plan,
                                                    const ChannelBuffer& written,
                                                    const ChannelBuffer& read,
                                                    const std::vector<int>& channels);

}  // namespace chanbox
