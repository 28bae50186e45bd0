// The CSV files of the memory-content receivers through the real commands, against the
// simulator's model of each (its own tables, records with fields chanbox does not model): a
// backup restored into an empty receiver gives back every record byte, an edited Name changes
// that name and nothing else, a file without records takes the model's defaults and says so
// once, a bad record is refused by its line before anything is sent, and a name the model
// cannot hold is named before the question and written cut only when asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "builtin_memories.h"
#include "freqfile/chirp_columns.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/csv_records.h"
#include "freqfile/freq_file_format.h"
#include "radio/memory_places.h"
#include "radio/record_fields.h"
#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

// The CSV text with one field of one row (by its Location) set to `value`.
std::string WithField(const std::string& csv, int location, const std::string& column,
                      const std::string& value) {
  CsvRecords records = ParseCsvRecords(csv, CsvBoundsFor(20'000));
  const std::vector<std::string>& header = records.records.front().fields;
  const size_t at =
      static_cast<size_t>(std::find(header.begin(), header.end(), column) - header.begin());
  std::string text;
  for (CsvRecord& record : records.records) {
    if (record.fields.front() == std::to_string(location)) record.fields.at(at) = value;
    text += CsvLine(record.fields);
  }
  return text;
}

// The line of the row of that Location.
int LineOf(const std::string& csv, int location) {
  for (const CsvRecord& record : ParseCsvRecords(csv, CsvBoundsFor(20'000)).records) {
    if (record.fields.front() == std::to_string(location)) return record.line;
  }
  return 0;
}

// The fields the named columns give, which a file's edit or a default record's write may
// change; every other field is the memory's own.
bool NamedField(RecordField field) {
  return field == RecordField::kBank || field == RecordField::kChannel ||
         field == RecordField::kFrequency || field == RecordField::kMode ||
         field == RecordField::kFilter || field == RecordField::kName;
}

class RecordModelsFiles : public CliFixture, public ::testing::TestWithParam<const char*> {
 protected:
  const ReceiverDescription& model() const { return *FindReceiverModel(GetParam()); }
  sim::ReceiverModel BuiltIn() const {
    sim::ReceiverModel radio{sim::Model(GetParam())};
    sim::LoadBuiltInMemories(radio);
    return radio;
  }
  sim::ReceiverModel Empty() const { return sim::ReceiverModel{sim::Model(GetParam())}; }
  // The memories of the radio a backup of the whole receiver reads that hold something.
  std::vector<int> Backed(const sim::ReceiverModel& radio) const {
    std::vector<int> in_use;
    for (int n : radio.MemoriesInUse()) {
      if (model().HasMemory(n) && InWholeBackup(model(), n)) in_use.push_back(n);
    }
    return in_use;
  }
  int Run(sim::ReceiverModel& radio, const std::vector<std::string>& arguments) {
    sim::SimulatedSerialPort line{radio};
    return ChanboxAs(model(), line, arguments);
  }
  // A named memory of the radio's, in a backup of the whole receiver.
  int NamedMemory(sim::ReceiverModel& radio) {
    for (int n : Backed(radio)) {
      const RecordFieldLayout* name = FindField(*model().record, RecordField::kName);
      const std::span<const uint8_t> bytes = FieldBytes(*name, radio.memory(n).record);
      if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b > ' ' && b < 0x7F; }))
        return n;
    }
    ADD_FAILURE() << "the simulator's memories carry names";
    return 0;
  }
  // A CSV of the receiver's memories, as a backup writes it.
  std::string Backup(sim::ReceiverModel& radio) {
    EXPECT_EQ(Run(radio, {"backup", "all.csv"}), kCliSuccess) << err.str();
    return files.files["all.csv"];
  }
};

INSTANTIATE_TEST_SUITE_P(Models, RecordModelsFiles,
                         ::testing::Values("IC-R75", "IC-R8500", "IC-R8600"), [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(RecordModelsFiles, ACsvBackupRestoredIntoAnEmptyReceiverGivesBackEveryRecordByte) {
  sim::ReceiverModel source = BuiltIn();
  const std::string csv = Backup(source);
  EXPECT_TRUE(Contains(csv, kChanboxRecordColumn)) << csv;
  // The places as the receiver shows them, where it has banks or groups.
  EXPECT_EQ(Contains(csv, kChanboxPlaceColumn), model().record->bank_bytes > 0);
  const int named = NamedMemory(source);
  const std::string name = MemoryPlaceText(model(), named);
  if (model().record->bank_bytes > 0) {
    EXPECT_TRUE(Contains(csv, "," + name + ",")) << csv;
  }

  sim::ReceiverModel target = Empty();
  ASSERT_EQ(Run(target, {"restore", "all.csv", "--yes"}), kCliSuccess) << err.str();
  EXPECT_FALSE(Contains(err.str(), "defaults")) << err.str();
  for (int n : Backed(source)) {
    ASSERT_EQ(target.memory(n).record, source.memory(n).record) << "memory " << n;
  }
  EXPECT_EQ(Backed(target), Backed(source));
}

// A mode CHIRP has no name for is written as Auto beside the record, which keeps it: no warning
// either way, and the file reads back with the receiver's mode.
TEST_P(RecordModelsFiles, AModeWithoutAChirpNameTravelsInTheRecord) {
  sim::ReceiverModel radio = BuiltIn();
  const std::string csv = Backup(radio);
  EXPECT_FALSE(Contains(err.str(), "no CHIRP name")) << err.str();
  ASSERT_EQ(Run(radio, {"diff", "all.csv", "radio"}), kCliSuccess) << out.str() << err.str();
  EXPECT_FALSE(Contains(err.str(), "without a mode")) << err.str();
}

// A name byte that is no printable character is shown as '?', said once, and given back as it
// was: the record keeps it.
TEST_P(RecordModelsFiles, ANameWithOtherBytesIsShownReplacedNamedOnceAndGivenBack) {
  sim::ReceiverModel source = BuiltIn();
  const int n = NamedMemory(source);
  const RecordFieldLayout& field = *FindField(*model().record, RecordField::kName);
  source.memory(n).record.at(static_cast<size_t>(field.offset)) = 0x07;
  const std::string csv = Backup(source);
  const std::string said = err.str();
  EXPECT_TRUE(Contains(said, "the name of memory " + std::to_string(n) + " holds bytes")) << said;
  EXPECT_TRUE(Contains(csv, "\n" + std::to_string(n) + ",?")) << csv;
  EXPECT_EQ(said.find("holds bytes"), said.rfind("holds bytes")) << "once";

  // The file's record is the receiver's, and its name the one read, which a restore leaves as
  // it came: no name to name before the question.
  EXPECT_TRUE(Contains(csv, RecordText(source.memory(n).record))) << csv;
  answer = false;
  EXPECT_EQ(Run(source, {"restore", "all.csv"}), kCliFailure);
  EXPECT_EQ(questions.size(), 1u) << err.str();
  EXPECT_FALSE(Contains(err.str(), "would be written")) << err.str();
}

TEST_P(RecordModelsFiles, ShowListsTheReceiversNames) {
  sim::ReceiverModel radio = BuiltIn();
  Backup(radio);
  const int n = NamedMemory(radio);
  ASSERT_EQ(Run(radio, {"show", "all.csv"}), kCliSuccess) << err.str();
  const RecordFieldLayout& field = *FindField(*model().record, RecordField::kName);
  const std::span<const uint8_t> bytes = FieldBytes(field, radio.memory(n).record);
  std::string name(bytes.begin(), bytes.end());
  name.erase(name.find_last_not_of(' ') + 1);
  EXPECT_TRUE(Contains(out.str(), "  Name")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "  " + name)) << out.str();
}

// A frequency file keeps neither names nor records: where it serves the model, a backup into
// one says so.
TEST_P(RecordModelsFiles, AFrequencyFileBackupSaysItKeepsNoNamesNorRecords) {
  if (!FrequencyFileServes(model().memories)) GTEST_SKIP() << "no .frq for " << model().name;
  sim::ReceiverModel radio = BuiltIn();
  ASSERT_EQ(Run(radio, {"backup", "all.frq"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "keeps no memory name nor record")) << err.str();
}

TEST_P(RecordModelsFiles, AnEditedNameChangesThatNameAndNothingElse) {
  sim::ReceiverModel radio = BuiltIn();
  const std::string csv = Backup(radio);
  const int n = NamedMemory(radio);
  std::map<int, sim::Memory> before;
  for (int m : Backed(radio)) before[m] = radio.memory(m);
  files.files["edited.csv"] = WithField(csv, n, "Name", "EDIT 12");
  ASSERT_EQ(Run(radio, {"restore", "edited.csv", "--yes"}), kCliSuccess) << err.str();

  EXPECT_EQ(Backed(radio).size(), before.size());
  for (const auto& [other, memory] : before) {
    if (other != n) {
      ASSERT_EQ(radio.memory(other), memory) << other;
    }
  }
  const Bytes& was = before.at(n).record;
  const Bytes& is = radio.memory(n).record;
  ASSERT_EQ(is.size(), was.size());
  for (const RecordFieldLayout& layout : model().record->fields) {
    const std::span<const uint8_t> a = FieldBytes(layout, was);
    const std::span<const uint8_t> b = FieldBytes(layout, is);
    EXPECT_EQ(std::equal(a.begin(), a.end(), b.begin(), b.end()),
              layout.field != RecordField::kName)
        << FieldName(*model().record, layout.field);
  }
  const RecordFieldLayout& name = *FindField(*model().record, RecordField::kName);
  const std::span<const uint8_t> written = FieldBytes(name, is);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 7), "EDIT 12");
}

TEST_P(RecordModelsFiles, ACsvWithoutRecordsTakesTheModelsDefaultsAndSaysSoOnce) {
  const int first = model().memories.first + 1;
  const int second = first + 1;
  files.files["chirp.csv"] = std::string(kChirpCsvHeader) + "\r\n" + std::to_string(first) +
                             ",AIR 1,20.100000,,,,,,,,,,AM,5.00,,,tower,,,,\r\n" +
                             std::to_string(second) + ",,21.200000,,,,,,,,,,USB,5.00,,,,,,,\r\n";
  sim::ReceiverModel radio = Empty();
  ASSERT_EQ(Run(radio, {"restore", "chirp.csv", "--yes", "--only-listed"}), kCliSuccess)
      << err.str();
  const std::string said = err.str();
  const size_t note = said.find("carries no memory record");
  ASSERT_NE(note, std::string::npos) << said;
  EXPECT_EQ(said.find("carries no memory record", note + 1), std::string::npos) << "once";
  EXPECT_TRUE(Contains(said, "defaults")) << said;

  const Bytes defaults(model().record->default_record.begin(),
                       model().record->default_record.end());
  for (int n : {first, second}) {
    const Bytes& record = radio.memory(n).record;
    ASSERT_FALSE(radio.memory(n).blank) << n;
    for (const RecordFieldLayout& layout : model().record->fields) {
      if (NamedField(layout.field) || layout.field == RecordField::kModeTail) continue;
      const std::span<const uint8_t> a = FieldBytes(layout, record);
      const std::span<const uint8_t> b = FieldBytes(layout, defaults);
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
          << n << " " << FieldName(*model().record, layout.field);
    }
  }
  const RecordFieldLayout& name = *FindField(*model().record, RecordField::kName);
  const std::span<const uint8_t> written = FieldBytes(name, radio.memory(first).record);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 5), "AIR 1");
}

