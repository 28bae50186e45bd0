// The CHIRP CSV reader on any text: records written back field by field read back the same;
// an import without errors gives 160-character comments, exports back to a CSV that imports
// without errors to the same channels (frequencies to the hertz), and saves as a frequency file
// that loads back with one line a channel (nothing in a comment may break the file's lines).

#include <string>
#include <string_view>

#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"
#include "freqfile/frequency_file_reading.h"
#include "fuzz/fuzz_platform.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

std::string_view WithoutLeadingBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view WithoutOuterBlanks(std::string_view text) {
  text = WithoutLeadingBlanks(text);
  return text.substr(0, text.find_last_not_of(" \t") + 1);
}

// Records written back with CsvField read back the same, except for what the writer cannot
// express: a record of one empty field is a blank line, and a byte order mark at the very start
// is skipped.
void CheckRecordsRoundTrip(const CsvRecords& parsed, const std::string& input) {
  if (parsed.error || parsed.records.empty()) return;
  std::string written;
  for (const CsvRecord& record : parsed.records) {
    if (record.fields.size() == 1 && record.fields[0].empty()) return;
    for (size_t i = 0; i < record.fields.size(); ++i) {
      if (i > 0) written += ',';
      written += CsvField(record.fields[i]);
    }
    written += "\r\n";
  }
  if (written.starts_with("\xEF\xBB\xBF")) return;
  CsvRecords again = ParseCsvRecords(written);
  FUZZ_CHECK(!again.error && again.records.size() == parsed.records.size(),
             input + ": written back as " + HexDump(written.substr(0, 300)));
  for (size_t r = 0; r < parsed.records.size(); ++r) {
    FUZZ_CHECK(again.records[r].fields == parsed.records[r].fields,
               input + ": record " + std::to_string(r + 1) + " differs when written back as " +
                   HexDump(written.substr(0, 300)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto input = [&] { return "CSV " + HexDump(text.substr(0, 200)); };

  CsvRecords records = ParseCsvRecords(text);
  // The reader's bounds hold for any input: so many records of so many fields, no more.
  FUZZ_CHECK(records.records.size() <= kMaxCsvRecords, input() + ": too many records");
  for (const CsvRecord& record : records.records) {
    FUZZ_CHECK(record.fields.size() <= kMaxCsvFields,
               input() + ": line " + std::to_string(record.line) + " has too many fields");
  }
  CheckRecordsRoundTrip(records, input());

  ChirpCsvImport imported = ParseChirpCsv(text);
  if (!imported.errors.empty()) return 0;
  const ChannelBuffer& buffer = imported.buffer;
  for (int n = kChirpMemories.first; n <= kChirpMemories.last; ++n) {
    FUZZ_CHECK(buffer[n].comment.size() == static_cast<size_t>(kCommentLength),
               input() + ": " + DescribeChannel(n, buffer[n]));
  }

  ChirpCsvExport exported = FormatChirpCsv(buffer);
  ChirpCsvImport again = ParseChirpCsv(exported.text);
  FUZZ_CHECK(again.errors.empty(), input() + ": its export does not import: " +
                                       (again.errors.empty() ? "" : again.errors[0].text));
  for (int n = kChirpMemories.first; n <= kChirpMemories.last; ++n) {
    const Channel& before = buffer[n];
    const Channel& after = again.buffer[n];
    auto context = [&] {
      return input() + ": imported " + DescribeChannel(n, before) + ", exported and imported " +
             DescribeChannel(n, after);
    };
    FUZZ_CHECK(before.InUse() == after.InUse(), context());
    if (!before.InUse()) continue;
    FUZZ_CHECK(after.frequency == before.frequency, context());
    ModeCode expected_mode = ChirpModeName(before.mode) ? before.mode : kModeNone;
    // The import takes the Comment column without the blanks around it.
    FUZZ_CHECK(after.mode == expected_mode &&
                   WithoutOuterBlanks(after.comment) == WithoutOuterBlanks(before.comment),
               context());
  }

  // What was imported is saved as a frequency file (menu key "5") and loaded back.
  std::string saved = FormatFrequencyFile(buffer);
  ChannelBuffer loaded = ParseFrequencyFile(saved);
  for (int n = kChirpMemories.first; n <= kChirpMemories.last; ++n) {
    const Channel& before = buffer[n];
    const Channel& after = loaded[n];
    auto context = [&] {
      return input() + ": imported " + DescribeChannel(n, before) +
             ", saved as a frequency file and " + "loaded " + DescribeChannel(n, after);
    };
    if (!before.InUse()) continue;
    FUZZ_CHECK(after.InUse() && after.mode == before.mode &&
                   after.frequency == KeptByFrequencyFile(before.frequency),
               context());
    // The frequency file keeps a comment without the blanks at its start.
    FUZZ_CHECK(after.comment == FitComment(WithoutLeadingBlanks(before.comment)), context());
  }
  return 0;
}
