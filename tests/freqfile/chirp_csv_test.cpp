#include "freqfile/chirp_csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "freqfile/freq_file_format.h"
#include "freqfile/frequency_file_reading.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

using ::testing::ElementsAre;

// The comment goes through FitComment so that whole channels can be compared with imported ones by
// a single equality check.
Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment = "") {
  return Channel{frequency, mode, FitComment(comment)};
}

// Undoes the padding for readable comparisons. For a comment of blanks only, find_last_not_of
// gives npos, and npos + 1 wraps to 0, so the result is the empty string that channel 99 expects
// below.
std::string TrimmedComment(const Channel& channel) {
  return channel.comment.substr(0, channel.comment.find_last_not_of(' ') + 1);
}

// Keeps order and duplicates: a row with two faults gives its line twice, which the error cases
// rely on.
std::vector<int> Lines(const std::vector<LineNote>& notes) {
  std::vector<int> lines;
  for (const LineNote& note : notes) lines.push_back(note.line);
  return lines;
}

// Rows as CHIRP writes them: its full header, CR LF, six decimals, a quoted name, modes that
// map and one that does not.
constexpr const char* kChirpExport =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
    "1,TOWER,118.100000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,,,,,,\r\n"
    "2,\"Rpt, 2m\",145.600000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,"
    "club repeater,,,,\r\n"
    "5,Marine16,156.800000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.50,S,,"
    "Marine16 distress,,,,\r\n"
    "7,BC FM,98.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,WFM,100.00,,,,,,,\r\n"
    "8,SSB,144.300000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,LSB,5.00,,,,,,,\r\n"
    "9,NAM,127.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NAM,8.33,,,,,,,\r\n"
    "12,D-STAR,145.375000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,CQCQCQ,,,\r\n"
    "99,,1296.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,,,,,,\r\n";

// The expected table pins how Name and Comment merge: joined by a TAB when both say something, and
// Comment alone when it already begins with Name. LSB and NAM become SSB and AM without a warning,
// which the exact count of two warnings below checks.
TEST(ChirpCsvImport, LoadsAFileAsChirpWritesIt) {
  ChirpCsvImport imported = ParseChirpCsv(kChirpExport);
  // The streamed text is evaluated only when the assertion fails, so front() is not called on an
  // empty vector.
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;

  struct Expected {
    int channel;
    Frequency frequency;
    ModeCode mode;
    std::string comment;
  };
  for (const Expected& e : std::vector<Expected>{
           {1, 118.1_MHz, kModeAm, "TOWER"},
           {2, 145.6_MHz, kModeFm, "Rpt, 2m\tclub repeater"},  // Name kept before a TAB
           {5, 156.8_MHz, kModeFmn, "Marine16 distress"},     // Comment already begins with Name
           {7, 98.5_MHz, kModeFm, "BC FM"},
           {8, 144.3_MHz, kModeSsb, "SSB"},
           {9, 127.5_MHz, kModeAm, "NAM"},
           {12, 145.375_MHz, kModeNone, "D-STAR"},
           {99, 1296.0_MHz, kModeSsb, ""},
       }) {
    SCOPED_TRACE("channel " + std::to_string(e.channel));
    const Channel& channel = imported.buffer[e.channel];
    EXPECT_EQ(channel.frequency, e.frequency);
    EXPECT_EQ(channel.mode, e.mode);
    EXPECT_EQ(TrimmedComment(channel), e.comment);
  }
  // No row has Location 3, so a gap in the file must leave its channel empty rather than shift
  // later rows down.
  EXPECT_FALSE(imported.buffer[3].InUse());
  // WFM loses its difference from FM, and DV has no mode of this receiver: both name their line.
  ASSERT_EQ(imported.warnings.size(), 2u);
  EXPECT_EQ(imported.warnings[0], (LineNote{5, "mode \"WFM\" read as FM"}));
  EXPECT_EQ(imported.warnings[1].line, 8);
  EXPECT_NE(imported.warnings[1].text.find("DV"), std::string::npos);
}

