#pragma once
// Which memories of two sets of channels differ, and how, at the receiver's resolution.

#include <vector>

#include "channels/channel_buffer.h"

namespace chanbox {

/// One memory that differs between two sets of channels.
struct ChannelDifference {
  int channel = 0;
  Channel first;
  Channel second;
  bool empty = false;      // in use on one side only
  bool frequency = false;  // both in use, frequencies apart by 100 Hz or more once rounded
  bool mode = false;       // both in use, modes not the same
};

/// The receiver stores a frequency to 100 Hz (the four decimals of a frequency file): two
/// frequencies are the same when they round to the same 100 Hz step.
long FrequencyStep(float frequency);

/// The memories 1..99 that differ, in order. A memory not in use on either side is the same
/// whatever else it holds; comments are not compared.
std::vector<ChannelDifference> CompareChannels(const ChannelBuffer& first,
                                               const ChannelBuffer& second);

}  // namespace chanbox
