// restore through the command line: what it programs, clears and leaves, the question it asks
// first, and what it says when the receiver or the file fails it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;
using sim::ReceiverModel;

// Runs restore against a simulated receiver whose memories are already filled, with mem.frq as the
// usual input. SetUp writes that file and loads the receiver; a test then sets the answer to the
// question or a fault, calls Chanbox, and checks the exit code, the texts, the questions asked and
// the receiver's memories. The six channels cover the three outcomes: 1, 2, 40 and 80 can be
// programmed, 5 lies below 25 MHz and is cleared, and 99 lies above 1000 MHz and is left alone.
class CliRestore : public CliFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    ChannelBuffer buffer(kIcR7000.memories);
    buffer[1] = MakeChannel(118.1_MHz, kModeAm, "Tower");
    buffer[2] = MakeChannel(145.6_MHz, kModeFm);
    buffer[5] = MakeChannel(10.0_MHz, kModeAm, "below the range");
    buffer[40] = MakeChannel(439.05_MHz, kModeFmn);
    // Exactly the upper limit, which still counts as settable.
    buffer[80] = MakeChannel(1000.0_MHz, kModeSsb);
    buffer[99] = MakeChannel(1296.2_MHz, kModeSsb, "23 cm");
    files.files["mem.frq"] = FormatFrequencyFile(buffer);
    sim::LoadBuiltInMemories(receiver);  // all of it is overwritten
  }
};

TEST_F(CliRestore, ProgramsTheInRangeChannelsClearsTheEmptyAndLeavesWhatCiVCannotSet) {
  EXPECT_EQ(Chanbox({"restore", "mem.frq"}), kCliSuccess) << err.str();
  // Memories not set here keep their fresh state. The loop compares 99 with it too, although
  // restore leaves that one alone, so the built-in memories must have it in the same state.
  ReceiverModel expected;
  expected.SetMemory(1, 118.1_sim_MHz, kModeAm);
  expected.SetMemory(2, 145.6_sim_MHz, kModeFm);
  expected.SetMemory(40, 439.05_sim_MHz, kModeFmn);
  expected.SetMemory(80, 1000.0_sim_MHz, kModeSsb);
  for (int n = 1; n <= kIcR7000.memories.last; ++n) {
    SCOPED_TRACE("memory " + std::to_string(n));
    EXPECT_EQ(receiver.memory(n).blank, expected.memory(n).blank);
    EXPECT_EQ(receiver.memory(n).frequency_hz, expected.memory(n).frequency_hz);
    EXPECT_EQ(receiver.memory(n).mode_data, expected.memory(n).mode_data);
  }
  // Of 99 memories, 4 are programmed and 1 is left, so 94 are cleared: the 93 empty ones and
  // memory 5.
  EXPECT_TRUE(
      Contains(out.str(), "Programmed 4 memories and cleared 94 from mem.frq; left 1 as it was."))
      << out.str();
  EXPECT_TRUE(Contains(out.str(),
                       "Left as it was because CI-V cannot set it: 99 (1296.2000 "
                       "MHz).\nCleared because its frequency is below 25 MHz: 5 "
                       "(10.0000 MHz)."))
      << out.str();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(
      Contains(questions[0],
               "This will overwrite 98 of the 99 memory channels of the receiver on "
               "/dev/ttyS0.\nmem.frq: 4 memories to be programmed, 94 to be cleared, 1 left "
               "as it is.\nLeft as it is, as CI-V cannot set frequencies above 1000 "
               "MHz: 99 (1296.2000 MHz).\n"))
      << questions[0];
  // Without --backup a restore writes no file.
  EXPECT_TRUE(files.writes.empty());
}