// The byte order mark must be dropped before the first column name is compared, or Location would
// not be found. The escape \xBF ends before the L because L is no hex digit. Neither the blank
// line nor the row of bare commas may count as an error.
TEST(ChirpCsvImport, FindsColumnsByNameWithLfLineEndsAndAByteOrderMark) {
  ChirpCsvImport imported = ParseChirpCsv(
      "\xEF\xBB\xBFLocation,Frequency,Name,Mode\n"
      "\n"
      "3,146.520000,Call,FM\n"
      ",,,\n");  // a spreadsheet's empty row
  ASSERT_TRUE(imported.errors.empty());
  EXPECT_EQ(imported.buffer[3], MakeChannel(146.52_MHz, kModeFm, "Call"));
}

// TXFreq stands before Frequency and holds another value, so matching a column by part of its name
// or by position would load 145.0 instead of 145.2125 MHz. Name still comes first in the joined
// comment although its column comes after Comment.
TEST(ChirpCsvImport, TakesExtraColumnsAndAnotherOrderByTheHeadersNames) {
  ChirpCsvImport imported = ParseChirpCsv(
      "Mode,Bank,Comment,Location,TXFreq,Frequency,Name,RxDtcsCode\r\n"
      "NFM,2,club,7,145.000000,145.212500,Rpt,023\r\n");
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_EQ(imported.buffer[7], MakeChannel(145.2125_MHz, kModeFmn, "Rpt\tclub"));
}

// The field what becomes the test's name through the lambda in the instantiation, so it must be
// unique and made of letters and digits. error_lines lists one entry per expected error, in the
// order reported.
struct BadCsvCase {
  const char* what;
  std::string text;
  std::vector<int> error_lines;
};

class ChirpCsvErrors : public ::testing::TestWithParam<BadCsvCase> {};

TEST_P(ChirpCsvErrors, ReportsEveryBadRowByItsLine) {
  ChirpCsvImport imported = ParseChirpCsv(GetParam().text);
  EXPECT_EQ(Lines(imported.errors), GetParam().error_lines);
  for (const LineNote& error : imported.errors) EXPECT_FALSE(error.text.empty());
}

const std::string kHeader = std::string(kChirpCsvHeader) + "\r\n";

// One row in CHIRP's layout; the fields are written as given, already quoted where needed.
std::string Row(const std::string& location, const std::string& name, const std::string& frequency,
                const std::string& comment = "", const std::string& mode = "FM") {
  // Fills all 21 columns of the header. TStep stays 5.00 whatever the frequency; import does not
  // hold the frequency to it, as 0.001000 MHz is accepted below with this step.
  return location + "," + name + "," + frequency + ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone," +
         mode + ",5.00,,," + comment + ",,,,\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChirpCsvErrors,
    ::testing::Values(
        BadCsvCase{"EmptyFile", "", {1}},
        BadCsvCase{"NotAChirpHeader", "Channel,Freq,Mode\r\n1,145.5,FM\r\n", {1}},
        BadCsvCase{"HeaderAfterBlankLines", "\r\n\r\nfoo\r\n", {3}},
        BadCsvCase{"LocationZero", kHeader + Row("0", "A", "145.500000"), {2}},
        BadCsvCase{"LocationHundred", kHeader + Row("100", "A", "145.500000"), {2}},
        BadCsvCase{"LocationNotANumber", kHeader + Row("x", "A", "145.500000"), {2}},
        BadCsvCase{"LocationFraction", kHeader + Row("1.5", "A", "145.500000"), {2}},
        BadCsvCase{"LocationTwice",
                   kHeader + Row("4", "A", "145.500000") + Row("4", "B", "146.500000"),
                   {3}},
        BadCsvCase{"FrequencyMissing", kHeader + Row("1", "A", ""), {2}},
        BadCsvCase{"FrequencyText", kHeader + Row("1", "A", "abc"), {2}},
        BadCsvCase{"FrequencyTrailingText", kHeader + Row("1", "A", "145.5MHz"), {2}},
        BadCsvCase{"FrequencyZero", kHeader + Row("1", "A", "0.000000"), {2}},
        BadCsvCase{"FrequencyTooSmallToWriteBack", kHeader + Row("1", "A", "0.0000001"), {2}},
        BadCsvCase{"FrequencyNegative", kHeader + Row("1", "A", "-145.5"), {2}},
        BadCsvCase{"FrequencyInfinite", kHeader + Row("1", "A", "1e999"), {2}},
        BadCsvCase{
            "FrequencyNotANumber", kHeader + Row("1", "A", "nan") + Row("2", "B", "inf"), {2, 3}},
        BadCsvCase{"FrequencyOfOneHertz", kHeader + Row("1", "A", "0.000001"), {2}},
        BadCsvCase{"FrequencyJustBelowOneKilohertz", kHeader + Row("1", "A", "0.000999"), {2}},
        BadCsvCase{"FrequencyOfTwentyDigits", kHeader + Row("1", "A", "99999999999999999999"), {2}},
        BadCsvCase{
            "FrequencyJustAboveOneHundredGigahertz", kHeader + Row("1", "A", "100000.000001"), {2}},
        BadCsvCase{"BothBadOnOneRowAndTheNextRowToo",
                   kHeader + Row("0", "A", "x") + Row("2", "B", "y"),
                   {2, 2, 3}},
        // The line numbers count physical lines, also inside a quoted comment.
        BadCsvCase{"AfterAMultiLineField",
                   kHeader + Row("1", "\"two\r\nlines\"", "145.500000") + Row("0", "A", "145.5"),
                   {4}},
        BadCsvCase{"QuoteNeverClosed", kHeader + Row("1", "A", "145.500000") + "2,\"open,1", {3}}),
    [](const auto& info) { return std::string(info.param.what); });

