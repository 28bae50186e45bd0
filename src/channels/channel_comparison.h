#pragma once
// Which memories of two sets of channels differ, and how, as the receiver would hold them.

#include <vector>

#include "channels/channel_buffer.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// One memory that differs between two sets of channels.
struct ChannelDifference {
  int channel = 0;
  Channel first;
  Channel second;
  bool empty = false;      // in use on one side only
  bool frequency = false;  // both in use, frequencies not the same at the receiver
  bool mode = false;       // both in use, modes not the same (or both give filters that differ)
};

/// The model's memories that differ, in order (a memory a set of channels does not have is
/// empty there). Frequencies are compared by the model's SameAtReceiver, so a digit the
/// set-frequency frame drops is no difference. A memory not in use on either side is the same
/// whatever else it holds; comments are not compared.
std::vector<ChannelDifference> CompareChannels(const ChannelBuffer& first,
                                               const ChannelBuffer& second,
                                               const ReceiverDescription& model);

}  // namespace chanbox
