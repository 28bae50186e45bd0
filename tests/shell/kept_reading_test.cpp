// The menu keeps all that the reading of a file gives, as the command line does: memories a
// backup did not read and lines that are no channels are left as they are by key 2, shown as
// such by key 6 and saved back as they were by key 5; a read stopped half-way marks what it did
// not read. Against the receiver model, through the menu's own operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "receiver_model.h"
#include "shell/display_buffer.h"
#include "shell/load_frequency_file.h"
#include "shell/main_menu_fixture.h"
#include "shell/save_frequency_file.h"
#include "shell/transfer_screens.h"
#include "simulated_serial_port.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

std::vector<sim::Memory> MemoriesOf(const sim::ReceiverModel& receiver) {
  std::vector<sim::Memory> memories;
  for (int n = 1; n <= 99; ++n) memories.push_back(receiver.memory(n));
  return memories;
}

std::string Repeat(char ch, int count) { return std::string(static_cast<size_t>(count), ch); }

class KeptReadingTest : public ::testing::Test {
 protected:
  KeptReadingTest() {
    sim::LoadBuiltInMemories(receiver);  // memories 44 and 45 are above 1000 MHz
    state.receiver.SetDevice("/dev/ttySIM");
    state.receiver.Open(state.settings.baud_rate);
    screen.SetColors(7, 1);
    screen.Clear();
  }

  void Load(const std::string& name) {
    std::string given = name;
    LoadFrequencyFile(state, given);
  }
  // Key 2 answered "y", a key for each of the 99 polls of the transfer, and one for its page.
  void WriteAll() {
    keyboard.script.Type("y" + Repeat('.', 99) + "k");
    WriteMemories(state);
  }
  const ScreenGrid& Seen(size_t n) {
    static const ScreenGrid kNone;
    EXPECT_LT(n, keyboard.seen.size()) << "no such screen was waited at";
    return n < keyboard.seen.size() ? keyboard.seen[n] : kNone;
  }

  sim::ReceiverModel receiver;
  sim::SimulatedSerialPort port{receiver};
  ScreenGrid screen;
  ObservingKeyboard keyboard{screen};
  FakeFileSystem files;
  FakeCommandRunner commands;
  FakeClock clock;
  ProgramState state{Platform{screen, keyboard, port, files, commands, clock}, kIcR7000};
};

struct BackupCase {
  const char* name;
  int first_read;  // the memories from first_read to last_read are in the file
  int last_read;
  const char* left_line;  // what key 2's question says of the others
};
void PrintTo(const BackupCase& value, std::ostream* out) { *out << value.name; }

class PartialBackups : public KeptReadingTest, public ::testing::WithParamInterface<BackupCase> {};

