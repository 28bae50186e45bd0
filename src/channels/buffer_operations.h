#pragma once
// What the program does with the buffer alone: empty, show, sort, de-duplicate.

#include <string>

#include "channels/channel_buffer.h"

namespace chanbox {

struct ProgramState;

/// Empties channels first..last (nothing when first > last).
void ClearChannels(ChannelBuffer& buffer, int first, int last);
/// One channel as the buffer screen shows it: "##. ###.####~#" when in use, else "##.".
std::string BufferLine(int n, const Channel& channel);
/// Menu key "6": the 99 channels in five blocks, then one key.
void DisplayBuffer(ProgramState& state);
/// Key "S": ascending by frequency, stable, whole channels moved.
void SortChannels(ChannelBuffer& buffer);
/// Key "U": in each run of consecutive equal frequencies only the first channel stays.
void RemoveDuplicateChannels(ChannelBuffer& buffer);

}  // namespace chanbox
