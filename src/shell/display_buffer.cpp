#include "shell/display_buffer.h"

#include <algorithm>
#include <string>

#include "base/number_template.h"
#include "shell/program_state.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

constexpr int kChannelsPerBlock = 20;
constexpr int kBlockWidth = 15;
constexpr int kFirstBlockRow = 4;
constexpr const char* kInUseLine = "##. ###.####~#";
constexpr const char* kEmptyLine = "##.";

// What stands after the number of a memory the buffer holds no channel for: 11 characters at
// most, so that the line keeps within its block.
constexpr const char* kUnreadText = " not read";
constexpr const char* kNotChannelText = " no channel";

// One memory as the buffer screen shows it.
std::string BufferLine(int n, const Channel& channel, const MemoryMark* mark) {
  if (mark) {
    return FormatTemplate(kEmptyLine, {static_cast<double>(n)}) +
           (mark->kind == MarkKind::kUnread ? kUnreadText : kNotChannelText);
  }
  if (!channel.InUse()) return FormatTemplate(kEmptyLine, {static_cast<double>(n)});
  return FormatTemplate(kInUseLine, {static_cast<double>(n), channel.frequency.ExactMHz(),
                                     static_cast<double>(channel.mode)});
}

}  // namespace

void DisplayBuffer(ProgramState& state) {
  TextScreen& screen = state.io.screen;
  ShowHeader(state);
  for (int n = state.buffer.first(); n <= state.buffer.last(); ++n) {
    int block = (n - 1) / kChannelsPerBlock;
    int row = n - block * kChannelsPerBlock + kFirstBlockRow - 1;
    int column = 1 + block * kBlockWidth;
    std::string line = BufferLine(n, state.buffer[n], state.marks.Of(n));
    // A line too long for the last block would wrap onto the first block of the next row.
    line.resize(std::min<size_t>(line.size(), kScreenColumns - column + 1));
    screen.MoveTo(row, column);
    screen.Write(line);
    screen.EndLine();
  }
  PrintAt(state, kScreenRows, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

}  // namespace chanbox
