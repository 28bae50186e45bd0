/*
 * Pins the text form of a channel buffer in both directions: the exact bytes written for it, and
 * the channels read from lines that may be far looser than those the writer makes. Single lines
 * come first, as tables of named cases, then whole files, where the line's position is the channel
 * number and so the line ends and empty lines matter. The last tests write a buffer and read it
 * back, which ties the two halves together. They show which values survive the trip, and that
 * blanks in front of a comment do not.
 */
#include "freqfile/freq_file_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "freqfile/frequency_file_reading.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

// The comment passes through FitComment, so expected channels have it cut and padded as a channel
// holds it, and can be compared whole with parsed ones. The filter is left at its default, as the
// file has no place for one.
Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment = "") {
  return Channel{frequency, mode, FitComment(comment)};
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// --- Writing ---

struct LineCase {
  const char* what;
  Channel channel;
  // Channels 2 to 99 stay unused and leave no lines behind the last one in use, so one line is the
  // whole file.
  std::string line;  // the file holding this channel alone in channel 1
};

// GoogleTest finds this overload by its name and the argument's type, and shows the case's name
// for a parameter instead of a dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class FormatOneChannel : public ::testing::TestWithParam<LineCase> {};

// Compares the whole file and not just a part of it, so a wrong blank, a missing CR or an extra
// empty line fails too.
TEST_P(FormatOneChannel, WritesTheExactBytes) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[1] = GetParam().channel;
  EXPECT_EQ(FormatFrequencyFile(buffer), GetParam().line);
}

