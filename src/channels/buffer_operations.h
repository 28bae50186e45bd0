#pragma once
// What the program does with the buffer alone: empty, sort, de-duplicate.

#include "channels/channel_buffer.h"

namespace chanbox {

/// Empties channels first..last (nothing when first > last).
void ClearChannels(ChannelBuffer& buffer, int first, int last);
/// Key "S": ascending by frequency, stable, whole channels moved.
void SortChannels(ChannelBuffer& buffer);
/// Key "U": in each run of consecutive equal frequencies only the first channel stays.
void RemoveDuplicateChannels(ChannelBuffer& buffer);

}  // namespace chanbox
