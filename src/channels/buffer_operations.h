#pragma once
// What the program does with the buffer alone: empty, sort, de-duplicate.

#include "channels/channel_buffer.h"

namespace chanbox {

/// Empties channels first..last (nothing when first > last).
void ClearChannels(ChannelBuffer& buffer, int first, int last);
/// Key "S": ascending by the exact frequency, stable, whole channels moved (so negative
/// frequencies come before the empty channels).
void SortChannels(ChannelBuffer& buffer);
/// Key "U": in each run of consecutive frequencies the same at the receiver (SameAtReceiver;
/// empty channels are all the same) only the first channel stays: programmed, the others would
/// be memories of the same frequency.
void RemoveDuplicateChannels(ChannelBuffer& buffer);

}  // namespace chanbox
