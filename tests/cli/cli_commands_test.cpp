/*
 * Runs backup, restore, show and ports command lines against a simulated receiver and fake files,
 * and checks exit statuses, output text, written files and the receiver's memories. The fixture's
 * Run() parses the arguments, gathers the fakes into a CliContext and hands both to
 * RunCliRequest(); RunOn() does the same with another port, such as one that goes silent part way.
 * Streams, files and receiver live through a whole test, so what one run leaves is seen by the
 * next unless the test clears it. Questions to the user go to a callback whose reply the test
 * sets.
 */
#include "cli/cli_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

using namespace sim::literals;

using sim::ReceiverModel;
using sim::SimulatedSerialPort;

constexpr uint8_t kSelectMemoryCommand = 0x08;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment = "") {
  return Channel{frequency, mode, FitComment(comment)};
}

// The buffer a complete backup of the receiver gives.
ChannelBuffer MemoriesOf(const ReceiverModel& receiver, int first = kFirstChannel) {
  // Entries below first and entries of blank memories stay as the buffer creates them.
  // MemoriesOf(receiver, 80) thus fills at most 20 entries, and the caller names 1 to 79 as
  // unread.
  ChannelBuffer buffer;
  for (int n = first; n <= kLastChannel; ++n) {
    const sim::Memory& memory = receiver.memory(n);
    if (!memory.blank) {
      buffer[n] =
          MakeChannel(Frequency::FromHz(memory.frequency_hz), sim::ModeCodeOf(memory.mode_data));
    }
  }
  return buffer;
}

// The receiver of a port switched off after some frames: no echo, no answer from then on.
class SwitchedOffPort : public SerialPort {
 public:
  // Keeps references to both objects, so they must outlive it. The silence is set on the receiver
  // itself and stays there after this port is gone; a test that goes on with the same receiver has
  // to reset it.
  SwitchedOffPort(SimulatedSerialPort& port, ReceiverModel& receiver, int frames)
      : port_(port), receiver_(receiver), frames_left_(frames) {}
  void Open(const std::string& device, int baud_rate) override { port_.Open(device, baud_rate); }
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Write(std::span<const uint8_t> bytes) override {
    // One Write() counts as one frame, and the value is compared before it is lowered: with frames
    // 31, writes 1 to 31 pass and the 32nd finds 0 and silences the receiver. That happens before
    // the bytes are passed on, so the 32nd frame itself already meets a silent receiver. With 0
    // the first write does.
    if (frames_left_-- <= 0) receiver_.faults.silence = sim::ReceiverFaults::Silence::kSilent;
    port_.Write(bytes);
  }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override { return port_.ReadByte(timeout); }
  int WaitingCount() override { return port_.WaitingCount(); }
  uint16_t StatusWord() override { return port_.StatusWord(); }

 private:
  SimulatedSerialPort& port_;
  ReceiverModel& receiver_;
  int frames_left_;
};

class CliCommands : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& arguments) { return RunOn(port, arguments); }

  int RunOn(SerialPort& serial_port, const std::vector<std::string>& arguments) {
    CliParse parse = ParseCliArguments(arguments);
    EXPECT_TRUE(parse.request) << parse.error;
    // A command line the parser refuses has failed the test by now, with the parser's message.
    // Returning -1 keeps the empty request from being dereferenced below.
    if (!parse.request) return -1;
    // The context is new for each run, but it refers to the fixture's members, so out and err
    // gather text over several runs. A test that compares whole outputs after a second run has to
    // empty them first.
    CliContext context{files, serial_port, commands, clock, out, err, false, confirm, ports};
    return RunCliRequest(*parse.request, context);
  }

  // Select frames sent, by memory number.
  std::vector<int> SelectedMemories() const {
    std::vector<int> memories;
    for (const Bytes& frame : receiver.frames_received) {
      // The length is tested first so that bytes 4 and 5 exist when they are read; shorter frames
      // are left out.
      if (frame.size() == 7 && frame[4] == kSelectMemoryCommand) {
        // The memory number is in packed decimal, one digit in each half of the byte: 0x80 gives 8
        // * 10 + 0 = 80 and 0x42 gives 42.
        memories.push_back((frame[5] >> 4) * 10 + (frame[5] & 0x0F));
      }
    }
    return memories;
  }

  ReceiverModel receiver;
  // Built from receiver, so it must be declared after it: members are initialised in the order of
  // declaration.
  SimulatedSerialPort port{receiver};
  testing::FakeFileSystem files;
  testing::FakeCommandRunner commands;
  testing::FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> questions;
  std::optional<bool> answer = true;  // nullopt: there is no terminal
  // Null unless a test sets it; the ports test points it at a list of its own, which must live
  // until Run() returns.
  SerialPortList* ports = nullptr;
  // Takes the place of the question on the terminal. It reads answer when called, not when it is
  // made, so a test may change the reply between runs. The question is noted before the reply is
  // looked at, so a run without a terminal still shows that it asked.
  std::function<std::optional<bool>(const std::string&, std::string&)> confirm =
      [this](const std::string& question, std::string& why) {
        questions.push_back(question);
        if (!answer) why = "/dev/tty: No such device or address";
        return answer;
      };
};

