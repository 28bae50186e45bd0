#include "channels/buffer_operations.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace chanbox {
namespace {

// The memories that hold channels of their own, in order.
std::vector<int> UnmarkedChannels(const ChannelBuffer& buffer, const MemoryMarks& marks) {
  std::vector<int> channels;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    if (!marks.Marked(n)) channels.push_back(n);
  }
  return channels;
}

}  // namespace

void ClearChannels(ChannelBuffer& buffer, int first, int last) {
  for (int n = std::max(first, buffer.first()); n <= std::min(last, buffer.last()); ++n) {
    buffer[n] = Channel{};
  }
}

void SortChannels(ChannelBuffer& buffer) { SortChannels(buffer, MemoryMarks(buffer.numbers())); }

void SortChannels(ChannelBuffer& buffer, const MemoryMarks& marks) {
  // A fixed number of exchange passes: enough for any order of the channels, and stable, so
  // equal frequencies keep their order.
  const std::vector<int> slots = UnmarkedChannels(buffer, marks);
  for (size_t pass = 0; pass < slots.size(); ++pass) {
    for (size_t j = 0; j + 1 < slots.size(); ++j) {
      Channel& here = buffer[slots[j]];
      Channel& next = buffer[slots[j + 1]];
      if (here.frequency > next.frequency) std::swap(here, next);
    }
  }
}

void RemoveDuplicateChannels(ChannelBuffer& buffer) {
  RemoveDuplicateChannels(buffer, MemoryMarks(buffer.numbers()));
}

void RemoveDuplicateChannels(ChannelBuffer& buffer, const MemoryMarks& marks) {
  const std::vector<int> slots = UnmarkedChannels(buffer, marks);
  if (slots.empty()) return;
  Frequency comparison = buffer[slots.front()].frequency;
  for (size_t j = 1; j < slots.size(); ++j) {
    Channel& channel = buffer[slots[j]];
    if (channel.frequency != comparison) {
      comparison = channel.frequency;
    } else {
      // The comparison value stays that of the last channel kept, not the emptied one.
      channel = Channel{};
    }
  }
}

}  // namespace chanbox
