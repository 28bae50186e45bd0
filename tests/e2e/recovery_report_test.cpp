// Every recovery told once, by the phase it happened in, through the real program against
// chanbox-sim on a pty: a hang-up in the safety backup, the write or the read-back of one
// restore, or in diff's reading of the receiver, is recovered, counted and said once for its
// phase, and the exit status is what the memories make it. A hang-up whose line comes back dead
// a few times (the device opens, the line hangs up again at the first frame) is one recovery
// too, never three taken for a receiver that does not answer.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"

namespace chanbox::e2e {
namespace {

// Memory 2 differs from the simulator's own; every other memory is cleared by a full restore.
const std::string kFile = "145.5000\tFM\r\n146.2350\tFMN\r\n";

// The frames of each phase of `restore --backup --verify` of kFile: a read is select,
// frequency and mode; a memory programmed takes four frames, one cleared two.
constexpr int kFramesSaving = 99 * 3;
constexpr int kFramesWriting = 2 * 4 + 97 * 2;

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class RecoveryReport : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& options) {
    receiver_.reset();
    receiver_.emplace(directory_.Path(), options);
  }

  CommandResult Chanbox(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--port", receiver_->DevicePath()});
    return RunChanbox(arguments, directory_.Path());
  }

  // The hang-ups the simulator made, from the events of its log.
  size_t HangUps() const {
    std::ifstream log(directory_.PathOf("chanbox-sim.log"));
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    return Occurrences(text, "--- hang-up");
  }

  ScratchDirectory directory_;
  std::optional<SimulatedReceiver> receiver_;
};

TEST_F(RecoveryReport, AHangUpInEachPhaseOfACheckedRestoreIsSaidOnceForThatPhase) {
  const struct {
    const char* phase;
    int after_frames;
  } cases[] = {
      {"saving", kFramesSaving / 2},
      {"writing", kFramesSaving + kFramesWriting / 2},
      {"verifying", kFramesSaving + kFramesWriting + kFramesSaving / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    directory_.WriteFile("mem.frq", kFile);
    std::remove(directory_.PathOf("saved.frq").c_str());
    Start({"--hangup-after-frames", std::to_string(c.after_frames)});
    CommandResult restore =
        Chanbox({"restore", "mem.frq", "--yes", "--verify", "--backup", "saved.frq"});
    EXPECT_EQ(restore.exit_status, 0) << Describe(restore);
    EXPECT_EQ(HangUps(), 1u);
    const std::string note = "chanbox: While " + std::string(c.phase) +
                             ", the port failed 1 time and was reopened; each memory it hit was "
                             "done again in full.\n";
    EXPECT_EQ(Occurrences(restore.err, note), 1u) << Describe(restore);
    EXPECT_EQ(Occurrences(restore.err, "port failed"), 1u) << Describe(restore);
    EXPECT_NE(restore.out.find("Saved memories 1 to 99 to saved.frq.\n"), std::string::npos)
        << Describe(restore);
    EXPECT_NE(restore.out.find("Verified 99 memories: the receiver holds what was written.\n"),
              std::string::npos)
        << Describe(restore);
    EXPECT_EQ(directory_.ReadFile("saved.frq"), BuiltInMemoriesFile());
    EXPECT_EQ(receiver_->Memories(), kFile);
  }
}

TEST_F(RecoveryReport, AHangUpWhileDiffReadsTheReceiverIsSaidOnceAndChangesNoStatus) {
  directory_.WriteFile("same.frq", BuiltInMemoriesFile());
  directory_.WriteFile("other.frq", kFile);
  const struct {
    const char* file;
    int status;
    const char* said;
  } cases[] = {
      {"same.frq", 0, "same.frq and radio hold the same channels.\n"},
      {"other.frq", 1, "memories differ between other.frq and radio.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Start({"--hangup-after-frames", "150"});
    CommandResult diff = Chanbox({"diff", c.file, "radio"});
    EXPECT_EQ(diff.exit_status, c.status) << Describe(diff);
    EXPECT_EQ(HangUps(), 1u);
    EXPECT_EQ(Occurrences(diff.err, "chanbox: The port failed 1 time and was reopened; each "
                                    "memory it hit was done again in full.\n"),
              1u)
        << Describe(diff);
    EXPECT_EQ(Occurrences(diff.err, "port failed"), 1u) << Describe(diff);
    EXPECT_NE(diff.out.find(c.said), std::string::npos) << Describe(diff);
  }
}

// The simulator's hang-ups: the one after frame 60 and its dead returns. Without telling the
// returns from new failures, each would be a recovery of its own, and the third would end the
// backup as a receiver that does not answer.
TEST_F(RecoveryReport, AHangUpWhoseLineComesBackDeadIsOneRecovery) {
  for (int dead_returns : {1, 3}) {
    SCOPED_TRACE(dead_returns);
    std::remove(directory_.PathOf("mem.frq").c_str());
    Start({"--hangup-after-frames", "60", "--dead-returns", std::to_string(dead_returns)});
    CommandResult backup = Chanbox({"backup", "mem.frq"});
    EXPECT_EQ(backup.exit_status, 0) << Describe(backup);
    EXPECT_EQ(HangUps(), 1u + dead_returns);
    EXPECT_EQ(Occurrences(backup.err, "chanbox: The port failed 1 time and was reopened; each "
                                      "memory it hit was done again in full.\n"),
              1u)
        << Describe(backup);
    EXPECT_EQ(Occurrences(backup.err, "port failed"), 1u) << Describe(backup);
    EXPECT_EQ(directory_.ReadFile("mem.frq"), BuiltInMemoriesFile());
  }
}

}  // namespace
}  // namespace chanbox::e2e