TEST_F(CliRestore, SendsNothingWithoutAYes) {
  struct Case {
    const char* what;
    // False is a typed no; an empty value means there is nobody to ask, and the message then
    // points to --yes.
    std::optional<bool> answer;
    const char* message;
  };
  for (const Case& c : {Case{"NoAnswered", false, "nothing was sent to the receiver"},
                        Case{"NoTerminal", std::nullopt, "give --yes"}}) {
    SCOPED_TRACE(c.what);
    answer = c.answer;
    // The error text builds up over runs, so the first case's message would otherwise still be
    // there in the second.
    err.str("");
    EXPECT_EQ(Chanbox({"restore", "mem.frq"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
    EXPECT_TRUE(receiver.frames_received.empty());
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(CliRestore, YesAsksNothing) {
  // With nobody to answer, a question would make the run fail, so success shows that none was
  // needed.
  answer = std::nullopt;
  EXPECT_EQ(Chanbox({"restore", "mem.frq", "--yes"}), kCliSuccess) << err.str();
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(receiver.memory(1).blank);
}

TEST_F(CliRestore, SilentReceiverSaysWhatWasNotWritten) {
  // The line gives back what was sent but no reply follows, so an echo must not be taken for an
  // answer.
  receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
  EXPECT_EQ(Chanbox({"restore", "mem.frq", "--yes"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "Stopped at memory 1: The receiver does not answer"))
      << err.str();
  // The first failure ends the run: memory 1 failed on the line, and the other 98 were never
  // tried.
  EXPECT_TRUE(Contains(err.str(), "Memories not written: 1 (line failed), 2-99 (not reached)."))
      << err.str();
}

// What the receiver refused is not reported as done, a frequency just below the range is named
// as the file gives it, and a --verify that reads nothing back says so.
TEST_F(CliRestore, AMemoryTheReceiverRefusedToClearIsNotSaidToBeCleared) {
  // A line's position is its memory number: 1 can be programmed, 2 to 4 are empty, and 5 and 6 lie
  // below 25 MHz.
  files.files["low.frq"] = "118.1\tAM\r\n\r\n\r\n\r\n10\tAM\r\n24.99995\tFM\r\n";
  constexpr uint8_t kClearMemory = 0x0B;
  // Refuses the clear command for memory 5 alone, so memory 6 is still cleared.
  receiver.faults.ng_in_memory = {{kClearMemory, 5}};
  EXPECT_EQ(Chanbox({"restore", "low.frq", "--yes", "--verify"}), kCliFailure);
  // All five decimals are kept; rounded to four, the frequency would read 25.0000 and contradict
  // the sentence.
  EXPECT_TRUE(Contains(out.str(),
                       "Cleared because its frequency is below 25 MHz: 6 (24.99995 "
                       "MHz).\n"))
      << out.str();
  EXPECT_FALSE(Contains(out.str(), "5 (10.0000 MHz)")) << out.str();
  EXPECT_TRUE(Contains(err.str(), "Memory not written: 5 (refused).")) << err.str();
  EXPECT_TRUE(Contains(err.str(),
                       "chanbox: --verify was skipped, as the receiver refused to "
                       "store memories: nothing was read back.\n"))
      << err.str();
  EXPECT_FALSE(Contains(err.str(), "verifying")) << err.str();
}

TEST_F(CliRestore, FileProblemsStopBeforeThePortIsOpened) {
  files.files["mem.csv"] = "Location,Name,Frequency,Mode\r\n0,Call,145.5,FM\r\n";
  struct Case {
    const char* file;
    const char* message;
  };
  for (const Case& c : {Case{"missing.frq", "cannot read missing.frq: No such file or directory"},
                        Case{"mem.csv", "mem.csv line 2: Location \"0\""}}) {
    SCOPED_TRACE(c.file);
    err.str("");
    EXPECT_EQ(Chanbox({"restore", c.file, "--yes"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
  }
  // Counted over both runs; as --yes was given, only the file problem can have stopped them.
  EXPECT_EQ(port.opens(), 0);
}

TEST_F(CliRestore, BackupThenRestoreLeavesTheProgrammableMemoriesAsTheyWere) {
  sim::LoadBuiltInMemories(receiver);
  // A copy, because the receiver itself is cleared below.
  ReceiverModel original = receiver;
  // Replaces the mem.frq from SetUp, so the restore reads back the receiver's own memories.
  ASSERT_EQ(Chanbox({"backup", "mem.frq"}), kCliSuccess) << err.str();
  // Emptied first, so whatever is found afterwards can only have come from the file.
  for (int n = 1; n <= kIcR7000.memories.last; ++n) receiver.ClearMemory(n);
  ASSERT_EQ(Chanbox({"restore", "mem.frq", "--yes"}), kCliSuccess) << err.str();
  for (int n = 1; n <= kIcR7000.memories.last; ++n) {
    SCOPED_TRACE("memory " + std::to_string(n));
    const sim::Memory& before = original.memory(n);
    // Memory 44 at 1296.2 MHz is above the limit, so it must still be blank at the end: it was
    // cleared above and restore cannot set it.
    bool programmable = !before.blank && before.frequency_hz <= sim::kHighestTunable;
    EXPECT_EQ(receiver.memory(n).blank, !programmable);
    if (programmable) {
      EXPECT_EQ(receiver.memory(n).frequency_hz, before.frequency_hz);
      EXPECT_EQ(receiver.memory(n).mode_data, before.mode_data);
    }
  }
  // The 23 cm memories are named as cleared.
  EXPECT_TRUE(Contains(out.str(), "44 (1296.2000 MHz), 45 (1297.5000 MHz)")) << out.str();
}

}  // namespace
}  // namespace chanbox::testing
