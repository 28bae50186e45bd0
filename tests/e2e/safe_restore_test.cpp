// restore with its safety net, through the real program against chanbox-sim on a pty: the
// read-back that finds a memory the receiver did not store, the backup made first that stops
// the restore when it cannot be completed, and the restore of the listed channels alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_commands.h"

namespace chanbox::e2e {
namespace {

// Memory 2 differs from the simulator's own; every other memory is cleared by a full restore.
const std::string kFile = "145.5000\tFM\r\n146.2350\tFMN\r\n";

class SafeRestore : public SimulatorCommands, public ::testing::Test {
 protected:
  CommandResult Restore(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"restore", "mem.frq", "--yes"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Chanbox(arguments);
  }
};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(SafeRestore, VerifyReadsEveryMemoryBackAndNamesTheOneTheReceiverDidNotStore) {
  directory_.WriteFile("mem.frq", kFile);
  const struct {
    std::vector<std::string> simulator;
    int status;
    std::string said;
  } cases[] = {
      {{}, 0, "Verified 99 memories: the receiver holds what was written."},
      {{"--ack-without-store", "2"},
       1,
       "chanbox: memory 2 differs (frequency and mode): mem.frq 146.2350 MHz FMN, receiver "
       "118.7000 MHz AM."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    StartSimulator(c.simulator);
    CommandResult restore = Restore({"--verify"});
    EXPECT_EQ(restore.exit_status, c.status) << Describe(restore);
    EXPECT_NE((restore.out + restore.err).find(c.said), std::string::npos) << Describe(restore);
    EXPECT_LE(Occurrences(restore.err, " differs ("), 1u) << Describe(restore);
    // The two phases, each to its end.
    EXPECT_NE(restore.err.find("writing memory 99 (99/99): "), std::string::npos);
    EXPECT_NE(restore.err.find("verifying memory 99 (99/99): "), std::string::npos);
  }
}

TEST_F(SafeRestore, NothingIsWrittenUnlessTheBackupFirstIsComplete) {
  directory_.WriteFile("mem.frq", kFile);
  const struct {
    std::vector<std::string> simulator;
    std::string saved;
    int status;
    std::string said;
  } cases[] = {
      // Switched off halfway through the backup: 3 frames a memory.
      {{"--silent-after-frames", "150"},
       "saved.frq",
       1,
       "nothing was saved to saved.frq and nothing was sent to the receiver"},
      {{}, "no/such/dir/saved.frq", 1, "cannot write no/such/dir/saved.frq: "},
      {{}, "saved.frq", 0, "Saved memories 1 to 99 to saved.frq."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::remove(directory_.PathOf("saved.frq").c_str());
    StartSimulator(c.simulator);
    CommandResult restore = Restore({"--backup", c.saved});
    EXPECT_EQ(restore.exit_status, c.status) << Describe(restore);
    EXPECT_NE((restore.out + restore.err).find(c.said), std::string::npos) << Describe(restore);
    if (c.status == 0) {
      EXPECT_EQ(directory_.ReadFile("saved.frq"), BuiltInMemoriesFile());
      EXPECT_EQ(SimulatorMemories(), kFile);
    } else {
      EXPECT_FALSE(directory_.Exists("saved.frq"));
      EXPECT_EQ(SimulatorMemories(), BuiltInMemoriesFile()) << "the receiver was written";
    }
  }
}

TEST_F(SafeRestore, OnlyListedProgramsTheChannelsInUseAndLeavesEveryOtherMemoryAsItIs) {
  // Memory 2 to program; 3 is outside what the receiver holds, so it too is left alone.
  directory_.WriteFile("mem.frq", "\r\n146.2350\tFMN\r\n1200.0000\tFM\r\n");
  StartSimulator({});
  CommandResult restore = Restore({"--only-listed", "--verify"});
  EXPECT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_NE(
      restore.out.find("Programmed 1 memory from mem.frq and left the other 98 as they were."),
      std::string::npos)
      << Describe(restore);
  EXPECT_NE(restore.out.find("Left as it was because CI-V cannot set it: 3 (1200.0000 MHz)."),
            std::string::npos)
      << Describe(restore);
  EXPECT_NE(restore.out.find("Verified 1 memory: "), std::string::npos) << Describe(restore);
  FileLines expected = BuiltInMemoryLines();
  for (auto& [number, line] : expected) {
    if (number == 2) line = "146.2350\tFMN";
  }
  EXPECT_EQ(SimulatorMemories(), FrequencyFile(expected));
}

// A fifth decimal the set-frequency frame drops: the receiver holds 50.1234 MHz, and the
// read-back and diff both call that the file's channel.
TEST_F(SafeRestore, VerifyAndDiffAgreeThatTheReceiverHoldsWhatTheFrameCarried) {
  directory_.WriteFile("mem.frq", "50.12346\tFM\r\n");
  StartSimulator({});
  CommandResult restore = Restore({"--verify"});
  EXPECT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_NE(restore.out.find("Verified 99 memories: the receiver holds what was written."),
            std::string::npos)
      << Describe(restore);
  CommandResult diff = RunChanbox({"diff", "mem.frq", "radio", "--port", simulator_->DevicePath()},
                                  directory_.Path());
  EXPECT_EQ(diff.exit_status, 0) << Describe(diff);
  EXPECT_EQ(diff.out, "mem.frq and radio hold the same channels.\n") << Describe(diff);
  EXPECT_EQ(SimulatorMemories(), " 50.1234\tFM\r\n");
}

}  // namespace
}  // namespace chanbox::e2e
