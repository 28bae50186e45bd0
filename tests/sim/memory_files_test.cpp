// The simulated receiver's memories in the frequency-file format.

#include "memory_files.h"

#include <gtest/gtest.h>

#include "builtin_memories.h"

namespace chanbox::sim {
namespace {

TEST(LoadMemories, FillsMemoryNFromLineNAndLeavesEmptyLinesBlank) {
  ReceiverModel receiver;
  receiver.SetMemory(2, 145.5, kModeFm);  // replaced by the file's empty line
  LoadMemories(receiver, "118.1000\tAM\r\n\r\n 50.2000\tSSB\tsix metres\r\n%1296.2000\tFMN\r\n");
  EXPECT_EQ(receiver.memory(1), (Memory{false, 118.1, {0x02}}));
  EXPECT_TRUE(receiver.memory(2).blank);
  EXPECT_EQ(receiver.memory(3), (Memory{false, 50.2, {0x05, 0x00}}));
  EXPECT_EQ(receiver.memory(4), (Memory{false, 1296.2, {0x05, 0x02}}));
  EXPECT_TRUE(receiver.memory(5).blank);
  EXPECT_TRUE(receiver.memory(99).blank);
}

TEST(FormatMemories, WritesTheMemoriesSoThatTheyLoadBackTheSame) {
  ReceiverModel receiver;
  LoadBuiltInMemories(receiver);
  const std::string file = FormatMemories(receiver);
  ReceiverModel loaded;
  LoadMemories(loaded, file);
  for (int n = 1; n <= kMemoryCount; ++n) EXPECT_EQ(loaded.memory(n), receiver.memory(n)) << n;
  EXPECT_EQ(FormatMemories(ReceiverModel()), "");
}

TEST(BuiltInMemories, HoldEveryKindOfChannelWithBlankOnesBetween) {
  ReceiverModel receiver;
  LoadBuiltInMemories(receiver);
  std::set<ModeCode> modes;
  int blank = 0, above_1025 = 0, scan = 0;
  for (int n = 1; n <= kMemoryCount; ++n) {
    const Memory& memory = receiver.memory(n);
    if (memory.blank) {
      ++blank;
      continue;
    }
    modes.insert(ModeCodeOf(memory.mode_data));
    if (memory.frequency_mhz > 1025) ++above_1025;
    if (n >= 80) ++scan;
    EXPECT_GE(memory.frequency_mhz, 25.0) << n;
  }
  EXPECT_EQ(modes, (std::set<ModeCode>{kModeAm, kModeFm, kModeFmn, kModeSsb}));
  EXPECT_GT(blank, 0);
  EXPECT_GT(above_1025, 0);
  EXPECT_GT(scan, 0);
}

}  // namespace
}  // namespace chanbox::sim
