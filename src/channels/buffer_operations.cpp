#include "channels/buffer_operations.h"

namespace chanbox {

void ClearChannels(ChannelBuffer& buffer, int first, int last) {
  for (int n = first; n <= last; ++n) buffer[n] = Channel{};
}
void DisplayBuffer(ProgramState&) {}
void SortChannels(ChannelBuffer&) {}
void RemoveDuplicateChannels(ChannelBuffer&) {}

}  // namespace chanbox
