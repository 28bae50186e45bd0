#include "channels/buffer_operations.h"

#include <algorithm>
#include <utility>

#include "channels/number_template.h"
#include "shell/program_state.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

constexpr int kChannelsPerBlock = 20;
constexpr int kBlockWidth = 15;
constexpr int kFirstBlockRow = 4;
constexpr const char* kInUseLine = "##. ###.####~#";
constexpr const char* kEmptyLine = "##.";

}  // namespace

void ClearChannels(ChannelBuffer& buffer, int first, int last) {
  for (int n = first; n <= last; ++n) buffer[n] = Channel{};
}

std::string BufferLine(int n, const Channel& channel) {
  if (!channel.InUse()) return FormatTemplate(kEmptyLine, {static_cast<double>(n)});
  return FormatTemplate(
      kInUseLine, {static_cast<double>(n), channel.frequency, static_cast<double>(channel.mode)});
}

void DisplayBuffer(ProgramState& state) {
  TextScreen& screen = state.io.screen;
  ShowHeader(state);
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    int block = (n - 1) / kChannelsPerBlock;
    int row = n - block * kChannelsPerBlock + kFirstBlockRow - 1;
    int column = 1 + block * kBlockWidth;
    std::string line = BufferLine(n, state.buffer[n]);
    // A line too long for the last block would wrap onto the first block of the next row.
    line.resize(std::min<size_t>(line.size(), kScreenColumns - column + 1));
    screen.MoveTo(row, column);
    screen.Write(line);
    screen.EndLine();
  }
  PrintAt(state, kScreenRows, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

void SortChannels(ChannelBuffer& buffer) {
  // A fixed number of exchange passes: enough for any order of 99 channels, and stable, so
  // equal frequencies keep their order.
  for (int pass = 0; pass < kLastChannel; ++pass) {
    for (int j = kFirstChannel; j < kLastChannel; ++j) {
      if (buffer[j].frequency > buffer[j + 1].frequency) std::swap(buffer[j], buffer[j + 1]);
    }
  }
}

void RemoveDuplicateChannels(ChannelBuffer& buffer) {
  float comparison = buffer[kFirstChannel].frequency;
  for (int n = kFirstChannel + 1; n <= kLastChannel; ++n) {
    if (buffer[n].frequency != comparison) {
      comparison = buffer[n].frequency;
    } else {
      // The comparison value stays that of the last channel kept, not the emptied one.
      buffer[n] = Channel{};
    }
  }
}

}  // namespace chanbox