// What restore would do: only the memories the backup read are written; the others, memories
// 44 and 45 above 1000 MHz among them, keep what they hold. Saved again, the marks stay.
TEST_P(PartialBackups, AreWrittenOnlyWhereTheyReadAndSavedWithTheirMarks) {
  const BackupCase& c = GetParam();
  ChannelBuffer read(kIcR7000.memories);
  std::vector<int> unread;
  for (int n = 1; n <= 99; ++n) {
    if (n >= c.first_read && n <= c.last_read) {
      read[n] = Channel{Frequency::FromMHz(300 + n), kModeFm, FitComment("")};
    } else {
      unread.push_back(n);
    }
  }
  const std::string file = FormatFrequencyFile(read, unread);
  files.files["part.frq"] = file;
  const std::vector<sim::Memory> before = MemoriesOf(receiver);

  Load("part.frq");
  EXPECT_EQ(keyboard.seen.size(), 0u) << "a backup of chanbox's own has nothing to remark";
  WriteAll();

  EXPECT_NE(Sentences(Seen(0)).find(c.left_line), std::string::npos) << Sentences(Seen(0));
  EXPECT_EQ(Seen(0).TextAt(7, 20, 41), "Are you sure this is what you want to do?");
  for (int n = 1; n <= 99; ++n) {
    if (n >= c.first_read && n <= c.last_read) {
      EXPECT_EQ(receiver.memory(n), (sim::Memory{false, sim::MHz(300 + n), {0x05}})) << n;
    } else {
      EXPECT_EQ(receiver.memory(n), before[n - 1]) << "memory " << n << " was touched";
    }
  }
  const std::string page = Sentences(Seen(1));
  const int written = c.last_read - c.first_read + 1;
  EXPECT_NE(page.find(std::to_string(written) + " programmed, 0 cleared, " +
                      std::to_string(99 - written) + " left as they were."),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("Nothing was sent to the memories left as they were."), std::string::npos)
      << page;
  EXPECT_EQ(page.find("may still hold"), std::string::npos) << page;

  SaveFrequencyFile(state, "again.frq");
  EXPECT_EQ(files.files["again.frq"], file) << "the unread lines are saved as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Backups, PartialBackups,
    ::testing::Values(
        BackupCase{"ScanOnly", 80, 99, "Memories 1-79 are left as they are: they were not read."},
        BackupCase{"Partial", 1, 10, "Memories 11-99 are left as they are: they were not read."}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that are no channel are named on a page after the load and again before the question;
// nothing is programmed from them, key 6 shows them as such and key 5 saves them as they are.
TEST_F(KeptReadingTest, HostileLinesAreNamedAndNothingIsProgrammedFromThem) {
  const std::string file =
      "145.5000\tFM\r\n146,52\tFM\tcomma\r\n1e400\tAM\r\nNaN\tFM\r\n0x91\tFM\r\n"
      "446.0063\tFMN\r\n";
  files.files["hostile.frq"] = file;
  const std::vector<sim::Memory> before = MemoriesOf(receiver);

  keyboard.script.Type("k");
  Load("hostile.frq");
  const std::string loaded = Sentences(Seen(0));
  for (const char* remark :
       {"Loaded hostile.frq. Reading it found:",
        "Line 2 is not a channel: its frequency \"146,52\" is not wholly a number of MHz.",
        "Line 3 is not a channel: its frequency 1e400 MHz is beyond any radio.",
        "Line 4 is not a channel: its first field is not a number.",
        "Line 5 is not a channel: its frequency \"0x91\" is not wholly a number of MHz.",
        "key 2 leaves its memory as it is, and keys 5 and 7 save the line as the file has it.",
        kPressAnyKey}) {
    EXPECT_NE(loaded.find(remark), std::string::npos) << remark << "\n" << loaded;
  }

  keyboard.script.Type("k");
  DisplayBuffer(state);
  EXPECT_EQ(Seen(1).TextAt(5, 1, 15), " 2. no channel ");
  EXPECT_EQ(Seen(1).TextAt(8, 1, 15), " 5. no channel ");
  EXPECT_EQ(Seen(1).TextAt(9, 1, 15), " 6. 446.0063~3 ");

  WriteAll();
  EXPECT_EQ(Seen(2).TextAt(9, 8, 64),
            "Memories 2-5 are left as they are: their lines are not channels.");
  EXPECT_EQ(receiver.memory(1), (sim::Memory{false, 145.5_sim_MHz, {0x05}}));
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(receiver.memory(n), before[n - 1]) << "memory " << n;
  EXPECT_EQ(receiver.memory(6), (sim::Memory{false, 446.0063_sim_MHz, {0x05, 0x02}}));
  for (int n = 7; n <= 99; ++n) EXPECT_TRUE(receiver.memory(n).blank) << "memory " << n;
  EXPECT_NE(Sentences(Seen(3)).find("2 programmed, 93 cleared, 4 left as they were."),
            std::string::npos)
      << Sentences(Seen(3));

  SaveFrequencyFile(state, "saved.frq");
  EXPECT_EQ(files.files["saved.frq"], file);
}

// Key 1 stopped half-way marks the memories it did not read: key 2 leaves them as they are
// (the receiver's own memory 60 is not cleared), key 6 shows them as not read and key 5 saves
// them so. Key 1 again reads them all and the marks go.
TEST_F(KeptReadingTest, AReadStoppedHalfWayMarksWhatItDidNotRead) {
  keyboard.script.Type("1" + Repeat('.', 49) + " q");  // the space bar before memory 50
  RunMainMenu(state);
  EXPECT_EQ(state.marks.With(MarkKind::kUnread), [] {
    std::vector<int> rest;
    for (int n = 50; n <= 99; ++n) rest.push_back(n);
    return rest;
  }());

  receiver.SetMemory(1, 150.0_sim_MHz, kModeAm);  // a write puts back what was read
  receiver.SetMemory(60, 151.0_sim_MHz, kModeFm);
  keyboard.script.Type("2y" + Repeat('.', 99) + "k6kq");
  const size_t seen_before = keyboard.seen.size();
  RunMainMenu(state);
  EXPECT_EQ(receiver.memory(1), (sim::Memory{false, 118.1_sim_MHz, {0x02}}));
  EXPECT_EQ(receiver.memory(60), (sim::Memory{false, 151.0_sim_MHz, {0x05}}));
  EXPECT_EQ(Seen(seen_before + 1).TextAt(10, 12, 56),
            "Memories 50-99 are left as they are: they were not read.");
  EXPECT_EQ(Seen(seen_before + 4).TextAt(13, 31, 15), "50. not read   ");

  SaveFrequencyFile(state, "half.frq");
  EXPECT_TRUE(files.files["half.frq"].ends_with("\r\nunread\r\nunread\r\n"))
      << files.files["half.frq"];

  keyboard.script.Type("1" + Repeat('.', 99) + "q");
  RunMainMenu(state);
  EXPECT_TRUE(state.marks.Empty());
  EXPECT_EQ(state.buffer[60].frequency, 151.0_MHz);
}

// A buffer nobody read is the empty buffer it always was: key 3 on it marks nothing below 80,
// so key 2 clears those memories as before.
TEST_F(KeptReadingTest, KeyThreeOnAFreshBufferMarksNothingBelowEighty) {
  keyboard.script.Type("3" + Repeat('.', 20) + "q");
  RunMainMenu(state);
  EXPECT_TRUE(state.marks.Empty());
  EXPECT_TRUE(state.buffer[81].InUse());
}

}  // namespace
}  // namespace chanbox::testing