TEST_P(RecordModelsFiles, ABadRecordIsRefusedByItsLineBeforeAnythingIsSent) {
  sim::ReceiverModel radio = BuiltIn();
  const std::string csv = Backup(radio);
  const std::vector<int> backed = Backed(radio);
  const int n = backed.at(backed.size() / 2);
  // One byte short, without blanks between the pairs (read all the same); and FD inside, in
  // lower case with blanks.
  Bytes shorter = radio.memory(n).record;
  shorter.pop_back();
  Bytes framed = radio.memory(n).record;
  framed[framed.size() - 2] = 0xFD;
  std::string short_hex;
  for (uint8_t byte : shorter) short_hex += HexPair(byte);
  std::string framed_hex;
  for (uint8_t byte : framed) framed_hex += " " + HexPair(byte);
  std::transform(framed_hex.begin(), framed_hex.end(), framed_hex.begin(),
                 [](char ch) { return static_cast<char>(std::tolower(ch)); });
  const int line = LineOf(csv, n);
  for (const std::string& bad : {short_hex, framed_hex}) {
    SCOPED_TRACE(bad);
    files.files["bad.csv"] = WithField(csv, n, kChanboxRecordColumn, bad);
    radio.frames_received.clear();
    EXPECT_EQ(Run(radio, {"restore", "bad.csv", "--yes"}), kCliFailure);
    EXPECT_TRUE(
        Contains(err.str(), "bad.csv line " + std::to_string(line) + ": " + kChanboxRecordColumn))
        << err.str();
    EXPECT_TRUE(radio.frames_received.empty()) << "nothing read or sent";
  }
}

