// backup through the command line: what it saves, from which memories, at which speed, and
// what it does when the settings, the port or the receiver fail it part way.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/switched_off_port.h"

namespace chanbox::testing {
namespace {

using sim::ReceiverModel;
using sim::SimulatedSerialPort;

// The buffer a complete backup of the receiver gives.
ChannelBuffer MemoriesOf(const ReceiverModel& receiver, int first = kIcR7000.memories.first) {
  // Memories below first, and blank ones, keep the default Channel, which is how a memory that was
  // not read or holds nothing appears in the buffer.
  ChannelBuffer buffer(kIcR7000.memories);
  for (int n = first; n <= kIcR7000.memories.last; ++n) {
    const sim::Memory& memory = receiver.memory(n);
    if (!memory.blank) {
      buffer[n] =
          MakeChannel(Frequency::FromHz(memory.frequency_hz), sim::ModeCodeOf(memory.mode_data));
    }
  }
  return buffer;
}

// CliFixture brings the receiver, the port, the files and the output streams; googletest builds a
// new one for each test, so faults set in one do not reach the next.
class CliBackup : public CliFixture, public ::testing::Test {};

TEST_F(CliBackup, BackupSavesTheReceiversMemoriesAndNothingElse) {
  sim::LoadBuiltInMemories(receiver);
  EXPECT_EQ(Chanbox({"backup", "mem.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files["mem.frq"], FormatFrequencyFile(MemoriesOf(receiver)));
  EXPECT_EQ(files.writes, std::vector<std::string>{"mem.frq"});  // chanbox.cfg is not created
  EXPECT_TRUE(Contains(out.str(), "Saved memories 1 to 99 to mem.frq")) << out.str();
  // Without --port the backup goes to /dev/ttyS0.
  EXPECT_EQ(port.device(), "/dev/ttyS0");
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(CliBackup, BackupOfTheScanMemoriesReadsOnlyThose) {
  sim::LoadBuiltInMemories(receiver);
  EXPECT_EQ(Chanbox({"backup", "scan.frq", "--scan-only", "--port", "/dev/ttyUSB0"}), kCliSuccess)
      << err.str();
  // The memories it did not read are marked so: a restore of the file leaves them alone.
  std::vector<int> unread;
  for (int n = 1; n < 80; ++n) unread.push_back(n);
  EXPECT_EQ(files.files["scan.frq"], FormatFrequencyFile(MemoriesOf(receiver, 80), unread));
  // The file alone would not show that the other memories were skipped, so the selections the
  // receiver saw are checked: 80 to 99 makes 20.
  std::vector<int> selected = SelectedMemories();
  ASSERT_EQ(selected.size(), 20u);
  EXPECT_EQ(selected.front(), 80);
  EXPECT_EQ(port.device(), "/dev/ttyUSB0");
}

// Where the line speed comes from: --baud, else chanbox.cfg, else 9600. The text in what is also
// the test's name, so it holds letters without spaces.
struct SpeedCase {
  const char* what;
  // No value means that chanbox.cfg is not there.
  std::optional<std::string> settings_file;
  std::vector<std::string> extra_arguments;
  int expected_speed;
};

class CliSpeeds : public CliBackup, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CliSpeeds, ComeFromChanboxCfgUnlessGivenAndTheFileStaysAsItIs) {
  if (GetParam().settings_file) files.files["chanbox.cfg"] = *GetParam().settings_file;
  std::vector<std::string> arguments = {"backup", "mem.frq"};
  for (const std::string& extra : GetParam().extra_arguments) arguments.push_back(extra);
  EXPECT_EQ(Chanbox(arguments), kCliSuccess) << err.str();
  EXPECT_EQ(port.baud_rate(), GetParam().expected_speed);
  EXPECT_EQ(files.writes, std::vector<std::string>{"mem.frq"});
  // A speed given by --baud is for this run alone: 2400 is used, but chanbox.cfg keeps its 1200.
  if (GetParam().settings_file) {
    EXPECT_EQ(files.files["chanbox.cfg"], *GetParam().settings_file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliSpeeds,
    ::testing::Values(
        SpeedCase{"NoFileGivesTheDefault", std::nullopt, {}, 9600},
        SpeedCase{"FromTheFile", " 1200         vi\r\n", {}, 1200},
        SpeedCase{"GivenOverridesTheFile", " 1200         vi\r\n", {"--baud", "2400"}, 2400},
        SpeedCase{"GivenNeedsNoReadableFile", "", {"--baud=300"}, 300}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CliBackup, BrokenSettingsFileIsNamedAndNothingIsSent) {
  files.files["chanbox.cfg"] = "";
  EXPECT_EQ(Chanbox({"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox.cfg")) << err.str();
  // No frame may have gone out: the settings decide the speed, so they are needed before the
  // receiver is addressed.
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_FALSE(files.files.contains("mem.frq"));
}

TEST_F(CliBackup, PortThatCannotBeOpenedIsNamed) {
  // A single refused opening ends the backup; the device and the reason are joined in one message.
  port.FailOpens(1, "Permission denied");
  EXPECT_EQ(Chanbox({"backup", "mem.frq", "--port", "/dev/ttyUSB0"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "/dev/ttyUSB0: Permission denied")) << err.str();
  EXPECT_TRUE(files.writes.empty());
}

TEST_F(CliBackup, SilentReceiverEndsTheBackupWithAMessageAndNoFile) {
  sim::LoadBuiltInMemories(receiver);
  receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  // Even --partial writes no file here: the receiver is silent from memory 1 on, so there is no
  // part to keep.
  for (bool partial : {false, true}) {
    SCOPED_TRACE(partial ? "--partial" : "without --partial");
    // The stream keeps what the first pass printed, and those words would satisfy the second
    // pass's checks.
    err.str("");
    std::vector<std::string> arguments = {"backup", "mem.frq"};
    if (partial) arguments.push_back("--partial");
    EXPECT_EQ(Chanbox(arguments), kCliFailure);
    EXPECT_TRUE(Contains(err.str(),
                         "Stopped at memory 1: The receiver does not answer on "
                         "/dev/ttyS0"))
        << err.str();
    EXPECT_TRUE(Contains(err.str(), "nothing was saved to mem.frq")) << err.str();
    EXPECT_TRUE(files.writes.empty());
    // The reopenings that tried to reach it are no port failure.
    EXPECT_FALSE(Contains(err.str(), "port failed")) << err.str();
  }
}

// A port error recovered before the receiver went silent is still said, as what it was.
TEST_F(CliBackup, APortErrorBeforeTheReceiverWentSilentIsCountedWithoutTheTriesAfter) {
  sim::LoadBuiltInMemories(receiver);
  // The lost write leads to a reopening that is counted; the receiver goes off later, and the
  // openings tried after that must not raise the count of 1.
  port.LoseWrite(10);
  SwitchedOffPort switched_off(port, receiver, 40);
  EXPECT_EQ(ChanboxOn(switched_off, {"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox: The port failed 1 time and was reopened.\n"))
      << err.str();
  EXPECT_TRUE(Contains(err.str(), "Nothing answers at 1200, 300, 2400, 4800 or 19200 bit/s"))
      << err.str();
}

TEST_F(CliBackup, ReceiverSwitchedOffHalfWayKeepsWhatWasReadOnlyWithPartial) {
  sim::LoadBuiltInMemories(receiver);
  // Three frames a memory: the receiver goes off in the middle of memory 11.
  SwitchedOffPort switched_off(port, receiver, 31);
  // Ten memories take 3 x 10 = 30 frames, so a limit of 31 falls within memory 11.
  EXPECT_EQ(ChanboxOn(switched_off, {"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "Stopped at memory 11")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "--partial")) << err.str();
  EXPECT_TRUE(files.writes.empty());

  // The first run leaves the receiver silent, and both runs share it, so it has to answer again
  // before the second port counts its own 31.
  receiver.faults.silence = sim::ReceiverFaults::Silence::kNone;
  SwitchedOffPort again(port, receiver, 31);
  err.str("");
  EXPECT_EQ(ChanboxOn(again, {"backup", "mem.frq", "--partial"}), kCliFailure);
  ChannelBuffer first_ten(kIcR7000.memories);
  ChannelBuffer all = MemoriesOf(receiver);
  // With --partial the file holds memories 1 to 10 and marks 11 to 99 as unread, 11 included
  // because its reading broke off. The status is a failure all the same.
  for (int n = 1; n <= 10; ++n) first_ten[n] = all[n];
  std::vector<int> unread;
  for (int n = 11; n <= 99; ++n) unread.push_back(n);
  EXPECT_EQ(files.files["mem.frq"], FormatFrequencyFile(first_ten, unread));
  EXPECT_TRUE(Contains(err.str(), "Memories not read: 11 (line failed), 12-99 (not reached)."))
      << err.str();
  EXPECT_TRUE(Contains(err.str(),
                       "memories 11-99 are marked in it as not read, so a restore of "
                       "it leaves them as they are."))
      << err.str();
}

TEST_F(CliBackup, BackupSucceedsOnlyWhenEveryMemoryWasRead) {
  struct Case {
    const char* what;
    // The second number of each pair is the memory that gets refused.
    std::set<std::pair<uint8_t, int>> ng_in_memory;
    int lost_write;  // the write lost in flight, 0 for none
    bool partial;
    int status;
    const char* said;
    bool saved;
  };
  const Case cases[] = {
      {"a refusal names the memory and saves nothing",
       {{0x03, 42}},
       0,
       false,
       kCliFailure,
       "Memory not read: 42 (refused).",
       false},
      {"with --partial the rest is saved and the memory named",
       {{0x08, 42}},
       0,
       true,
       kCliFailure,
       "memory 42 is marked in it as not read, so a restore of it leaves it as it is",
       true},
      {"a recovered port error is a success, and said",
       {},
       40,
       false,
       kCliSuccess,
       "The port failed 1 time and was reopened; each memory",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Model and line are new in each pass, so a fault or a lost write does not carry over; files
    // and err belong to the fixture and are reset by hand.
    ReceiverModel model;
    sim::LoadBuiltInMemories(model);
    model.faults.ng_in_memory = c.ng_in_memory;
    SimulatedSerialPort line(model);
    if (c.lost_write > 0) line.LoseWrite(c.lost_write);
    // Stands for an earlier backup under the same name: a refusal without --partial must leave it
    // untouched.
    files.files["mem.frq"] = "kept\r\n";
    files.writes.clear();
    err.str("");
    std::vector<std::string> arguments = {"backup", "mem.frq"};
    if (c.partial) arguments.push_back("--partial");
    EXPECT_EQ(ChanboxOn(line, arguments), c.status) << err.str();
    EXPECT_TRUE(Contains(err.str(), c.said)) << err.str();
    ChannelBuffer expected = MemoriesOf(model);
    // The refused memory 42 is expected as a default Channel, and listed as unread so that it is
    // not mistaken for a blank one.
    if (!c.ng_in_memory.empty()) expected[42] = Channel{};
    const std::vector<int> unread =
        c.ng_in_memory.empty() ? std::vector<int>{} : std::vector<int>{42};
    EXPECT_EQ(files.files["mem.frq"], c.saved ? FormatFrequencyFile(expected, unread) : "kept\r\n");
  }
}

}  // namespace
}  // namespace chanbox::testing
