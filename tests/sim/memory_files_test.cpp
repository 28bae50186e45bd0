// The simulated receiver's own reader and writer of frequency files: the files the end-to-end
// tests compare with chanbox's, so they are checked here against text written out by hand.

#include "memory_files.h"

#include <gtest/gtest.h>

#include "builtin_memories.h"

namespace chanbox::sim {

// "145525500 Hz 5 2" or "blank" in a failure.
void PrintTo(const Memory& memory, std::ostream* out) {
  if (memory.blank) {
    *out << "blank";
    return;
  }
  *out << memory.frequency_hz << " Hz";
  for (uint8_t byte : memory.mode_data) *out << ' ' << std::hex << int{byte} << std::dec;
}

namespace {

using namespace literals;

const Bytes kAm = {0x02};
const Bytes kFm = {0x05};
const Bytes kFmn = {0x05, 0x02};
const Bytes kSsb = {0x05, 0x00};

struct LineCase {
  const char* line;
  Memory memory;      // blank where the line gives no memory
  const char* error;  // nullptr when the line is taken
};

TEST(ReadMemoryLine, TakesWhatChanboxWritesAndWhatAHandEditLeaves) {
  const LineCase cases[] = {
      {"118.1000\tAM", {false, 118.1_sim_MHz, kAm}, nullptr},
      {" 28.5000\tSSB", {false, 28.5_sim_MHz, kSsb}, nullptr},
      {"%1296.2000\tFMN", {false, 1296.2_sim_MHz, kFmn}, nullptr},
      {"1297.5 fmn", {false, 1297.5_sim_MHz, kFmn}, nullptr},
      {"  145.5  Fm   R7 output, Sundays", {false, 145.5_sim_MHz, kFm}, nullptr},
      {"14.2\tusb", {false, 14.2_sim_MHz, kSsb}, nullptr},
      {"7.05 LSB", {false, 7.05_sim_MHz, kSsb}, nullptr},
      {"446 fM", {false, 446.0_sim_MHz, kFm}, nullptr},
      {".5 AM", {false, 0.5_sim_MHz, kAm}, nullptr},
      {"145.5\t0", {false, 145.5_sim_MHz, {}}, nullptr},
      // To the receiver's 100 Hz, halves up.
      {"145.52549 FM", {false, 145.5255_sim_MHz, kFm}, nullptr},
      {"145.52545 FM", {false, 145.5255_sim_MHz, kFm}, nullptr},
      {"145.525449999999 FM", {false, 145.5254_sim_MHz, kFm}, nullptr},
      {"145.52550 FM", {false, 145.5255_sim_MHz, kFm}, nullptr},
      {"9999.99994 AM", {false, 9999.9999_sim_MHz, kAm}, nullptr},
      // No frequency: a blank memory.
      {"", {}, nullptr},
      {" \t ", {}, nullptr},
      {"0.0000\tFM", {}, nullptr},
      {"0.00004 FM", {}, nullptr},
      {"Airband\tAM", {}, nullptr},
      {"-145.5 FM", {}, nullptr},
      {"%\tFM", {}, nullptr},
      // A frequency the receiver cannot take, or a line it cannot read.
      {"145.5", {}, "no mode after the frequency (AM, FM, FMN or SSB)"},
      {"145.5\tWFM", {}, "\"WFM\" is not a mode (AM, FM, FMN, SSB, USB or LSB)"},
      {"145.5x FM", {}, "\"145.5x\" is not a frequency in MHz"},
      {"1.455e2 FM", {}, "\"1.455e2\" is not a frequency in MHz"},
      {"145.5.5 FM", {}, "\"145.5.5\" is not a frequency in MHz"},
      {"12000 FM", {}, "12000 MHz does not fit a frequency frame"},
      {"9999.99995 AM", {}, "9999.99995 MHz does not fit a frequency frame"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const MemoryLine read = ReadMemoryLine(c.line);
    EXPECT_EQ(read.memory, c.memory);
    if (c.error == nullptr) {
      EXPECT_FALSE(read.error) << *read.error;
    } else {
      EXPECT_EQ(read.error.value_or("(none)"), c.error);
    }
  }
}

TEST(LoadMemories, FillsMemoryNFromLineNWhateverTheLineEnds) {
  ReceiverModel receiver;
  receiver.SetMemory(2, 145.5_sim_MHz, kModeFm);   // replaced by the file's empty line
  receiver.SetMemory(99, 430.0_sim_MHz, kModeFm);  // past the file's end: blank
  ASSERT_FALSE(LoadMemories(receiver,
                            "118.1000\tAM\r\n"
                            "\r\n"
                            " 50.2000\tSSB\tsix metres\n"
                            "%1296.2000\tFMN\r"
                            "433.5 fmn\r\r\n"
                            "no frequency here\n"
                            "27.185 am"));
  EXPECT_EQ(receiver.memory(1), (Memory{false, 118.1_sim_MHz, kAm}));
  EXPECT_TRUE(receiver.memory(2).blank);
  EXPECT_EQ(receiver.memory(3), (Memory{false, 50.2_sim_MHz, kSsb}));
  EXPECT_EQ(receiver.memory(4), (Memory{false, 1296.2_sim_MHz, kFmn}));
  EXPECT_EQ(receiver.memory(5), (Memory{false, 433.5_sim_MHz, kFmn}));
  EXPECT_TRUE(receiver.memory(6).blank);
  EXPECT_EQ(receiver.memory(7), (Memory{false, 27.185_sim_MHz, kAm}));
  for (int n = 8; n <= kMemoryCount; ++n) EXPECT_TRUE(receiver.memory(n).blank) << n;
}

TEST(LoadMemories, NamesTheLineItCannotTakeAndChangesNothing) {
  std::string hundred_lines;
  for (int n = 1; n <= 99; ++n) hundred_lines += "\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {"118.1 AM\r\n\r\n145.5\r\n", "line 3: no mode after the frequency (AM, FM, FMN or SSB)"},
      {hundred_lines + "145.5 FM\r\n", "line 100: the receiver has only 99 memories"},
  };
  for (const auto& [file, error] : cases) {
    ReceiverModel receiver;
    LoadBuiltInMemories(receiver);
    const ReceiverModel before = receiver;
    EXPECT_EQ(LoadMemories(receiver, file).value_or("(taken)"), error);
    for (int n = 1; n <= kMemoryCount; ++n) EXPECT_EQ(receiver.memory(n), before.memory(n)) << n;
  }
  ReceiverModel receiver;
  EXPECT_FALSE(LoadMemories(receiver, hundred_lines + "\r\n  \r\nnot a channel\r\n"))
      << "lines after 99 without a frequency are no memory";
}

TEST(MemoryLineText, WritesWhatChanboxWritesForTheMemory) {
  const std::pair<Memory, const char*> cases[] = {
      {{false, 145.2125_sim_MHz, kFm}, "145.2125\tFM"},
      {{false, 28.5_sim_MHz, kSsb}, " 28.5000\tSSB"},
      {{false, 5.0_sim_MHz, kAm}, "  5.0000\tAM"},
      {{false, 999.9999_sim_MHz, kFmn}, "999.9999\tFMN"},
      {{false, 1000.0_sim_MHz, kFm}, "%1000.0000\tFM"},
      {{false, 999.99995_sim_MHz, kFm}, "%1000.0000\tFM"},
      {{false, 1296.2_sim_MHz, kSsb}, "%1296.2000\tSSB"},
      {{false, 145.21255_sim_MHz, kFm}, "145.2126\tFM"},
      {{false, 145.212549_sim_MHz, kFm}, "145.2125\tFM"},
      {{false, 145.5_sim_MHz, {}}, "145.5000\t0"},
      {{false, 145.5_sim_MHz, {0x07}}, "145.5000\t0"},
  };
  for (const auto& [memory, line] : cases) EXPECT_EQ(MemoryLineText(memory), line);
}

// The built-in memories as a backup of all 99 saves them, written out by hand.
constexpr const char* kBuiltInMemoriesFile =
    "118.1000\tAM\r\n"
    "118.7000\tAM\r\n"
    "119.2500\tAM\r\n"
    "120.5000\tAM\r\n"
    "121.5000\tAM\r\n"
    "122.8000\tAM\r\n"
    "123.4500\tAM\r\n"
    "124.3250\tAM\r\n"
    "125.8000\tAM\r\n"
    "127.7250\tAM\r\n"  // 10
    "129.9000\tAM\r\n"
    "132.3500\tAM\r\n"
    "135.9750\tAM\r\n"
    "\r\n"
    "\r\n"
    "144.8000\tFM\r\n"
    "145.0000\tFM\r\n"
    "145.2125\tFM\r\n"
    "145.5000\tFM\r\n"
    "145.6000\tFM\r\n"  // 20
    "145.6500\tFM\r\n"
    "145.7125\tFM\r\n"
    "145.7750\tFM\r\n"
    "\r\n"
    "\r\n"
    "156.3000\tFM\r\n"
    "156.5250\tFM\r\n"
    "156.6500\tFM\r\n"
    "156.8000\tFM\r\n"
    "157.1000\tFM\r\n"  // 30
    "160.6500\tFM\r\n"
    "161.9750\tFM\r\n"
    "162.0250\tFM\r\n"
    "\r\n"
    "\r\n"
    "430.0250\tFMN\r\n"
    "433.5000\tFMN\r\n"
    "434.0000\tFMN\r\n"
    "438.6500\tFMN\r\n"
    "439.0500\tFMN\r\n"  // 40
    "439.2625\tFMN\r\n"
    "\r\n"
    "\r\n"
    "%1296.2000\tSSB\r\n"
    "%1297.5000\tFMN\r\n"
    "\r\n"
    " 28.5000\tSSB\r\n"
    " 50.2000\tSSB\r\n"
    "144.3000\tSSB\r\n"
    "432.2000\tSSB\r\n"  // 50
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"  // 51 to 79
    "121.5000\tAM\r\n"
    "243.0000\tAM\r\n"
    "156.8000\tFM\r\n"
    "145.5000\tFM\r\n"
    "433.5000\tFMN\r\n"
    "118.1000\tAM\r\n"
    "162.0250\tFM\r\n"
    "438.9250\tFMN\r\n"
    "430.9125\tFMN\r\n"
    "\r\n"
    " 27.1850\tAM\r\n";  // 90, the last in use

TEST(FormatMemories, WritesTheBuiltInMemoriesByteForByteAsChanboxSavesThem) {
  ReceiverModel receiver;
  LoadBuiltInMemories(receiver);
  EXPECT_EQ(FormatMemories(receiver), kBuiltInMemoriesFile);
  EXPECT_EQ(FormatMemories(ReceiverModel()), "");
}

TEST(FormatMemories, WritesWhatLoadsBackTheSame) {
  ReceiverModel receiver;
  LoadBuiltInMemories(receiver);
  ReceiverModel loaded;
  ASSERT_FALSE(LoadMemories(loaded, FormatMemories(receiver)));
  for (int n = 1; n <= kMemoryCount; ++n) EXPECT_EQ(loaded.memory(n), receiver.memory(n)) << n;
  EXPECT_EQ(loaded.memory(44).frequency_hz, 1'296'200'000) << "held exactly above 1 GHz";
  EXPECT_EQ(loaded.memory(45).frequency_hz, 1'297'500'000);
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
    if (memory.frequency_hz > MHz(1025)) ++above_1025;
    if (n >= 80) ++scan;
    EXPECT_GE(memory.frequency_hz, MHz(25)) << n;
  }
  EXPECT_EQ(modes, (std::set<ModeCode>{kModeAm, kModeFm, kModeFmn, kModeSsb}));
  EXPECT_GT(blank, 0);
  EXPECT_GT(above_1025, 0);
  EXPECT_GT(scan, 0);
}

}  // namespace
}  // namespace chanbox::sim