TEST_P(RecordModelsFiles, ANameTooLongIsNamedBeforeTheQuestionAndWrittenCutOnlyWhenAsked) {
  const int n = model().memories.first + 1;
  const int length = model().record->names.length;
  // Digits last, which the IC-R75 shows there and letters not.
  const std::string cut = std::string(static_cast<size_t>(length - 2), 'N') + "12";
  const std::string name = cut + "345";
  files.files["long.csv"] = std::string(kChirpCsvHeader) + "\r\n" + std::to_string(n) + "," + name +
                            ",20.100000,,,,,,,,,,AM,5.00,,,,,,,\r\n";
  sim::ReceiverModel radio = Empty();
  EXPECT_EQ(Run(radio, {"restore", "long.csv"}), kCliFailure);
  EXPECT_TRUE(questions.empty()) << "refused before the question";
  EXPECT_TRUE(Contains(err.str(), "long.csv line 2: memory " + std::to_string(n))) << err.str();
  EXPECT_TRUE(Contains(err.str(), "it would be written \"" + cut + "\"")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "--cut-names")) << err.str();
  EXPECT_TRUE(radio.frames_received.empty());

  ASSERT_EQ(Run(radio, {"restore", "long.csv", "--only-listed", "--cut-names"}), kCliSuccess)
      << err.str();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(err.str(), "it would be written \"" + cut + "\"")) << err.str();
  const RecordFieldLayout& field = *FindField(*model().record, RecordField::kName);
  const std::span<const uint8_t> written = FieldBytes(field, radio.memory(n).record);
  EXPECT_EQ(std::string(written.begin(), written.end()), cut);
}

