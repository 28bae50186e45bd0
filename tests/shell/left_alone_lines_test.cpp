/*
 * Checks how a list of memory numbers is folded into runs and cut to a given width, and how the
 * memories that a write plan leaves alone are told to the operator, one line for each reason. The
 * plans come from PlanWrite on hand-filled buffers, with marks where the reason needs them.
 * Sentences are compared whole, so a change of wording shows here too.
 */
#include "shell/left_alone_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frequency_literal.h"

namespace chanbox {
namespace {

// Both ends count: Every(1, 99, 2) gives the 50 odd numbers. The step must be above zero or the
// loop does not end.
std::vector<int> Every(int first, int last, int step) {
  std::vector<int> channels;
  for (int n = first; n <= last; n += step) channels.push_back(n);
  return channels;
}

// With 30 columns the six numbers and " and 44 more" take 29, and ", 13" would overrun; with 21,
// three numbers take 19.
TEST(MemoryListWithin, CutsBetweenRunsAndCountsTheMemoriesLeftOut) {
  const struct {
    std::vector<int> channels;
    size_t room;
    const char* list;
  } cases[] = {
      {Every(1, 79, 1), 30, "1-79"},
      {{2, 3, 4, 5, 8}, 30, "2-5, 8"},
      {Every(1, 99, 2), 30, "1, 3, 5, 7, 9, 11 and 44 more"},
      {Every(1, 99, 2), 21, "1, 3, 5 and 47 more"},
      // Not even the first run fits: its first memory stands for it.
      {{10, 11, 12, 50, 52}, 12, "10 and 4 more"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MemoryListWithin(c.channels, c.room), c.list);
  }
}

// One line for each reason, each within the 80 columns however many memories it names.
TEST(LeftAloneLines, NameEachReasonOnOneLineOfTheScreen) {
  ChannelBuffer buffer(kIcR7000.memories);
  for (int n : Every(41, 99, 2)) buffer[n] = Channel{1296.0_MHz, kModeFm};
  MemoryMarks marks(kIcR7000.memories);
  // Numbers 1, 4 ... 40 are 14 unread memories and 2, 5 ... 38 are 13 bad lines; the groups do not
  // overlap, so each memory has one reason.
  for (int n : Every(1, 40, 3)) marks.Set(n, MemoryMark{});
  for (int n : Every(2, 40, 3)) marks.Set(n, MemoryMark{MarkKind::kNotChannel, "x", "why"});
  const std::vector<std::string> lines =
      LeftAloneLines(PlanWrite(buffer, kIcR7000, WriteScope::kEveryChannel, marks), kIcR7000);
  ASSERT_EQ(lines.size(), 3u);
  // Too many to name with the reason: the short form, which fits the full 80 columns.
  EXPECT_EQ(lines[0],
            "Memories 41, 43, 45, 47, 49, 51 and 24 more above 1000 MHz are left as they are.");
  EXPECT_EQ(lines[1],
            "Memories 1, 4, 7, 10, 13 and 9 more are left as they are: they were not read.");
  EXPECT_EQ(lines[2],
            "Memories 2, 5, 8 and 10 more are left as they are: their lines are not channels.");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;

  buffer = ChannelBuffer(kIcR7000.memories);
  buffer[8] = Channel{1296.0_MHz, kModeFm};
  EXPECT_EQ(
      LeftAloneLines(PlanWrite(buffer, kIcR7000), kIcR7000),
      std::vector<std::string>{"Memory 8 above 1000 MHz is left as it is: CI-V cannot set it."});
  EXPECT_TRUE(
      LeftAloneLines(PlanWrite(ChannelBuffer(kIcR7000.memories), kIcR7000), kIcR7000).empty());
}

// Thirty of the 32 memories are filled, so the two empty ones would need a clear.
TEST(LeftAloneLines, NameTheMemoriesAModelWithoutMemoryClearKeeps) {
  const ReceiverDescription& r71 = *FindReceiverModel("IC-R71");
  ChannelBuffer buffer(r71.memories);
  for (int n = 1; n <= 30; ++n) buffer[n] = Channel{7.05_MHz, kModeAm};
  EXPECT_EQ(LeftAloneLines(PlanWrite(buffer, r71), r71),
            std::vector<std::string>{
                "Memories 31-32 are left as they are: the receiver cannot clear a memory."});
}

}  // namespace
}  // namespace chanbox
