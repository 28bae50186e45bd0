// A restore never destroys what it cannot put back: inputs that mean nothing, a backup over the
// file being restored, memories a backup did not read, memories CI-V cannot set, modes the
// receiver has not, a read-back that stops part way, and a conversion of what could not be read.

#include <gtest/gtest.h>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/switched_off_port.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

class CliSafeRestore : public CliFixture, public ::testing::Test {
 protected:
  CliSafeRestore() { sim::LoadBuiltInMemories(receiver); }
  // The receiver's memories as a backup gives them, from chanbox's own reading of the model.
  std::string Backup() {
    EXPECT_EQ(Chanbox({"backup", "all.frq"}), kCliSuccess) << err.str();
    return files.files["all.frq"];
  }
};

TEST_F(CliSafeRestore, AnInputWithNoChannelInUseIsRefusedUnlessForced) {
  const struct {
    const char* what;
    std::string name;
    std::string content;
  } cases[] = {
      {"an empty file", "empty.frq", ""},
      {"blank lines", "blank.frq", "\r\n\r\n  \t\r\n"},
      {"empty standard input", "-", ""},
      {"a CSV of only its header", "header.csv", "Location,Name,Frequency,Mode\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.files[c.name == "-" ? "/dev/stdin" : c.name] = c.content;
    receiver.frames_received.clear();
    EXPECT_EQ(Chanbox({"restore", c.name, "--yes"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(),
                         "holds no channel in use, so restoring it would only clear "
                         "memories; nothing was sent to the receiver"))
        << err.str();
    EXPECT_TRUE(receiver.frames_received.empty());
  }
  EXPECT_EQ(Chanbox({"restore", "empty.frq", "--yes", "--force"}), kCliSuccess) << err.str();
  EXPECT_TRUE(receiver.memory(1).blank) << "forced, every memory is cleared";
}

TEST_F(CliSafeRestore, ABackupNamingTheFileBeingRestoredIsRefusedBeforeAnything) {
  const std::string kept = Backup();
  files.same_files = {{"all.frq", "./all.frq"}, {"all.frq", "/home/operator/radio/all.frq"}};
  const struct {
    const char* saved;
    int status;
    const char* said;
  } cases[] = {
      // The same spelling is a wrong command line; any other name of the same file is found by
      // what it is.
      {"all.frq", kCliUsageError, "--backup all.frq cannot be the file to restore"},
      {"./all.frq", kCliFailure, "--backup ./all.frq names the file being restored"},
      {"/home/operator/radio/all.frq", kCliFailure, "names the file being restored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    files.files[c.saved] = kept;
    receiver.frames_received.clear();
    EXPECT_EQ(Chanbox({"restore", "all.frq", "--yes", "--backup", c.saved}), c.status);
    EXPECT_TRUE(Contains(err.str(), c.said)) << err.str();
    EXPECT_TRUE(receiver.frames_received.empty()) << "nothing read, nothing sent";
    EXPECT_EQ(files.files["all.frq"], kept);
  }
  // Standard input sent from the file is that file by another name.
  files.files["/dev/stdin"] = kept;
  files.same_files.push_back({"/dev/stdin", "all.frq"});
  receiver.frames_received.clear();
  EXPECT_EQ(Chanbox({"restore", "-", "--yes", "--backup", "all.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "--backup all.frq names the file being restored")) << err.str();
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_EQ(files.files["all.frq"], kept);
  // Another file is a backup as before.
  EXPECT_EQ(Chanbox({"restore", "all.frq", "--yes", "--backup", "before.frq"}), kCliSuccess)
      << err.str();
  EXPECT_EQ(files.files["before.frq"], kept);
}

// A backup of the scan memories, restored, programs those and leaves the rest as they are:
// the memories it did not read are marked so in it, not empty.
TEST_F(CliSafeRestore, ARestoreOfAPartialBackupLeavesTheMemoriesItDidNotRead) {
  ASSERT_EQ(Chanbox({"backup", "scan.frq", "--scan-only"}), kCliSuccess) << err.str();
  EXPECT_EQ(Chanbox({"show", "scan.frq"}), kCliSuccess);
  EXPECT_TRUE(Contains(out.str(),
                       "Not read when it was saved: memories 1-79 (a restore leaves these "
                       "memories as they are)."))
      << out.str();
  receiver.SetMemory(1, 146.52_sim_MHz, kModeFm);
  receiver.SetMemory(80, 146.52_sim_MHz, kModeFm);
  receiver.frames_received.clear();
  answer = true;
  ASSERT_EQ(Chanbox({"restore", "scan.frq"}), kCliSuccess) << err.str();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(questions[0],
                       "Left as they are, as the file says they were not read "
                       "when it was saved: 1-79."))
      << questions[0];
  EXPECT_EQ(receiver.memory(1).frequency_hz, 146.52_sim_MHz) << "not read, so left alone";
  EXPECT_EQ(receiver.memory(80).frequency_hz, 121.5_sim_MHz) << "read, so put back";
  EXPECT_EQ(SelectedMemories().size(), 20u);
  EXPECT_TRUE(Contains(out.str(), "left 79 as they were")) << out.str();
  // Compared with the receiver, the memories not read are not compared.
  EXPECT_EQ(Chanbox({"diff", "scan.frq", "radio"}), kCliSuccess) << out.str() << err.str();
  EXPECT_TRUE(Contains(err.str(), "scan.frq marks memories 1-79 as not read")) << err.str();
}

// A CSV marks the memories a backup did not read (ChanboxMemory "unread"), so that a restore
// of it leaves them as they are, as it does for a frequency file.
TEST_F(CliSafeRestore, ABackupOfSomeMemoriesIntoACsvMarksTheOthers) {
  receiver.SetMemory(80, 121.5_sim_MHz, kModeAm);
  ASSERT_EQ(Chanbox({"backup", "scan.csv", "--scan-only"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(files.files["scan.csv"], "unread")) << files.files["scan.csv"];
  receiver.SetMemory(1, 146.52_sim_MHz, kModeFm);
  receiver.SetMemory(80, 146.52_sim_MHz, kModeFm);
  receiver.frames_received.clear();
  answer = true;
  ASSERT_EQ(Chanbox({"restore", "scan.csv"}), kCliSuccess) << err.str();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(questions[0], "not read when it was saved: 1-79.")) << questions[0];
  EXPECT_EQ(receiver.memory(1).frequency_hz, 146.52_sim_MHz) << "not read, so left alone";
  EXPECT_EQ(receiver.memory(80).frequency_hz, 121.5_sim_MHz) << "read, so put back";
}

// Memories above 1000 MHz are read and saved; a restore of the backup leaves them as they are
// (CI-V cannot set them), names them before the question and after, and verify and diff agree
// that the receiver holds the file.
TEST_F(CliSafeRestore, ABackupRestoredGivesBackTheSameReceiverAbove1GHzToo) {
  const std::string backup = Backup();
  EXPECT_TRUE(Contains(backup, "%1296.2000\tSSB\r\n%1297.5000\tFMN\r\n")) << backup;
  ASSERT_EQ(Chanbox({"restore", "all.frq", "--verify"}), kCliSuccess) << err.str();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(questions[0],
                       "Left as they are, as CI-V cannot set frequencies above "
                       "1000 MHz: 44 (1296.2000 MHz), 45 (1297.5000 MHz)."))
      << questions[0];
  EXPECT_TRUE(Contains(out.str(),
                       "Left as they were because CI-V cannot set them: 44 "
                       "(1296.2000 MHz), 45 (1297.5000 MHz)."))
      << out.str();
  // The progress does not say it writes them: it says it leaves them, and reads them back.
  EXPECT_TRUE(Contains(err.str(), "writing memory 44 (44/99): 1296.2000 MHz, left as it is\n"))
      << err.str();
  EXPECT_TRUE(Contains(err.str(), "verifying memory 44 (44/99): 1296.2000 MHz\n")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "writing memory 43 (43/99): empty\n")) << err.str();
  EXPECT_EQ(receiver.memory(44).frequency_hz, 1296.2_sim_MHz);
  EXPECT_EQ(receiver.memory(45).frequency_hz, 1297.5_sim_MHz);
  EXPECT_TRUE(Contains(out.str(), "Verified")) << out.str();
  EXPECT_EQ(Chanbox({"diff", "all.frq", "radio"}), kCliSuccess) << out.str();
  EXPECT_EQ(Chanbox({"backup", "again.frq"}), kCliSuccess);
  EXPECT_EQ(files.files["again.frq"], backup);
}

TEST_F(CliSafeRestore, AFrequencyThatIsNotWhollyANumberIsRefusedNamingTheLine) {
  const struct {
    std::string line;
    std::string said;
  } cases[] = {
      {"146,52\tFM", "line 1: not a channel: its frequency \"146,52\" is not wholly a number"},
      {"145.5abc\tFM", "line 1: not a channel: its frequency \"145.5abc\" is not wholly a number"},
      {"-146.52\tFM", "line 1: not a channel: its frequency -146.52 MHz is negative"},
      {"0x92\tFM", "line 1: not a channel: its frequency \"0x92\" is not wholly a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    files.files["odd.frq"] = c.line + "\r\n145.6\tFM\r\n";
    receiver.frames_received.clear();
    EXPECT_EQ(Chanbox({"restore", "odd.frq", "--yes"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.said)) << err.str();
    EXPECT_TRUE(receiver.frames_received.empty());
  }
}

TEST_F(CliSafeRestore, AModeTheReceiverCannotBeSetToIsNamedAndNotReportedAsProgrammed) {
  files.files["modes.frq"] = "145.5000\t7\r\n145.6000\tFM\r\n";
  EXPECT_EQ(Chanbox({"restore", "modes.frq", "--verify"}), kCliFailure);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(questions[0],
                       "Memory 1 has the mode 7, which the receiver cannot be set "
                       "to: it gets its frequency and keeps the receiver's mode."))
      << questions[0];
  EXPECT_TRUE(Contains(out.str(), "Programmed 1 memory")) << out.str();
  EXPECT_TRUE(Contains(err.str(), "Written without its mode: memory 1")) << err.str();
  EXPECT_FALSE(Contains(out.str(), "Verified")) << out.str();
}

TEST_F(CliSafeRestore, AVerifyWhoseReadBackStopsPartWayFails) {
  files.files["two.frq"] = "145.5000\tFM\r\n145.6000\tFM\r\n";
  // The write: 2 memories of 4 frames and 97 of 2; then the read-back stops in memory 11.
  SwitchedOffPort line(port, receiver, 2 * 4 + 97 * 2 + 10 * 3 + 1);
  EXPECT_EQ(ChanboxOn(line, {"restore", "two.frq", "--yes", "--verify"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(),
                       "the verification read of /dev/ttyS0 is not complete, so not "
                       "every memory was compared"))
      << err.str();
  EXPECT_FALSE(Contains(out.str(), "Verified")) << out.str();
}

TEST_F(CliSafeRestore, ConvertLeavesItsOutputAsItWasWhenItCouldNotReadTheInput) {
  files.files["good.csv"] = "kept";
  files.files["good.frq"] = "kept";
  files.files["binary.frq"] = std::string(
                                  "\x7f"
                                  "ELF\x01\x02\x00\x00",
                                  8) +
                              "\r\n";
  files.files["header.csv"] = "Location,Name,Frequency,Mode\r\n";
  files.files["blank.frq"] = "\r\n\r\n";
  const struct {
    const char* in;
    const char* out;
    const char* said;
  } cases[] = {
      {"binary.frq", "good.csv", "binary.frq is not a frequency file as chanbox reads it"},
      {"blank.frq", "good.csv", "blank.frq holds no channel in use"},
      {"header.csv", "good.frq", "header.csv holds no channel in use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Chanbox({"convert", c.in, c.out}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.said)) << err.str();
    EXPECT_TRUE(Contains(err.str(), std::string("so nothing was written to ") + c.out))
        << err.str();
    EXPECT_EQ(files.files[c.out], "kept");
  }
}

}  // namespace
}  // namespace chanbox::testing
