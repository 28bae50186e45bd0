// Reading a frequency file within its bounds: what a line that is no channel, a long line, a
// 100th line and a file cut short each give, whatever pieces the file comes in.

#include "freqfile/frequency_file_reading.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

std::string Lines(int count, const std::string& line) {
  std::string file;
  for (int n = 0; n < count; ++n) file += line + "\r\n";
  return file;
}

struct ReadingCase {
  const char* what;
  std::string content;
  bool cut;
  std::vector<int> not_channels;  // line numbers
  std::optional<int> stop_line;
  std::string stop_words;   // part of the stop's text
  std::vector<int> in_use;  // channels in use
  std::vector<int> long_lines = {};
};
void PrintTo(const ReadingCase& value, std::ostream* out) { *out << value.what; }

const std::string kLong = "145.5 FM " + std::string(kMaxFrequencyLineBytes, 'x');

class ReadFrequencyFileTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadFrequencyFileTest, NotesLinesThatAreNoChannelAndWhereReadingStopped) {
  const ReadingCase& c = GetParam();
  FrequencyFileReading reading = ReadFrequencyFile(c.content, c.cut);
  std::vector<int> not_channels;
  for (const LineNote& note : reading.not_channels) not_channels.push_back(note.line);
  EXPECT_EQ(not_channels, c.not_channels);
  ASSERT_EQ(reading.stop.has_value(), c.stop_line.has_value());
  if (reading.stop) {
    EXPECT_EQ(reading.stop->line, *c.stop_line);
    EXPECT_NE(reading.stop->text.find(c.stop_words), std::string::npos) << reading.stop->text;
  }
  std::vector<int> in_use;
  for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n) {
    if (reading.buffer[n].InUse()) in_use.push_back(n);
  }
  EXPECT_EQ(in_use, c.in_use);
  std::vector<int> long_lines;
  for (const LineNote& note : reading.long_lines) long_lines.push_back(note.line);
  EXPECT_EQ(long_lines, c.long_lines);
}

// The reader keeps only the line it is in: any cut of the file into pieces gives the same, a
// line end split between two pieces included.
TEST_P(ReadFrequencyFileTest, GivesTheSameWhateverPiecesTheFileComesIn) {
  const ReadingCase& c = GetParam();
  const FrequencyFileReading whole = ReadFrequencyFile(c.content, c.cut);
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4095}}) {
    FrequencyFileReader reader;
    for (size_t at = 0; at < c.content.size(); at += piece) {
      if (!reader.Take(std::string_view(c.content).substr(at, piece))) break;
    }
    EXPECT_EQ(reader.Finish(c.cut), whole) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadFrequencyFileTest,
    ::testing::Values(
        ReadingCase{
            "AWrittenFile", "145.5000\tFM\r\n\r\n%1000.0000\tSSB\r\n", false, {}, {}, "", {1, 3}},
        ReadingCase{
            "BlankLinesAreNoFault", "145.5 FM\r\n \t\r\n\r\n146 AM", false, {}, {}, "", {1, 4}},
        ReadingCase{"WordsAndBinaryAreNoChannels",
                    "145.5 FM\r\nabc FM\r\n\x01\x02 x\r\nLocation,Name,Frequency\r\n-3 AM\r\n",
                    false,
                    {2, 3, 4, 5},
                    {},
                    "",
                    {1}},
        // A frequency that is not wholly a number of MHz, 0 or more, is no channel either: the
        // tolerant reader would take 146, 145.5, 0 or a negative value for it.
        ReadingCase{"FrequenciesThatAreNotWhollyANumber",
                    "146,52 FM\r\n145.5abc FM\r\n0x92 AM\r\n-146.52 FM\r\n1e99 FM\r\n"
                    "%1296.2000 SSB\r\n1.4552e2 FM\r\n",
                    false,
                    {1, 2, 3, 4, 5},
                    {},
                    "",
                    {1, 2, 6, 7}},
        ReadingCase{"CrCrLfIsOneLineEnd", "145.5 FM\r\r\n146 AM\r\r\n", false, {}, {}, "", {1, 2}},
        ReadingCase{"ABlank100thLineIsNoStop",
                    Lines(99, "145.5 FM") + "\r\n  \r\n",
                    false,
                    {},
                    {},
                    "",
                    [] {
                      std::vector<int> all;
                      for (int n = 1; n <= 99; ++n) all.push_back(n);
                      return all;
                    }()},
        ReadingCase{"TextOnLine100StopsThere",
                    Lines(2, "145.5 FM") + Lines(98, "") + "146 AM",
                    false,
                    {},
                    100,
                    "99 channels",
                    {1, 2}},
        // A line may be of any length: reading goes on after it.
        ReadingCase{"ALongLineIsNotedAndReadingGoesOn",
                    "145.5 FM\r\n" + kLong + "\r\n146 AM\r\n",
                    false,
                    {},
                    {},
                    "",
                    {1, 2, 3},
                    {2}},
        ReadingCase{"A5000ByteLineThenTwoChannels",
                    std::string(5000, 'x') + "\r147 FM\r\r\n148 AM",
                    false,
                    {1},
                    {},
                    "",
                    {2, 3},
                    {1}},
        ReadingCase{"ALongBlankLineIsNoRemark",
                    std::string(5000, ' ') + "\n145.5 FM " + std::string(5000, '\t') + "\n",
                    false,
                    {},
                    {},
                    "",
                    {2},
                    {2}},
        // Zeros that never end are cut by the bound of the reading: the line is not read.
        ReadingCase{"EndlessZeros",
                    std::string(2 * kMaxFrequencyLineBytes, '\0'),
                    true,
                    {},
                    1,
                    "longer than the 16 MiB chanbox reads",
                    {}},
        ReadingCase{"ALineCutByTheReadLimit",
                    "145.5 FM\r\n146",
                    true,
                    {},
                    2,
                    "longer than the 16 MiB chanbox reads",
                    {1}},
        ReadingCase{"ACutAtALineEndStillSaysSo",
                    "145.5 FM\r\n146 AM\r",
                    true,
                    {},
                    3,
                    "longer than the 16 MiB chanbox reads",
                    {1, 2}},
        ReadingCase{
            "CtrlZEndsTheFileBeforeTheCut", "145.5 FM\r\n\x1a garbage", true, {}, {}, "", {1}}),
    [](const auto& info) { return std::string(info.param.what); });

