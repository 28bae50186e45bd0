// A CSV's Name, Comment and chanbox's record and place columns: the receiver's names and
// records come back as written, a record column that is no hex is an error on its line, the
// place column is for the eye only, and on a receiver without names the comment holds Name
// and Comment so that they come apart again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/chirp_columns.h"
#include "freqfile/chirp_csv.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

constexpr ModeCode kModes[] = {kModeAm, kModeFm, kModeUsb};

ChirpCsvReceiver Named() { return ChirpCsvReceiver{kModes, true}; }

TEST(ChirpCsvRecords, NamesRecordsAndCommentsComeBackAsWritten) {
  ChannelBuffer buffer(MemoryNumbers{0, 199});
  buffer[0] = Channel{
      118.1_MHz,   kModeAm, FitComment("the tower"),
      kFilterNone, "TOWER", Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x18, 0x01, 0x02, 0x20}};
  buffer[105] = Channel{145.6_MHz, kModeFm, FitComment(""), 2, "RPT, \"2m\"", Bytes{0xFF, 0x0A}};
  buffer[7] = Channel{14.1_MHz, kModeUsb, FitComment(""), kFilterNone, "", {}};  // no record
  ChirpCsvReceiver receiver = Named();
  receiver.place = [](int n) { return "bank " + std::to_string(n / 100); };
  const ChirpCsvExport exported = FormatChirpCsv(buffer, MemoryMarks(buffer.numbers()), receiver);
  EXPECT_NE(exported.text.find(",ChanboxFilter,ChanboxPlace,ChanboxRecord\r\n"), std::string::npos)
      << exported.text;
  EXPECT_NE(exported.text.find(",bank 1,FF 0A\r\n"), std::string::npos) << exported.text;

  const ChirpCsvImport imported =
      ParseChirpCsv(exported.text, ChirpNumbering{.memories = buffer.numbers()}, Named());
  ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
  for (int n : {0, 7, 105}) EXPECT_EQ(imported.buffer[n], buffer[n]) << n;
}

TEST(ChirpCsvRecords, ARecordThatIsNoHexPairsIsAnErrorOnItsLine) {
  const std::string header = "Location,Name,Frequency,Mode,ChanboxPlace,ChanboxRecord\r\n";
  for (const char* bad : {"00 3", "0G", "00,39", "00-39"}) {
    SCOPED_TRACE(bad);
    const ChirpCsvImport imported = ParseChirpCsv(
        header + "1,A,20.000000,AM,,00 01\r\n" + "2,B,21.000000,AM,,\"" + bad + "\"\r\n", {},
        Named());
    ASSERT_EQ(imported.errors.size(), 1u);
    EXPECT_EQ(imported.errors[0].line, 3);
    EXPECT_NE(imported.errors[0].text.find("ChanboxRecord"), std::string::npos);
  }
  // Either letter case, blanks or none between the pairs; the place is never read.
  const ChirpCsvImport read =
      ParseChirpCsv(header + "1,A,20.000000,AM,no such place,0a0B  ff\r\n", {}, Named());
  ASSERT_TRUE(read.errors.empty()) << read.errors.front().text;
  EXPECT_EQ(read.buffer[1].record, (Bytes{0x0A, 0x0B, 0xFF}));
  EXPECT_EQ(read.buffer[1].name, "A");
}

// A full IC-R8600 of 10 000 memories with records, names, places and comments is read whole, as
// the receiver's file; a receiver without names gives its rows the plain room, too little.
TEST(ChirpCsvRecords, AReceiverWithRecordsGetsTheRoomOfItsRows) {
  constexpr int kRows = 10'000;
  const std::string record = RecordText(Bytes(49, 0x11));
  std::string text = "Location,Name,Frequency,Mode,Comment,ChanboxPlace,ChanboxRecord\r\n";
  for (int n = 0; n < kRows; ++n) {
    text += std::to_string(n) + ",SIXTEEN CHARS 16,145.500000,FM," + std::string(160, 'c') +
            ",group " + std::to_string(n / 100) + " channel " + std::to_string(n % 100) + "," +
            record + "\r\n";
  }
  const ChirpNumbering numbering{.memories = MemoryNumbers{0, kRows - 1}};
  const ChirpCsvImport named = ParseChirpCsv(text, numbering, Named());
  ASSERT_TRUE(named.errors.empty()) << named.errors.front().text;
  EXPECT_TRUE(named.buffer[kRows - 1].InUse());
  // The bytes a command reads of the file: room for these rows, not in the plain bounds.
  EXPECT_GT(CsvBoundsFor(kRows, CsvRowBytes(Named())).bytes, text.size());
  EXPECT_LT(CsvBoundsFor(kRows, CsvRowBytes(ChirpCsvReceiver{kModes})).bytes, text.size());
  EXPECT_LE(CsvBoundsFor(kRows, kRecordCsvRowBytes).bytes, 6u * 1024 * 1024) << "still bounded";
}

struct NameCommentCase {
  std::string name;
  std::string comment;
  std::string held;       // the channel's comment on a receiver without names
  std::string name_back;  // and the Name and Comment a CSV written from it has
  std::string comment_back;
};

TEST(ChirpCsvRecords, OnAReceiverWithoutNamesTheCommentHoldsNameAndCommentApart) {
  for (const NameCommentCase& c : std::vector<NameCommentCase>{
           {"WX", "weather", "WX\tweather", "WX", "weather"},
           {"Marine16", "Marine16 distress", "Marine16 distress", "Marine16", "Marine16 distress"},
           {"Marine", "Marine16 distress", "Marine\tMarine16 distress", "Marine",
            "Marine16 distress"},
           {"", "a\tb", "\ta\tb", "", "a\tb"},  // a TAB of the Comment's own
           {"", "plain comment", "plain comment", "plain co", "plain comment"},
           {"TOWER", "", "TOWER", "TOWER", "TOWER"},
       }) {
    SCOPED_TRACE(c.name + "/" + c.comment);
    EXPECT_EQ(CommentOfNameAndComment(c.name, c.comment), c.held);
    const NameAndComment back = NameAndCommentOf(FitComment(c.held));
    EXPECT_EQ(back.name, c.name_back);
    EXPECT_EQ(back.comment, c.comment_back);
  }
}

}  // namespace
}  // namespace chanbox
