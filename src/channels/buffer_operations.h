#pragma once
// What the program does with the buffer alone: empty, sort, de-duplicate.

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"

namespace chanbox {

/// Empties channels first..last (nothing when first > last); numbers the buffer does not have
/// are passed over.
void ClearChannels(ChannelBuffer& buffer, int first, int last);
/// Key "S": ascending by the exact frequency, stable, whole channels moved (so negative
/// frequencies come before the empty channels). The marked memories stay where they are: the
/// channels are sorted into the other memories.
void SortChannels(ChannelBuffer& buffer, const MemoryMarks& marks);
void SortChannels(ChannelBuffer& buffer);
/// Key "U": in each run of consecutive channels with the same stored frequency, to the hertz
/// (an empty channel is 0 Hz, so a channel of 40 Hz is in use and stays), only the first
/// channel stays and the others are emptied in place. Two frequencies the receiver would hold
/// alike are still two channels: the operator may mean both, and each has its own comment.
/// The marked memories are passed over: they are neither emptied nor compared.
void RemoveDuplicateChannels(ChannelBuffer& buffer, const MemoryMarks& marks);
void RemoveDuplicateChannels(ChannelBuffer& buffer);

}  // namespace chanbox