// A CHIRP CSV's Name and Comment on a receiver without names: the frequency file's comment
// holds both, a TAB between, and a CSV written from it has them apart again.
TEST(CsvNamesThroughFrequencyFiles, ACsvsNameAndCommentComeBackApart) {
  CliFixture run;
  const std::string chirp = std::string(kChirpCsvHeader) + "\r\n" +
                            "1,WX,162.550000,,,,,,,,,,NFM,12.50,,,weather,,,,\r\n" +
                            "2,TOWER,118.100000,,,,,,,,,,AM,25.00,,,,,,,\r\n" +
                            "3,Marine16,156.800000,,,,,,,,,,NFM,12.50,,,Marine16 distress,,,,\r\n";
  run.files.files["chirp.csv"] = chirp;
  ASSERT_EQ(run.Chanbox({"convert", "chirp.csv", "mid.frq"}), kCliSuccess) << run.err.str();
  EXPECT_TRUE(Contains(run.files.files["mid.frq"], "WX\tweather")) << run.files.files["mid.frq"];
  ASSERT_EQ(run.Chanbox({"convert", "mid.frq", "back.csv"}), kCliSuccess) << run.err.str();
  const std::vector<CsvRecord> rows = ParseCsvRecords(run.files.files["back.csv"]).records;
  ASSERT_EQ(rows.size(), 4u) << run.files.files["back.csv"];
  struct Expected {
    std::string name;
    std::string comment;
  };
  // A Name alone comes back as Name and Comment both, as chanbox has always written a comment.
  const std::vector<Expected> expected = {
      {"WX", "weather"}, {"TOWER", "TOWER"}, {"Marine16", "Marine16 distress"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i + 1].fields[1], expected[i].name) << i;
    EXPECT_EQ(rows[i + 1].fields[16], expected[i].comment) << i;
  }
}

}  // namespace
}  // namespace chanbox::testing