// The frequency is right-aligned in eight characters with four decimals: 50.1 gives " 50.1000",
// and 999.9999 just fits. 1000.0000 needs nine, so it is written in full behind a "%". The same
// form keeps 0.00001, which four decimals would turn into zero. Halves round up on exact hertz:
// 0.00015 MHz is 150 Hz, one and a half steps of 100 Hz, and becomes 0.0002. Trailing spaces of a
// comment are padding and are dropped, but a trailing TAB is text and stays.
INSTANTIATE_TEST_SUITE_P(
    Lines, FormatOneChannel,
    ::testing::Values(
        LineCase{"FullField", MakeChannel(145.525_MHz, kModeFm), "145.5250\tFM\r\n"},
        LineCase{"ShortFrequencyIsRightAligned", MakeChannel(50.1_MHz, kModeAm),
                 " 50.1000\tAM\r\n"},
        LineCase{"BelowOneMegahertz", MakeChannel(0.5_MHz, kModeAm), "  0.5000\tAM\r\n"},
        LineCase{"RoundsToFourDecimals", MakeChannel(145.52549_MHz, kModeFm), "145.5255\tFM\r\n"},
        LineCase{"ModeNone", MakeChannel(145.5_MHz, kModeNone), "145.5000\t0\r\n"},
        LineCase{"ModeFmn", MakeChannel(145.5_MHz, kModeFmn), "145.5000\tFMN\r\n"},
        LineCase{"ModeSsb", MakeChannel(145.5_MHz, kModeSsb), "145.5000\tSSB\r\n"},
        LineCase{"OtherModeAsNumber", MakeChannel(145.5_MHz, 9), "145.5000\t9\r\n"},
        LineCase{"NegativeModeAsNumber", MakeChannel(145.5_MHz, -32768), "145.5000\t-32768\r\n"},
        LineCase{"CommentKeepsLeadingAndInnerBlanks",
                 MakeChannel(145.5_MHz, kModeFm, "  a\tb  c   "), "145.5000\tFM\t  a\tb  c\r\n"},
        LineCase{"TrailingTabIsNotPadding", MakeChannel(145.5_MHz, kModeFm, "x\t"),
                 "145.5000\tFM\tx\t\r\n"},
        LineCase{"LastCommentCharacterKept", MakeChannel(145.5_MHz, kModeFm, Repeat("y", 160)),
                 "145.5000\tFM\t" + Repeat("y", 160) + "\r\n"},
        LineCase{"HighestThatFits", MakeChannel(999.9999_MHz, kModeFm), "999.9999\tFM\r\n"},
        LineCase{"OneThousandOverflows", MakeChannel(1000.0_MHz, kModeFm), "%1000.0000\tFM\r\n"},
        LineCase{"TinyKeepsEveryDecimal", MakeChannel(0.00001_MHz, kModeAm), "%0.000010\tAM\r\n"},
        // Exact where a single-precision float was not: it held 12345.6787 and 1024.0002, and
        // 0.00015 a little below the half.
        LineCase{"FourDecimalsBeyondAFloat", MakeChannel(12345.6789_MHz, kModeFm),
                 "%12345.6789\tFM\r\n"},
        LineCase{"AboveOneGigahertzToTheDigit", MakeChannel(1024.0003_MHz, kModeFm),
                 "%1024.0003\tFM\r\n"},
        LineCase{"HalfRoundsUp", MakeChannel(0.00015_MHz, kModeAm), "  0.0002\tAM\r\n"},
        LineCase{"TenMillionInFull", MakeChannel(12345679.0_MHz, kModeFm),
                 "%12345679.0000\tFM\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FormatFrequencyFile, EmptyBufferGivesNoBytes) {
  EXPECT_EQ(FormatFrequencyFile(ChannelBuffer(kFrequencyFileMemories)), "");
}

// A frequency of zero or below means not in use, whatever the mode and comment say. Channels 2 and
// 3 still need their empty lines, or channel 4 would be read back as channel 2. Channel 5 gets
// none, since nothing in use follows it.
TEST(FormatFrequencyFile, ChannelsNotInUseGiveEmptyLinesUpToTheLastInUse) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[1] = MakeChannel(145.5_MHz, kModeFm);
  buffer[2] = MakeChannel(0.0_MHz, kModeAm, "forgotten");
  buffer[3] = MakeChannel(Frequency::FromHz(-5'000'000), kModeAm, "negative");
  buffer[4] = MakeChannel(146.0_MHz, kModeAm);
  buffer[5] = MakeChannel(Frequency::FromHz(-1'000'000), kModeFm, "after the last");
  EXPECT_EQ(FormatFrequencyFile(buffer), "145.5000\tFM\r\n\r\n\r\n146.0000\tAM\r\n");
}

TEST(FormatFrequencyFile, OnlyChannel99) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[99] = MakeChannel(433.0_MHz, kModeFmn, "last");
  EXPECT_EQ(FormatFrequencyFile(buffer), Repeat("\r\n", 98) + "433.0000\tFMN\tlast\r\n");
}

// --- Reading one line ---

struct ParseCase {
  const char* what;
  std::string line;
  // The full channel, comment included, so text that was wrongly kept or swallowed shows up as a
  // difference.
  Channel expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.what; }

class ParseLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLine, GivesTheChannel) {
  EXPECT_EQ(ParseFrequencyLine(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLine,
    ::testing::Values(
        ParseCase{"FrequencyAloneIsFmn", "145.5", MakeChannel(145.5_MHz, kModeFmn)},
        ParseCase{"BlanksAndLowerCaseName", "  145.5 am   hello world",
                  MakeChannel(145.5_MHz, kModeAm, "hello world")},
        ParseCase{"TabRunsSeparate", "145.5\tFM\t\tRepeater",
                  MakeChannel(145.5_MHz, kModeFm, "Repeater")},
        ParseCase{"ModeAsNumber", "145.5 2 x", MakeChannel(145.5_MHz, kModeFm, "x")},
        ParseCase{"WrittenZeroIsModeNone", "145.5\t0", MakeChannel(145.5_MHz, kModeNone)},
        ParseCase{"WrittenZeroBeforeComment", "145.5\t0\tLocal",
                  MakeChannel(145.5_MHz, kModeNone, "Local")},
        ParseCase{"WordsWithoutModeStayComment", "145.5 hello there",
                  MakeChannel(145.5_MHz, kModeFmn, "hello there")},
        ParseCase{"Usb", "145.5 usb", MakeChannel(145.5_MHz, kModeSsb)},
        ParseCase{"Lsb", "145.5 LSB", MakeChannel(145.5_MHz, kModeSsb)},
        ParseCase{"FmnName", "145.5 fMn", MakeChannel(145.5_MHz, kModeFmn)},
        ParseCase{"OtherModeNumberKept", "145.5 7 x", MakeChannel(145.5_MHz, 7, "x")},
        ParseCase{"NegativeModeNumberKept", "145.5 -32768 x", MakeChannel(145.5_MHz, -32768, "x")},
        ParseCase{"ModeRoundsHalfToEvenDown", "145.5 2.5", MakeChannel(145.5_MHz, kModeFm)},
        ParseCase{"ModeRoundsHalfToEvenUp", "145.5 3.5", MakeChannel(145.5_MHz, kModeSsb)},
        ParseCase{"ModeRoundingToZeroStaysComment", "145.5 0.2 x",
                  MakeChannel(145.5_MHz, kModeFmn, "0.2 x")},
        ParseCase{"ModeBeyondSixteenBitsStaysComment", "145.5 32768 x",
                  MakeChannel(145.5_MHz, kModeFmn, "32768 x")},
        ParseCase{"HugeModeNumberStaysComment", "145.5 1e400 x",
                  MakeChannel(145.5_MHz, kModeFmn, "1e400 x")},
        ParseCase{"ZeroFrequencyConsumesMode", "0 FM x", MakeChannel(0.0_MHz, kModeFm, "x")},
        ParseCase{"NoNumberIsZero", "abc FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"NegativeFrequencyConsumesWord", "-5 hello",
                  MakeChannel(Frequency::FromHz(-5'000'000), kModeNone)},
        ParseCase{"BlanksOnly", " \t  ", MakeChannel(0.0_MHz, kModeNone)},
        ParseCase{"OverflowForm", "%1000.0000\tAM", MakeChannel(1000.0_MHz, kModeAm)},
        ParseCase{"PercentWithoutNumber", "%abc FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"ExponentForm", "%1.5E+07 FM", MakeChannel(15000000.0_MHz, kModeFm)},
        ParseCase{"TokenTailIgnored", "145.5MHz FM", MakeChannel(145.5_MHz, kModeFm)},
        ParseCase{"LeadingPoint", ".5 AM", MakeChannel(0.5_MHz, kModeAm)},
        ParseCase{"IncompleteExponentIgnored", "1e AM", MakeChannel(1.0_MHz, kModeAm)},
        ParseCase{"HexIsNotRead", "0x10 FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"NamesAreNotNumbers", "inf FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"BeyondFloatIsNoFrequency", "1e39 FM x", MakeChannel(0.0_MHz, kModeFm, "x")},
        ParseCase{"BeyondTheLargestIsNoFrequency", "1000000000000.000001 FM",
                  MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"ReadToTheHertz", "50.123456789 FM", MakeChannel(50.123457_MHz, kModeFm)},
        ParseCase{"BeyondDoubleIsNoFrequency", "-1e999 FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"TinyIsZero", "1e-999 FM", MakeChannel(0.0_MHz, kModeFm)},
        ParseCase{"CommentKeepsInnerAndTrailingBlanks", "145.5 FM a \t b  ",
                  MakeChannel(145.5_MHz, kModeFm, "a \t b  ")},
        ParseCase{"LongCommentIsCut", "145.5 FM " + Repeat("z", 170),
                  MakeChannel(145.5_MHz, kModeFm, Repeat("z", 160))},
        ParseCase{"LongCommentIsCutBeforeACharacter", "145.5 FM " + Repeat("z", 159) + "\xC3\xA9",
                  MakeChannel(145.5_MHz, kModeFm, Repeat("z", 159))}),
    [](const auto& info) { return std::string(info.param.what); });

// --- Reading a file ---

TEST(ParseFrequencyFile, EveryLineEndEndsALine) {
  // "\r\r\n" has to count as one line end, although "\r\r" in the third case counts as two. Taken
  // as two, it would move the 146 MHz line from channel 3 to channel 5.
  for (std::string end : {"\r\n", "\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    ChannelBuffer expected(kFrequencyFileMemories);
    expected[1] = MakeChannel(145.5_MHz, kModeAm);
    expected[3] = MakeChannel(146.0_MHz, kModeFm, "last");
    EXPECT_EQ(ParseFrequencyFile("145.5 AM" + end + end + "146 FM last" + end), expected);
    EXPECT_EQ(ParseFrequencyFile("145.5 AM" + end + end + "146 FM last"), expected)
        << "a last line without an end";
  }
}

// Each line end is recognised on its own, not by a style settled once for the file; the "\r\n" in
// the middle must not add an empty line and shift the channels after it.
TEST(ParseFrequencyFile, MixedLineEnds) {
  ChannelBuffer parsed = ParseFrequencyFile("1 AM\n2 AM\r\n3 AM\r4 AM");
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(parsed[n], MakeChannel(Frequency::FromMHz(n), kModeAm)) << n;
  EXPECT_FALSE(parsed[5].InUse());
}

// Ctrl-Z (0x1A) ends the text wherever it stands. At the start of a line nothing of that line is
// read; in the middle, the part before it still gives its channel.
TEST(ParseFrequencyFile, CtrlZEndsTheFile) {
  ChannelBuffer expected(kFrequencyFileMemories);
  expected[1] = MakeChannel(145.5_MHz, kModeAm);
  EXPECT_EQ(ParseFrequencyFile("145.5 AM\r\n\x1a"
                               "146 FM\r\n"),
            expected);
  EXPECT_EQ(ParseFrequencyFile("145.5 AM\x1a"
                               "146 FM\r\n"),
            expected);
}

// A line of blanks reads as zero with mode none, not FMN, which makes it equal to a channel never
// set.
TEST(ParseFrequencyFile, NothingOrEmptyLinesGiveAnEmptyBuffer) {
  EXPECT_EQ(ParseFrequencyFile(""), ChannelBuffer(kFrequencyFileMemories));
  EXPECT_EQ(ParseFrequencyFile("\r\n\r\n  \r\n"), ChannelBuffer(kFrequencyFileMemories));
}

TEST(ParseFrequencyFile, ReadsOnlyTheFirst99Lines) {
  std::string file;
  for (int line = 1; line <= 120; ++line) file += std::to_string(100 + line) + " FM\r\n";
  ChannelBuffer parsed = ParseFrequencyFile(file);
  for (int n = 1; n <= 99; ++n)
    EXPECT_EQ(parsed[n], MakeChannel(Frequency::FromMHz(100 + n), kModeFm)) << n;
}

// --- Writing, then reading ---

TEST(FrequencyFileRoundTrip, RandomBuffersComeBackEqual) {
  // With a fixed seed and a plain remainder the sequence is the same on each run and with each
  // standard library, so a reported round and channel can be reproduced.
  std::mt19937 random(20240611);
  auto below = [&](int limit) { return static_cast<int>(random() % limit); };
  // Comment characters: printable ASCII, blanks inside, and 8-bit code page characters.
  std::string alphabet = "abcXYZ019 \t.,;:-_/()#%\"'";
  // Adds bytes 128, 137 and so on up to 254. The alphabet must stay free of CR, LF and Ctrl-Z,
  // which would end the line or the file inside a comment.
  for (int byte = 128; byte < 256; byte += 9) alphabet += static_cast<char>(byte);

  for (int round = 0; round < 50; ++round) {
    ChannelBuffer saved(kFrequencyFileMemories);
    for (int n = 1; n <= 99; ++n) {
      if (below(4) == 0) {
        // Mode none and no comment is the only form of an unused channel that can come back equal,
        // since its line is empty or absent.
        saved[n] = MakeChannel(0.0_MHz, kModeNone);
        continue;
      }
      // Four decimals of 25 to 1000 MHz, so that rounding changes nothing.
      const Frequency frequency = Frequency::FromHz((250000 + below(9750001)) * int64_t{100});
      std::string comment;
      int length = below(3) == 0 ? 0 : 1 + below(160);
      for (int i = 0; i < length; ++i) comment += alphabet[below(int(alphabet.size()))];
      // The reader takes leading blanks as part of the separator, so they are removed here; a
      // comment of nothing but blanks becomes empty.
      size_t first = comment.find_first_not_of(" \t");
      comment.erase(0, first == std::string::npos ? comment.size() : first);
      // Modes 0 to 4 are none and the four with names. The mode is written even when it is 0, so a
      // comment that starts like a number is not mistaken for it.
      saved[n] = MakeChannel(frequency, static_cast<ModeCode>(below(5)), comment);
    }
    ChannelBuffer loaded = ParseFrequencyFile(FormatFrequencyFile(saved));
    for (int n = 1; n <= 99; ++n)
      ASSERT_EQ(loaded[n], saved[n]) << "round " << round << " ch " << n;
  }
}

// Values at the limits of the line's form: frequencies too wide for the field or lost at four
// decimals, down to 1 Hz, the ends of the 16-bit mode range, and comments that themselves look
// like a mode.
TEST(FrequencyFileRoundTrip, EdgeChannelsComeBackEqual) {
  std::vector<Channel> channels = {
      MakeChannel(1000.0_MHz, kModeFm, "overflow form"),
      MakeChannel(1999.9999_MHz, kModeSsb),
      MakeChannel(12345679.0_MHz, kModeAm, "beyond the template"),
      MakeChannel(Frequency::FromMHz(Frequency::kLargestMHz), kModeAm),
      MakeChannel(0.0001_MHz, kModeAm),
      MakeChannel(0.00001_MHz, kModeAm, "would round to nothing"),
      MakeChannel(Frequency::FromHz(1), kModeAm),
      MakeChannel(145.5_MHz, kModeNone, "mode none"),
      MakeChannel(145.5_MHz, kModeNone, "0 looks like a mode"),
      MakeChannel(145.5_MHz, 9, "AM"),
      MakeChannel(145.5_MHz, -32768),
      MakeChannel(145.5_MHz, 32767, "x"),
      MakeChannel(145.5_MHz, kModeFm, "FM"),
  };
  ChannelBuffer saved(kFrequencyFileMemories);
  // The list counts from 0 and channels from 1, hence the shift here and in the comparison below.
  for (size_t i = 0; i < channels.size(); ++i) saved[int(i) + 1] = channels[i];
  ChannelBuffer loaded = ParseFrequencyFile(FormatFrequencyFile(saved));
  for (size_t i = 0; i < channels.size(); ++i) EXPECT_EQ(loaded[int(i) + 1], channels[i]) << i;
}

// The loss is in reading: the writer keeps these blanks, but behind the TAB that follows the mode
// they cannot be told from more separator.
TEST(FrequencyFileRoundTrip, LeadingCommentBlanksAreLost) {
  ChannelBuffer saved(kFrequencyFileMemories);
  saved[1] = MakeChannel(145.5_MHz, kModeFm, " \t indented");
  EXPECT_EQ(ParseFrequencyFile(FormatFrequencyFile(saved))[1],
            MakeChannel(145.5_MHz, kModeFm, "indented"));
}

}  // namespace
}  // namespace chanbox