// --- backup ---

TEST_F(CliCommands, BackupSavesTheReceiversMemoriesAndNothingElse) {
  sim::LoadBuiltInMemories(receiver);
  EXPECT_EQ(Run({"backup", "mem.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files["mem.frq"], FormatFrequencyFile(MemoriesOf(receiver)));
  EXPECT_EQ(files.writes, std::vector<std::string>{"mem.frq"});  // chanbox.cfg is not created
  EXPECT_TRUE(Contains(out.str(), "Saved memories 1 to 99 to mem.frq")) << out.str();
  EXPECT_EQ(port.device(), "/dev/ttyS0");
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(CliCommands, BackupOfTheScanMemoriesReadsOnlyThose) {
  sim::LoadBuiltInMemories(receiver);
  EXPECT_EQ(Run({"backup", "scan.frq", "--scan-only", "--port", "/dev/ttyUSB0"}), kCliSuccess)
      << err.str();
  // The memories it did not read are marked so: a restore of the file leaves them alone.
  std::vector<int> unread;
  for (int n = 1; n < 80; ++n) unread.push_back(n);
  EXPECT_EQ(files.files["scan.frq"], FormatFrequencyFile(MemoriesOf(receiver, 80), unread));
  std::vector<int> selected = SelectedMemories();
  // Memories 80 to 99 are 99 - 80 + 1 = 20. ASSERT stops the test on another count, so front() is
  // not called on an empty list.
  ASSERT_EQ(selected.size(), 20u);
  EXPECT_EQ(selected.front(), 80);
  EXPECT_EQ(port.device(), "/dev/ttyUSB0");
}

struct SpeedCase {
  const char* what;
  std::optional<std::string> settings_file;
  std::vector<std::string> extra_arguments;
  int expected_speed;
};

class CliSpeeds : public CliCommands, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CliSpeeds, ComeFromChanboxCfgUnlessGivenAndTheFileStaysAsItIs) {
  if (GetParam().settings_file) files.files["chanbox.cfg"] = *GetParam().settings_file;
  std::vector<std::string> arguments = {"backup", "mem.frq"};
  for (const std::string& extra : GetParam().extra_arguments) arguments.push_back(extra);
  EXPECT_EQ(Run(arguments), kCliSuccess) << err.str();
  EXPECT_EQ(port.baud_rate(), GetParam().expected_speed);
  EXPECT_EQ(files.writes, std::vector<std::string>{"mem.frq"});
  if (GetParam().settings_file) {
    EXPECT_EQ(files.files["chanbox.cfg"], *GetParam().settings_file);
  }
}

// The rows cover the order of preference: no file gives 9600, a file with 1200 gives 1200, and
// --baud 2400 beats that file. The lambda at the end turns what into part of the test name, which
// GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, CliSpeeds,
    ::testing::Values(
        SpeedCase{"NoFileGivesTheDefault", std::nullopt, {}, 9600},
        SpeedCase{"FromTheFile", " 1200         vi\r\n", {}, 1200},
        SpeedCase{"GivenOverridesTheFile", " 1200         vi\r\n", {"--baud", "2400"}, 2400},
        SpeedCase{"GivenNeedsNoReadableFile", "", {"--baud=300"}, 300}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CliCommands, BrokenSettingsFileIsNamedAndNothingIsSent) {
  files.files["chanbox.cfg"] = "";
  EXPECT_EQ(Run({"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox.cfg")) << err.str();
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_FALSE(files.files.contains("mem.frq"));
}

TEST_F(CliCommands, PortThatCannotBeOpenedIsNamed) {
  port.FailOpens(1, "Permission denied");
  EXPECT_EQ(Run({"backup", "mem.frq", "--port", "/dev/ttyUSB0"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "/dev/ttyUSB0: Permission denied")) << err.str();
  EXPECT_TRUE(files.writes.empty());
}

TEST_F(CliCommands, SilentReceiverEndsTheBackupWithAMessageAndNoFile) {
  sim::LoadBuiltInMemories(receiver);
  receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  for (bool partial : {false, true}) {
    SCOPED_TRACE(partial ? "--partial" : "without --partial");
    err.str("");
    std::vector<std::string> arguments = {"backup", "mem.frq"};
    if (partial) arguments.push_back("--partial");
    EXPECT_EQ(Run(arguments), kCliFailure);
    EXPECT_TRUE(Contains(err.str(),
                         "Stopped at memory 1: The receiver does not answer on "
                         "/dev/ttyS0"))
        << err.str();
    EXPECT_TRUE(Contains(err.str(), "nothing was saved to mem.frq")) << err.str();
    EXPECT_TRUE(files.writes.empty());
  }
}

TEST_F(CliCommands, ReceiverSwitchedOffHalfWayKeepsWhatWasReadOnlyWithPartial) {
  sim::LoadBuiltInMemories(receiver);
  // Three frames a memory: the receiver goes off in the middle of memory 11.
  SwitchedOffPort switched_off(port, receiver, 31);
  // The port lets 31 writes through: 30 for memories 1 to 10 and the first of memory 11, whose
  // second frame then gets no answer.
  EXPECT_EQ(RunOn(switched_off, {"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "Stopped at memory 11")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "--partial")) << err.str();
  EXPECT_TRUE(files.writes.empty());

  // SwitchedOffPort leaves the fault set on the shared receiver, so it is taken back before a
  // second port starts counting anew.
  receiver.faults.silence = sim::ReceiverFaults::Silence::kNone;
  SwitchedOffPort again(port, receiver, 31);
  err.str("");
  EXPECT_EQ(RunOn(again, {"backup", "mem.frq", "--partial"}), kCliFailure);
  ChannelBuffer first_ten;
  ChannelBuffer all = MemoriesOf(receiver);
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

TEST_F(CliCommands, BackupSucceedsOnlyWhenEveryMemoryWasRead) {
  struct Case {
    const char* what;
    // Pairs of a command byte and a memory number: {0x08, 42} refuses the selection of memory 42,
    // 0x08 being the select command.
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
    // Each row gets its own model and port, so that a fault set for one cannot carry over. The
    // fixture's files and err are reused and are therefore reset below.
    ReceiverModel model;
    sim::LoadBuiltInMemories(model);
    model.faults.ng_in_memory = c.ng_in_memory;
    SimulatedSerialPort line(model);
    if (c.lost_write > 0) line.LoseWrite(c.lost_write);
    files.files["mem.frq"] = "kept\r\n";
    files.writes.clear();
    err.str("");
    std::vector<std::string> arguments = {"backup", "mem.frq"};
    if (c.partial) arguments.push_back("--partial");
    EXPECT_EQ(RunOn(line, arguments), c.status) << err.str();
    EXPECT_TRUE(Contains(err.str(), c.said)) << err.str();
    ChannelBuffer expected = MemoriesOf(model);
    if (!c.ng_in_memory.empty()) expected[42] = Channel{};
    const std::vector<int> unread =
        c.ng_in_memory.empty() ? std::vector<int>{} : std::vector<int>{42};
    EXPECT_EQ(files.files["mem.frq"], c.saved ? FormatFrequencyFile(expected, unread) : "kept\r\n");
  }
}

// --- restore ---

class CliRestore : public CliCommands {
 protected:
  // Holds a channel for each way a restore can go: 1, 2, 40 and 80 can be programmed, with 80
  // exactly at the 1000 MHz limit; 5 lies below 25 MHz and is cleared; 99 lies above the limit and
  // is left alone. The other 93 are empty and are cleared too. The counts expected of a restore
  // rest on this: 4 programmed, 93 + 1 = 94 cleared, 1 left.
  void SetUp() override {
    ChannelBuffer buffer;
    buffer[1] = MakeChannel(118.1_MHz, kModeAm, "Tower");
    buffer[2] = MakeChannel(145.6_MHz, kModeFm);
    buffer[5] = MakeChannel(10.0_MHz, kModeAm, "below the range");
    buffer[40] = MakeChannel(439.05_MHz, kModeFmn);
    buffer[80] = MakeChannel(1000.0_MHz, kModeSsb);
    buffer[99] = MakeChannel(1296.2_MHz, kModeSsb, "23 cm");
    files.files["mem.frq"] = FormatFrequencyFile(buffer);
    sim::LoadBuiltInMemories(receiver);  // all of it is overwritten
  }
};

TEST_F(CliRestore, ProgramsTheInRangeChannelsClearsTheEmptyAndLeavesWhatCiVCannotSet) {
  EXPECT_EQ(Run({"restore", "mem.frq"}), kCliSuccess) << err.str();
  // Starts as a new model, to which the four programmable channels are added. Memory 99 is left
  // untouched by the restore, so its check holds only while the built-in set has it as a new model
  // does.
  ReceiverModel expected;
  expected.SetMemory(1, 118.1_sim_MHz, kModeAm);
  expected.SetMemory(2, 145.6_sim_MHz, kModeFm);
  expected.SetMemory(40, 439.05_sim_MHz, kModeFmn);
  expected.SetMemory(80, 1000.0_sim_MHz, kModeSsb);
  for (int n = 1; n <= kLastChannel; ++n) {
    SCOPED_TRACE("memory " + std::to_string(n));
    EXPECT_EQ(receiver.memory(n).blank, expected.memory(n).blank);
    EXPECT_EQ(receiver.memory(n).frequency_hz, expected.memory(n).frequency_hz);
    EXPECT_EQ(receiver.memory(n).mode_data, expected.memory(n).mode_data);
  }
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
  EXPECT_TRUE(files.writes.empty());
}

TEST_F(CliRestore, SendsNothingWithoutAYes) {
  struct Case {
    const char* what;
    std::optional<bool> answer;
    const char* message;
  };
  for (const Case& c : {Case{"NoAnswered", false, "nothing was sent to the receiver"},
                        Case{"NoTerminal", std::nullopt, "give --yes"}}) {
    SCOPED_TRACE(c.what);
    answer = c.answer;
    err.str("");
    EXPECT_EQ(Run({"restore", "mem.frq"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
    EXPECT_TRUE(receiver.frames_received.empty());
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(CliRestore, YesAsksNothing) {
  // With no terminal to reply, the restore can succeed only if --yes keeps it from asking.
  answer = std::nullopt;
  EXPECT_EQ(Run({"restore", "mem.frq", "--yes"}), kCliSuccess) << err.str();
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(receiver.memory(1).blank);
}

TEST_F(CliRestore, SilentReceiverSaysWhatWasNotWritten) {
  // The receiver still echoes but does not answer, so the line is not dead; the restore must
  // notice the missing answer at memory 1 and report the other 98 as not reached.
  receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
  EXPECT_EQ(Run({"restore", "mem.frq", "--yes"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "Stopped at memory 1: The receiver does not answer"))
      << err.str();
  EXPECT_TRUE(Contains(err.str(), "Memories not written: 1 (line failed), 2-99 (not reached)."))
      << err.str();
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
    EXPECT_EQ(Run({"restore", c.file, "--yes"}), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
  }
  EXPECT_EQ(port.opens(), 0);
}

TEST_F(CliCommands, BackupThenRestoreLeavesTheProgrammableMemoriesAsTheyWere) {
  sim::LoadBuiltInMemories(receiver);
  ReceiverModel original = receiver;
  ASSERT_EQ(Run({"backup", "mem.frq"}), kCliSuccess) << err.str();
  for (int n = 1; n <= kLastChannel; ++n) receiver.ClearMemory(n);
  ASSERT_EQ(Run({"restore", "mem.frq", "--yes"}), kCliSuccess) << err.str();
  for (int n = 1; n <= kLastChannel; ++n) {
    SCOPED_TRACE("memory " + std::to_string(n));
    const sim::Memory& before = original.memory(n);
    bool programmable = !before.blank && before.frequency_hz <= sim::kHighestTunable;
    // Memories above kHighestTunable were cleared before the restore and CI-V cannot set them, so
    // they must still be blank, like those that were blank from the start.
    EXPECT_EQ(receiver.memory(n).blank, !programmable);
    if (programmable) {
      EXPECT_EQ(receiver.memory(n).frequency_hz, before.frequency_hz);
      EXPECT_EQ(receiver.memory(n).mode_data, before.mode_data);
    }
  }
  // The 23 cm memories are named as cleared.
  EXPECT_TRUE(Contains(out.str(), "44 (1296.2000 MHz), 45 (1297.5000 MHz)")) << out.str();
}

// --- show ---

TEST_F(CliCommands, ShowPrintsTheTableOrSaysWhyNot) {
  ChannelBuffer buffer;
  buffer[3] = MakeChannel(145.5_MHz, kModeFm, "Calling");
  files.files["mem.frq"] = FormatFrequencyFile(buffer);
  files.files["empty.frq"] = "";
  EXPECT_EQ(Run({"show", "mem.frq"}), kCliSuccess);
  EXPECT_EQ(out.str(), "Ch       MHz  Mode  Comment\n 3  145.5000  FM    Calling\n");

  // Run() adds to out, and the next check compares all of it.
  out.str("");
  EXPECT_EQ(Run({"show", "empty.frq"}), kCliSuccess);
  EXPECT_EQ(out.str(), "empty.frq holds no channel in use.\n");

  // A comment with C1's CSI (as a character and as a lone byte) and Latin-1 reaches no terminal.
  buffer[3] = MakeChannel(145.5_MHz, kModeFm,
                          "\xC2\x9B"
                          "2J\x9B"
                          "31m caf\xE9");
  // The literal above is split after \x9B because a hex escape would take in the digit that
  // follows.
  files.files["c1.frq"] = FormatFrequencyFile(buffer);
  out.str("");
  EXPECT_EQ(Run({"show", "c1.frq"}), kCliSuccess);
  // The two-byte character C2 9B becomes one question mark, the lone 9B another and the Latin-1 E9
  // a third; the letters and digits between stay as they are.
  EXPECT_EQ(out.str(), "Ch       MHz  Mode  Comment\n 3  145.5000  FM    ?2J?31m caf?\n");

  EXPECT_EQ(Run({"show", "none.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "cannot read none.frq: No such file or directory"));
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_EQ(port.opens(), 0);
}

// --- ports ---

TEST_F(CliCommands, PortsNamesWhoHoldsEachPortHarmlessly) {
  struct OnePort : SerialPortList {
    std::vector<SerialDevice> List() override {
      return {{"/dev/ttyUSB0", "", false, true, "\x1b]2;owned\x07\x1b[2J (process 42)", ""},
              {"/dev/ttyS0", "", true, false, "",
               "/dev/ttyS0 belongs to root:root with mode 0600, so only root may open it"}};
    }
  } listed;
  ports = &listed;
  EXPECT_EQ(Run({"ports"}), kCliSuccess);
  // Each control character is replaced by one question mark: the ESC before ]2; gives one, then
  // BEL and ESC together give two. The printable rest of the text stays.
  EXPECT_EQ(out.str(),
            "/dev/ttyUSB0: you may open it, held by ?]2;owned??[2J (process 42)\n"
            "/dev/ttyS0 (built-in): you may not open it (/dev/ttyS0 belongs to root:root with mode "
            "0600, so only root may open it), free\n");
}

}  // namespace
}  // namespace chanbox