// A Frequency that is no radio's frequency is an error that says why, never a channel: not a
// blank one (0.000001 MHz written as a frequency file's 0.0000), not a 20-digit one.
TEST(ChirpCsvImport, AFrequencyThatIsNoRadiosFrequencyIsAnErrorSayingWhy) {
  // The sign is judged before the size: -1e999 is called negative, and 1e999 too large rather than
  // not a number. 145500000 is what a column written in Hz would give. Each why is searched for as
  // a part of the message, so text may follow it.
  const struct {
    const char* field;
    const char* why;
  } cases[] = {
      {"abc", "Frequency \"abc\" is not a frequency in MHz"},
      {"nan", "Frequency \"nan\" is not a frequency in MHz"},
      {"-145.5", "Frequency \"-145.5\" is negative"},
      {"-1e999", "Frequency \"-1e999\" is negative"},
      {"0", "Frequency \"0\" is below 1 kHz, no radio's frequency (the column is in MHz)"},
      {"0.000001", "Frequency \"0.000001\" is below 1 kHz"},
      {"145500000", "Frequency \"145500000\" is above 100 GHz, no radio's frequency"},
      {"99999999999999999999", "Frequency \"99999999999999999999\" is above 100 GHz"},
      {"1e999", "Frequency \"1e999\" is above 100 GHz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Location and Name are good here, so the single error expected next can come only from the
    // Frequency field.
    ChirpCsvImport imported = ParseChirpCsv(kHeader + Row("1", "A", c.field));
    ASSERT_EQ(imported.errors.size(), 1u);
    EXPECT_EQ(imported.errors[0].line, 2);
    EXPECT_NE(imported.errors[0].text.find(c.why), std::string::npos) << imported.errors[0].text;
    EXPECT_FALSE(imported.buffer[1].InUse());
  }
}

// Frequencies other radios tune are channels, each with the line of its row, and the warnings
// about the file itself are not added to.
TEST(ChirpCsvImport, FrequenciesOtherRadiosTuneAreReadWithTheirLines) {
  // Channels 1 and 8 sit exactly on the limits, 1 kHz and 100 GHz, which are both allowed; the
  // error cases above refuse 0.000999 and 100000.000001.
  ChirpCsvImport imported = ParseChirpCsv(
      kHeader + Row("1", "", "0.001000") + Row("2", "", "7.100000") + Row("3", "", "24.999999") +
      Row("4", "", "25.000000") + Row("5", "", "145.500000") + Row("6", "", "1000.000000") +
      Row("7", "", "1296.200000") + Row("8", "", "100000.000000"));
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_TRUE(imported.warnings.empty()) << imported.warnings.front().text;
  EXPECT_EQ(imported.buffer[1].frequency, Frequency::FromHz(1000));
  EXPECT_EQ(imported.buffer[8].frequency, Frequency::FromMHz(100'000));
  // Channel n stands on line n + 1 because of the header.
  EXPECT_EQ(imported.channel_lines,
            (std::map<int, int>{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}));
}

// The Location holds an escape sequence that would set a terminal's window title if printed raw,
// and the Frequency is 300 nines. Both fields are bad, hence two errors; the messages must drop
// the escape character and shorten the long run of digits.
TEST(ChirpCsvImport, MessagesQuoteFieldsWithoutTerminalControls) {
  ChirpCsvImport imported =
      ParseChirpCsv(kHeader + Row("\x1B]0;x\x07", "A", std::string(300, '9')));
  ASSERT_EQ(imported.errors.size(), 2u);
  for (const LineNote& error : imported.errors) {
    EXPECT_EQ(error.text.find('\x1B'), std::string::npos) << error.text;
    EXPECT_EQ(error.text.find(std::string(50, '9')), std::string::npos) << error.text;
  }
}

TEST(ChirpCsvImport, CommentsBecomeOneLineOfAtMost160Characters) {
  std::string long_comment(200, 'c');
  // The literal is split after \x1A because the following c is a hex digit and would be read as
  // part of the escape.
  ChirpCsvImport imported = ParseChirpCsv(kHeader +
                                          Row("1", "", "145.5",
                                              "\"a\r\nb\x1A"
                                              "c\"") +
                                          Row("2", "", "145.5", long_comment));
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  // CR, LF and the control character each become one space, so two spaces follow a and one follows
  // b.
  EXPECT_EQ(TrimmedComment(imported.buffer[1]), "a  b c");
  EXPECT_EQ(imported.buffer[2].comment, long_comment.substr(0, kCommentLength));
  EXPECT_EQ(Lines(imported.warnings), (std::vector<int>{2, 4}));
  // Written and read back, the channel stays on its own line.
  EXPECT_EQ(ParseFrequencyFile(FormatFrequencyFile(imported.buffer)), imported.buffer);
}

// --- Writing ---

TEST(ChirpCsvExport, WritesTheHeaderAndOneRowPerChannelInUse) {
  // Channel 50 has a mode and a comment but frequency 0, which means not in use, so it gets no
  // row. The name of channel 3 is the first eight characters of its comment, Say "hi", with the
  // quotes doubled; the Comment column keeps the whole text. 145.525 MHz is a multiple of 25 kHz
  // but not of 30, 50 or 100, hence the step 25.00.
  ChannelBuffer buffer(kChirpMemories);
  buffer[3] = MakeChannel(145.525_MHz, kModeFmn, "Say \"hi\", then go");
  buffer[50] = MakeChannel(0.0_MHz, kModeFm, "not in use");
  buffer[98] = MakeChannel(1296.0_MHz, kModeSsb);
  ChirpCsvExport exported = FormatChirpCsv(buffer);
  EXPECT_EQ(exported.text,
            kHeader +
                "3,\"Say \"\"hi\"\"\",145.525000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,"
                "25.00,,,\"Say \"\"hi\"\", then go\",,,,\r\n"
                "98,,1296.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,USB,100.00,,,,,,,\r\n");
  EXPECT_TRUE(exported.warnings.empty());
}

TEST(ChirpCsvExport, ModesWithoutAChirpNameAreWrittenAsAutoWithAWarning) {
  ChannelBuffer buffer(kChirpMemories);
  buffer[4] = MakeChannel(145.5_MHz, kModeNone);
  buffer[6] = MakeChannel(145.5_MHz, 9);
  ChirpCsvExport exported = FormatChirpCsv(buffer);
  EXPECT_NE(exported.text.find("Tone->Tone,Auto,"), std::string::npos);
  EXPECT_EQ(Lines(exported.warnings), (std::vector<int>{4, 6}));
}

TEST(ChirpCsvExport, FieldsAndNames) {
  EXPECT_EQ(ChirpFrequencyText(145.525_MHz), "145.525000");
  EXPECT_EQ(ChirpFrequencyText(24.9999_MHz), "24.999900");
  EXPECT_EQ(ChirpFrequencyText(0.5_MHz), "0.500000");
  EXPECT_EQ(ChirpFrequencyText(1000.0_MHz), "1000.000000");

  EXPECT_EQ(ChirpName("Marine channel 16"), "Marine c");
  // Cutting comes before trimming: the first eight characters are Rpt and five spaces, and the
  // spaces are then removed.
  EXPECT_EQ(ChirpName("Rpt     2m"), "Rpt");
  EXPECT_EQ(ChirpName("Zürich Tower"), "Zürich T");             // UTF-8: characters, not bytes
  EXPECT_EQ(ChirpName("\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC"),  // a PC code page: bytes
            "\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC");

  // Quotes are added only where a comma, a quote or a line break needs them, and inner quotes are
  // doubled.
  EXPECT_EQ(CsvField("plain text"), "plain text");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

TEST(CsvRecords, ReadsQuotedFieldsByRfc4180) {
  CsvRecords parsed = ParseCsvRecords(
      "a,\"b,c\",\"d\"\"e\",\r\n"
      "\"multi\r\nline\",x\"y\n"
      "\"after\"quote,\"\"\r"
      "last");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.records.size(), 4u);
  EXPECT_THAT(parsed.records[0].fields, ElementsAre("a", "b,c", "d\"e", ""));
  EXPECT_THAT(parsed.records[1].fields, ElementsAre("multi\r\nline", "x\"y"));
  EXPECT_THAT(parsed.records[2].fields, ElementsAre("afterquote", ""));
  EXPECT_THAT(parsed.records[3].fields, ElementsAre("last"));
  EXPECT_THAT((std::vector<int>{parsed.records[0].line, parsed.records[1].line,
                                parsed.records[2].line, parsed.records[3].line}),
              ElementsAre(1, 2, 4, 5));
}

// --- Both ways ---

TEST(ChirpCsvRoundTrip, FrequencyFileToCsvAndBackGivesTheSameChannels) {
  // Channel 2 tests that names do not pile up: export writes Repeater as its Name, and import
  // drops it again because the Comment begins with it. The comment of channel 80 is 146 characters
  // long, within the limit of 160, so no warning is due.
  ChannelBuffer buffer(kChirpMemories);
  buffer[1] = MakeChannel(118.1_MHz, kModeAm, "Tower");
  buffer[2] = MakeChannel(145.6_MHz, kModeFm, "Repeater, \"club\"\tgroup");
  buffer[40] = MakeChannel(446.00625_MHz, kModeFmn);
  buffer[80] =
      MakeChannel(144.3_MHz, kModeSsb, "SSB calling, long comment " + std::string(120, '.'));
  buffer[99] = MakeChannel(1296.0_MHz, kModeFm, "23 cm");
  // The frequencies as a frequency file keeps them.
  ChannelBuffer saved = ParseFrequencyFile(FormatFrequencyFile(buffer));

  // The comparison starts from saved, not buffer, because the file format rounds 446.00625 MHz to
  // four decimals and the CSV cannot bring that back.
  ChirpCsvImport back = ParseChirpCsv(FormatChirpCsv(saved).text);
  ASSERT_TRUE(back.errors.empty()) << back.errors.front().text;
  EXPECT_TRUE(back.warnings.empty());
  EXPECT_EQ(back.buffer, saved);
  EXPECT_EQ(FormatFrequencyFile(back.buffer), FormatFrequencyFile(saved));
}

// CHIRP keeps whole hertz, and so does the buffer: every digit of the Frequency column comes back,
// also where a single-precision float kept fewer (1234.567891 as a float is 1234.567871).
TEST(ChirpCsvRoundTrip, FrequenciesToTheHertzComeBackExactly) {
  // Both this short header and the exported one have Frequency as the third column, so index 2
  // below fits. Channels 3 and 5 lie one hertz inside the allowed range.
  const std::string csv =
      "Location,Name,Frequency,Mode\r\n"
      "1,,145.525001,FM\r\n"
      "2,,1234.567891,FM\r\n"
      "3,,0.001001,AM\r\n"
      "4,,50.123457,FM\r\n"
      "5,,99999.999999,FM\r\n";
  ChirpCsvImport imported = ParseChirpCsv(csv);
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  EXPECT_EQ(imported.buffer[1].frequency, Frequency::FromHz(145'525'001));
  EXPECT_EQ(imported.buffer[2].frequency, Frequency::FromHz(1'234'567'891));
  EXPECT_EQ(imported.buffer[3].frequency, Frequency::FromHz(1001));
  ChirpCsvExport exported = FormatChirpCsv(imported.buffer);
  CsvRecords records = ParseCsvRecords(exported.text);
  ASSERT_EQ(records.records.size(), 6u);
  const char* const written[] = {"145.525001", "1234.567891", "0.001001", "50.123457",
                                 "99999.999999"};
  // Record 0 is the header, and channels 1 to 5 have no gaps, so record n is channel n.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(records.records[n].fields[2], written[n - 1]) << n;
  EXPECT_EQ(ParseChirpCsv(exported.text).buffer, imported.buffer);
}

}  // namespace
}  // namespace chanbox