// However far along a long line its comment begins, its first 160 characters are kept, cut
// before a character that would not fit whole.
TEST(ReadFrequencyFile, ALongLineKeepsTheFirst160CharactersOfItsComment) {
  const std::string comment = std::string(159, 'a') + "\xC3\xA9" + std::string(9000, 'b');
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"after many blanks", "145.5 FM" + std::string(6000, ' ') + comment},
      {"after a long mode number", "145.5 " + std::string(3000, '0') + "2 " + comment},
      {"after blanks and tabs", "145.5\t\t" + std::string(5000, '\t') + "FM  \t " + comment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrequencyFileReading reading = ReadFrequencyFile(c.line + "\r\n146 AM\r\n", false);
    EXPECT_EQ(reading.buffer[1],
              (Channel{Frequency::FromHz(145'500'000), kModeFm, std::string(159, 'a') + " "}));
    EXPECT_TRUE(reading.buffer[2].InUse());
    ASSERT_EQ(reading.long_lines.size(), 1u);
    EXPECT_EQ(reading.long_lines[0].text,
              "the line is longer than 4096 bytes; it is read from its start, its comment cut to "
              "160 characters, and the rest is skipped");
  }
}

TEST(ReadFrequencyFile, TheReadLimitIsFarBeyond99LongLines) {
  std::string file;
  for (int n = 1; n <= 99; ++n) file += std::string(kMaxFrequencyLineBytes, ' ') + "\r\r\n";
  file += "146 AM";
  ASSERT_LE(file.size(), kFrequencyFileReadLimit / 8);
  FrequencyFileReading reading = ReadFrequencyFile(file, false);
  ASSERT_TRUE(reading.stop);
  EXPECT_EQ(reading.stop->line, 100);
  EXPECT_TRUE(reading.not_channels.empty());
}

TEST(ReadFrequencyFile, SaysWhyAFrequencyFieldIsNoFrequency) {
  FrequencyFileReading reading =
      ReadFrequencyFile("146,52 FM\r\n-146.52 FM\r\n99999999999999 FM\r\nTower FM\r\n", false);
  ASSERT_EQ(reading.not_channels.size(), 4u);
  EXPECT_EQ(reading.not_channels[0].text,
            "not a channel: its frequency \"146,52\" is not wholly a number of MHz");
  EXPECT_EQ(reading.not_channels[1].text, "not a channel: its frequency -146.52 MHz is negative");
  EXPECT_EQ(reading.not_channels[2].text,
            "not a channel: its frequency 99999999999999 MHz is beyond any radio");
  EXPECT_EQ(reading.not_channels[3].text, "not a channel: its first field is not a number");
}

// Frequencies no receiver of the family can be set to stay channels, each with the line it
// was read from; lines that are no channel, empty or marked unread have none. The menu's
// loader, which takes the buffer alone, loads them all.
TEST(ReadFrequencyFile, GivesEachChannelTheLineItWasReadFrom) {
  FrequencyFileReading reading = ReadFrequencyFile(
      "7.1000\tSSB\r\n25.0000\tAM\r\n%1000.0000\tFM\r\n%1296.2000\tFM\r\n"
      "%0.000001\tAM\r\nabc\r\n-5\tFM\r\n\r\n145.5 FM\r\n24.9999\r\n" +
          std::string(kUnreadMarker) + "\r\n",
      false);
  EXPECT_EQ(reading.not_channels.size(), 2u);
  EXPECT_EQ(reading.channel_lines,
            (std::map<int, int>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 9}, {10, 10}}));
  EXPECT_TRUE(reading.buffer[1].InUse() && reading.buffer[4].InUse() && reading.buffer[5].InUse());
}

// A backup that did not read every memory marks those it did not read, so that a restore of
// it leaves them as they are; the menu's reader takes the mark for an empty line.
TEST(UnreadMarker, IsWrittenForTheMemoriesNotReadAndReadBackAsSuch) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[80] = Channel{Frequency::FromHz(121'500'000), kModeAm, FitComment("")};
  const std::string file = FormatFrequencyFile(buffer, {1, 2, 90});
  EXPECT_EQ(file, "unread\r\nunread\r\n" + Lines(77, "") + "121.5000\tAM\r\n" + Lines(9, "") +
                      "unread\r\n");
  const FrequencyFileReading reading = ReadFrequencyFile(file, false);
  EXPECT_EQ(reading.marks.With(MarkKind::kUnread), (std::vector<int>{1, 2, 90}));
  EXPECT_TRUE(reading.not_channels.empty());
  EXPECT_EQ(reading.buffer, buffer);
  EXPECT_FALSE(ParseFrequencyLine("unread").InUse());
  // Only the mark alone on its line: "unread 145.5" is a line that is no channel.
  EXPECT_EQ(ReadFrequencyFile("unread 145.5 FM\r\n", false).not_channels.size(), 1u);
}

}  // namespace
}  // namespace chanbox
