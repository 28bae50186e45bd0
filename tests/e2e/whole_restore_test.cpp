// A restore gives back the receiver the backup came from, through the real program against
// chanbox-sim on a pty: memories above 1000 MHz, which CI-V cannot set, are left as they are and
// verify and diff agree; inputs that mean nothing clear nothing; a backup never goes over the
// file being restored; and a backup that did not read every memory restores only what it read.

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_commands.h"

namespace chanbox::e2e {
namespace {

class WholeRestore : public SimulatorCommands, public ::testing::Test {};

bool Has(const CommandResult& result, const std::string& part) {
  return (result.out + result.err).find(part) != std::string::npos;
}

// The built-in memories hold 1296.2 and 1297.5 MHz in 44 and 45, set on the front panel.
TEST_F(WholeRestore, ABackupRestoredIsTheSameReceiverAbove1GHzToo) {
  StartSimulator();
  CommandResult backup = Chanbox({"backup", "all.frq"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  ASSERT_EQ(directory_.ReadFile("all.frq"), BuiltInMemoriesFile());

  CommandResult restore = Chanbox({"restore", "all.frq", "--yes", "--verify"});
  EXPECT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Has(restore, "Left as they are, as CI-V cannot set frequencies above 1000 MHz: "
                           "44 (1296.2000 MHz), 45 (1297.5000 MHz)."))
      << Describe(restore);
  EXPECT_TRUE(Has(restore, "Verified ")) << Describe(restore);
  CommandResult diff = Chanbox({"diff", "all.frq", "radio"});
  EXPECT_EQ(diff.exit_status, 0) << Describe(diff);
  EXPECT_EQ(SimulatorMemories(), BuiltInMemoriesFile());
}

TEST_F(WholeRestore, InputsThatMeanNothingClearNothing) {
  directory_.WriteFile("empty.frq", "");
  directory_.WriteFile("blank.frq", "\r\n\r\n\r\n");
  StartSimulator();
  const std::string chanbox = std::string(kChanboxBinary) + " restore - --yes --port '" +
                              simulator_->DevicePath() + "'";
  for (const CommandResult& refused :
       {Chanbox({"restore", "empty.frq", "--yes"}), Chanbox({"restore", "blank.frq", "--yes"}),
        Shell("printf '' | " + chanbox), Shell("gzip -dc missing.frq.gz 2>/dev/null | " + chanbox)}) {
    EXPECT_EQ(refused.exit_status, 1) << Describe(refused);
    EXPECT_TRUE(Has(refused, "holds no channel in use")) << Describe(refused);
  }
  EXPECT_EQ(SimulatorMemories(), BuiltInMemoriesFile()) << "not one memory cleared";
}

TEST_F(WholeRestore, ABackupNeverGoesOverTheFileBeingRestored) {
  directory_.WriteFile("same.frq", "145.5000\tFM\r\n");
  ASSERT_EQ(symlink("same.frq", directory_.PathOf("link.frq").c_str()), 0);
  StartSimulator();
  for (const std::string& saved :
       {std::string("./same.frq"), directory_.PathOf("same.frq"), std::string("link.frq")}) {
    CommandResult restore = Chanbox({"restore", "same.frq", "--yes", "--backup", saved});
    EXPECT_EQ(restore.exit_status, 1) << Describe(restore);
    EXPECT_TRUE(Has(restore, "names the file being restored")) << Describe(restore);
    EXPECT_EQ(directory_.ReadFile("same.frq"), "145.5000\tFM\r\n");
  }
  EXPECT_EQ(SimulatorMemories(), BuiltInMemoriesFile()) << "nothing read or sent";
}

// The receiver goes off in the middle of a backup: with --partial, what was read is saved and
// the rest marked as not read, so that restoring it into a receiver programs only those.
TEST_F(WholeRestore, APartialBackupRestoresOnlyWhatItRead) {
  StartSimulator({"--silent-after-frames", "31"});  // three frames a memory: off in memory 11
  CommandResult backup = Chanbox({"backup", "part.frq", "--partial"});
  EXPECT_EQ(backup.exit_status, 1) << Describe(backup);
  EXPECT_TRUE(Has(backup, "memories 11-99 are marked in it as not read")) << Describe(backup);
  simulator_.reset();

  // Another receiver, each memory at 430 MHz: only memories 1 to 10 are programmed.
  FileLines others;
  for (int n = 1; n <= 99; ++n) others.push_back({n, "430.0000\tFMN"});
  directory_.WriteFile("others.frq", FrequencyFile(others));
  StartSimulator({"--memories", "others.frq"});
  CommandResult restore = Chanbox({"restore", "part.frq", "--yes"});
  EXPECT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Has(restore, "left 89 as they were")) << Describe(restore);
  FileLines expected;
  for (const auto& line : BuiltInMemoryLines()) {
    if (line.first <= 10) expected.push_back(line);
  }
  for (int n = 11; n <= 99; ++n) expected.push_back({n, "430.0000\tFMN"});
  EXPECT_EQ(SimulatorMemories(), FrequencyFile(expected));
}

}  // namespace
}  // namespace chanbox::e2e
