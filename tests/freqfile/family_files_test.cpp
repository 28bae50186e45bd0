// The files of receivers other than the IC-R7000, by the numbers, modes and resolution the
// layer that knows the receiver gives: a frequency file writes the decimals a finer receiver
// keeps and modes beyond the four as their number; a CSV numbers rows by the receiver's own
// memories (memory 0, scan edges), carries filters and memories not read in chanbox's columns,
// and gives back a channel below 1 kHz exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"
#include "freqfile/frequency_file_reading.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

Channel MakeChannel(Frequency frequency, ModeCode mode, FilterCode filter = kFilterNone) {
  Channel channel{frequency, mode, FitComment("")};
  channel.filter = filter;
  return channel;
}

// The IC-R9000's numbers (Hamlib icr9000.c: memories 0-999, scan edges 1000-1019) and modes.
ChirpNumbering NineThousand() {
  ChirpNumbering numbering;
  numbering.memories = {0, 999};
  numbering.scan_edges = MemoryNumbers{1000, 1019};
  return numbering;
}
constexpr ModeCode kNineThousandModes[] = {kModeLsb,  kModeUsb, kModeAm, kModeCw,
                                           kModeRtty, kModeFm,  kModeWfm};

TEST(FamilyFrequencyFile, WritesTheDecimalsTheReceiverKeepsAndNoMore) {
  EXPECT_EQ(FrequencyFileDecimalsFor(Frequency::FromHz(100)), 4);
  EXPECT_EQ(FrequencyFileDecimalsFor(Frequency::FromHz(1000)), 4);
  EXPECT_EQ(FrequencyFileDecimalsFor(Frequency::FromHz(10)), 5);
  EXPECT_EQ(FrequencyFileDecimalsFor(Frequency::FromHz(1)), 6);
  const struct {
    Frequency frequency;
    int decimals;
    const char* line;
  } cases[] = {
      {145.5_MHz, 5, "145.5000\tFM\r\n"},  // four decimals as always where they do
      {14.07123_MHz, 5, " 14.07123\tFM\r\n"},
      {14.071225_MHz, 5, " 14.07123\tFM\r\n"},  // a half rounds up
      {14.07123_MHz, 4, " 14.0712\tFM\r\n"},    // the IC-R7000's file as it always was
      {1296.00001_MHz, 5, "%1296.00001\tFM\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ChannelBuffer buffer(kFrequencyFileMemories);
    buffer[1] = MakeChannel(c.frequency, kModeFm);
    const std::string file = FormatFrequencyFile(buffer, MemoryMarks(buffer.numbers()), c.decimals);
    EXPECT_EQ(file, c.line);
    const Frequency read = ParseFrequencyFile(file)[1].frequency;
    EXPECT_EQ(read.MHzText(c.decimals), c.frequency.MHzText(c.decimals));
  }
}

// Every mode of the one table beyond the IC-R7000's four is written as its number and read
// back as itself; the filter beside it has no place in the file and is said to be lost.
TEST(FamilyFrequencyFile, ModesBeyondTheFourComeBackAsThemselves) {
  for (const ModeName& row : kModeNames) {
    if (row.mode <= kModeSsb) continue;
    SCOPED_TRACE(row.name);
    ChannelBuffer buffer(kFrequencyFileMemories);
    buffer[7] = MakeChannel(7.1_MHz, row.mode, 2);
    const std::string file = FormatFrequencyFile(buffer);
    EXPECT_NE(file.find("\t" + std::to_string(row.mode) + "\r\n"), std::string::npos) << file;
    EXPECT_EQ(ParseFrequencyFile(file)[7].mode, row.mode);
    EXPECT_EQ(ChannelsWithFilters(buffer), std::vector<int>{7});
  }
}

TEST(FamilyFrequencyFile, ServesMemoriesNumberedOneToAtMostNinetyNine) {
  EXPECT_TRUE(FrequencyFileServes({1, 99}));
  EXPECT_TRUE(FrequencyFileServes({1, 32}));  // the IC-R71's
  EXPECT_FALSE(FrequencyFileServes({0, 999}));
  EXPECT_FALSE(FrequencyFileServes({0, 99}));
  EXPECT_FALSE(FrequencyFileServes({1, 100}));
  // What a buffer of other numbers holds outside the file's lines is named, never written.
  ChannelBuffer buffer({0, 1019});
  buffer[0] = MakeChannel(145.5_MHz, kModeFm);
  buffer[1] = MakeChannel(146.5_MHz, kModeFm);
  buffer[1000] = MakeChannel(118_MHz, kModeAm);
  MemoryMarks marks(buffer.numbers());
  marks.Set(500, MemoryMark{});
  EXPECT_EQ(OutsideFrequencyFile(buffer, marks), (std::vector<int>{0, 500, 1000}));
  EXPECT_EQ(FormatFrequencyFile(buffer, marks), "146.5000\tFM\r\n");
}

TEST(FamilyCsv, LocationIsTheReceiversOwnMemoryNumber) {
  const std::string text = std::string(kChirpCsvHeader) +
                           "\r\n0,,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,WFM,"
                           "5.00,,,,,,,\r\n999,,14.071230,,0.000000,,88.5,88.5,023,NN,023,"
                           "Tone->Tone,LSB,5.00,,,,,,,\r\n1019,,25.000000,,0.000000,,88.5,88.5,"
                           "023,NN,023,Tone->Tone,AM,5.00,,,,,,,\r\n";
  ChirpCsvImport imported = ParseChirpCsv(text, NineThousand(), kNineThousandModes);
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_TRUE(imported.warnings.empty()) << imported.warnings.front().text;
  EXPECT_EQ(imported.buffer[0].mode, kModeWfm);
  EXPECT_EQ(imported.buffer[999].frequency, 14.07123_MHz);
  EXPECT_EQ(imported.buffer[999].mode, kModeLsb);
  EXPECT_TRUE(imported.buffer[1019].InUse()) << "a scan edge";
  // Written back and read again, the same channels: the modes by their CHIRP names.
  const ChirpCsvExport exported =
      FormatChirpCsv(imported.buffer, imported.marks, kNineThousandModes);
  EXPECT_TRUE(exported.warnings.empty()) << exported.warnings.front().text;
  const ChirpCsvImport again = ParseChirpCsv(exported.text, NineThousand(), kNineThousandModes);
  for (int n : {0, 999, 1019}) EXPECT_EQ(again.buffer[n], imported.buffer[n]) << n;

  ChirpCsvImport beyond = ParseChirpCsv(
      std::string(kChirpCsvHeader) + "\r\n1020,,145.500000,,,,,,,,,,FM\r\n", NineThousand());
  ASSERT_EQ(beyond.errors.size(), 1u);
  EXPECT_NE(beyond.errors[0].text.find("from 0 to 999 or a scan edge from 1000 to 1019"),
            std::string::npos)
      << beyond.errors[0].text;
}

TEST(FamilyCsv, AModeIsNamedOnlyWhereTheReceiverHasIt) {
  ChannelBuffer buffer(kChirpMemories);
  buffer[1] = MakeChannel(7.1_MHz, kModeLsb);
  const MemoryMarks none(buffer.numbers());
  EXPECT_NE(FormatChirpCsv(buffer, none, kNineThousandModes).text.find(",LSB,"), std::string::npos);
  const ChirpCsvExport seven = FormatChirpCsv(buffer, none);  // the IC-R7000's four
  EXPECT_NE(seven.text.find(",Auto,"), std::string::npos);
  ASSERT_EQ(seven.warnings.size(), 1u);
  // Read for the IC-R7000, CHIRP's sidebands are its SSB, silently.
  EXPECT_EQ(ModeFromChirpName("lsb"), (ChirpModeReading{kModeSsb, std::nullopt}));
  EXPECT_EQ(ModeFromChirpName("USB", kNineThousandModes).mode, kModeUsb);
  EXPECT_TRUE(ModeFromChirpName("NFM", kNineThousandModes).warning.has_value());
}

// chanbox's columns come only where a row needs them, and read back what they carry.
TEST(FamilyCsv, FiltersAndMemoriesNotReadTravelInChanboxsColumns) {
  ChannelBuffer buffer({0, 999});
  buffer[0] = MakeChannel(145.5_MHz, kModeFm, 2);
  buffer[5] = MakeChannel(7.1_MHz, kModeLsb);
  MemoryMarks marks(buffer.numbers());
  marks.Set(3, MemoryMark{});
  const ChirpCsvExport exported = FormatChirpCsv(buffer, marks, kNineThousandModes);
  ASSERT_TRUE(exported.errors.empty());
  EXPECT_EQ(exported.text.substr(0, exported.text.find("\r\n")),
            std::string(kChirpCsvHeader) + ",ChanboxFilter,ChanboxMemory");
  EXPECT_NE(exported.text.find("\r\n3,,,"), std::string::npos) << exported.text;
  EXPECT_NE(exported.text.find(",,unread\r\n"), std::string::npos) << exported.text;

  ChirpCsvImport imported = ParseChirpCsv(exported.text, NineThousand(), kNineThousandModes);
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_EQ(imported.buffer[0].filter, 2);
  EXPECT_EQ(imported.buffer[5].filter, kFilterNone);
  EXPECT_TRUE(imported.marks.Marked(3));
  EXPECT_FALSE(imported.buffer[3].InUse());
  EXPECT_EQ(imported.channel_lines.count(3), 0u);

  const std::string header = std::string(kChirpCsvHeader) + ",ChanboxFilter,ChanboxMemory\r\n";
  const struct {
    const char* row;
    const char* why;
  } bad[] = {
      {"1,,145.5,,,,,,,,,,FM,,,,,,,,,4,", "ChanboxFilter \"4\" is not a filter"},
      {"1,,145.5,,,,,,,,,,FM,,,,,,,,,,unread", "marks this memory as not read, and its Frequency"},
      {"1,,145.5,,,,,,,,,,FM,,,,,,,,,,maybe", "ChanboxMemory \"maybe\" is none of"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.row);
    ChirpCsvImport refused = ParseChirpCsv(header + c.row + "\r\n", NineThousand());
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_NE(refused.errors[0].text.find(c.why), std::string::npos) << refused.errors[0].text;
  }
}

// A frequency file may hold 10 Hz (written "%0.000010"); its CSV gives it back exactly, while
// a Frequency below 1 kHz in a file from elsewhere is still taken for a column in kHz or Hz.
TEST(FamilyCsv, AChannelBelowOneKilohertzComesBackExactly) {
  for (const Frequency tiny : {Frequency::FromHz(10), Frequency::FromHz(1), 0.000999_MHz}) {
    SCOPED_TRACE(tiny.hz());
    ChannelBuffer buffer(kChirpMemories);
    buffer[1] = MakeChannel(tiny, kModeAm);
    buffer[2] = MakeChannel(14.07_MHz, kModeSsb);
    const ChirpCsvExport exported = FormatChirpCsv(buffer);
    ASSERT_TRUE(exported.errors.empty()) << exported.errors.front().text;
    EXPECT_NE(exported.text.find(",exact\r\n"), std::string::npos) << exported.text;
    const ChirpCsvImport imported = ParseChirpCsv(exported.text);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
    EXPECT_EQ(imported.buffer[1], buffer[1]);
    EXPECT_EQ(imported.buffer[2], buffer[2]);
    // Through a frequency file and back, the same.
    const std::string frq = FormatFrequencyFile(imported.buffer, imported.marks,
                                                FrequencyFileDecimalsFor(Frequency::FromHz(1)));
    EXPECT_EQ(ParseFrequencyFile(frq)[1].frequency, tiny) << frq;
  }
  const ChirpCsvImport unmarked =
      ParseChirpCsv(std::string(kChirpCsvHeader) + "\r\n1,,0.000010,,,,,,,,,,AM,,,,,,,,\r\n");
  ASSERT_EQ(unmarked.errors.size(), 1u);
  EXPECT_NE(unmarked.errors[0].text.find("is below 1 kHz"), std::string::npos);
  const ChirpCsvImport zero = ParseChirpCsv(std::string(kChirpCsvHeader) +
                                            ",ChanboxMemory\r\n1,,0,,,,,,,,,,AM,,,,,,,,,exact\r\n");
  EXPECT_EQ(zero.errors.size(), 1u) << "0 is no channel, exact or not";
}

TEST(FamilyCsv, TheBoundsGrowWithTheReceiversMemories) {
  EXPECT_EQ(CsvBoundsFor(99), CsvBounds{});
  EXPECT_EQ(CsvBoundsFor(1000), CsvBounds{});
  const CsvBounds nine = CsvBoundsFor(1020);  // the IC-R9000's memories and scan edges
  EXPECT_EQ(nine.records, 1021u);
  EXPECT_GT(nine.bytes, kMaxCsvBytes);
  const CsvBounds large = CsvBoundsFor(10'000);
  EXPECT_EQ(large.records, 10'001u);
  EXPECT_LE(large.bytes, 3u * 1024 * 1024) << "still bounded";
  // A file of 1020 rows is read whole for the IC-R9000.
  std::string text = std::string(kChirpCsvHeader) + "\r\n";
  for (int n = 0; n <= 1019; ++n) {
    text += std::to_string(n) +
            ",,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,"
            "5.00,,,,,,,\r\n";
  }
  const ChirpCsvImport imported = ParseChirpCsv(text, NineThousand(), kNineThousandModes);
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_TRUE(imported.buffer[1019].InUse());
}

}  // namespace
}  // namespace chanbox
