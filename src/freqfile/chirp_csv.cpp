#include "freqfile/chirp_csv.h"

#include <algorithm>
#include <map>

#include "base/ascii_text.h"
#include "base/utf8_text.h"
#include "freqfile/chirp_steps.h"
#include "freqfile/csv_fields.h"

namespace chanbox {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kModeWithoutName = "Auto";

std::string_view TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Bytes of the character at `at`; a byte that is not UTF-8 (a comment from a PC code page)
// still counts as a character of its own.
size_t CharacterBytes(std::string_view text, size_t at) {
  return std::max<size_t>(DecodeUtf8Character(text, at).length, 1);
}

// Reads records one by one, keeping count of the physical lines.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    if (text_.starts_with(kUtf8ByteOrderMark)) text_.remove_prefix(3);
  }

  CsvRecords ReadAll() {
    CsvRecords result;
    while (at_ < text_.size()) {
      if (IsLineEnd()) {  // a blank line
        SkipLineEnd();
        continue;
      }
      CsvRecord record{line_, {}};
      if (result.records.size() == kMaxCsvRecords) {
        result.error = LineNote{line_, "more than " + std::to_string(kMaxCsvRecords - 1) +
                                           " rows; chanbox reads no further"};
        return result;
      }
      if (std::optional<std::string> error = ReadRecord(record.fields)) {
        result.error = LineNote{record.line, *error};
        return result;
      }
      result.records.push_back(std::move(record));
    }
    return result;
  }

 private:
  bool IsLineEnd() const { return text_[at_] == '\r' || text_[at_] == '\n'; }

  void SkipLineEnd() {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
  }

  // Fields up to the end of the record, its line end consumed. What is wrong, if anything: an
  // unclosed quote or too many fields.
  std::optional<std::string> ReadRecord(std::vector<std::string>& fields) {
    while (true) {
      if (fields.size() == kMaxCsvFields) {
        return "more than " + std::to_string(kMaxCsvFields) + " fields; chanbox reads no further";
      }
      std::string field;
      if (at_ < text_.size() && text_[at_] == '"' && !ReadQuoted(field)) {
        return "a quoted field is not closed";
      }
      while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd()) field += text_[at_++];
      fields.push_back(std::move(field));
      if (at_ >= text_.size()) return std::nullopt;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      SkipLineEnd();
      return std::nullopt;
    }
  }

  // From the opening quote to just after the closing one.
  bool ReadQuoted(std::string& field) {
    ++at_;
    while (at_ < text_.size()) {
      char ch = text_[at_];
      if (ch == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          field += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        return true;
      }
      if (ch == '\n' || (ch == '\r' && !(at_ + 1 < text_.size() && text_[at_ + 1] == '\n'))) {
        ++line_;
      }
      field += ch;
      ++at_;
    }
    return false;
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

std::string FormatRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + kLineEnd;
}

// The columns of the header, by name.
class ChirpColumns {
 public:
  explicit ChirpColumns(const std::vector<std::string>& header) {
    for (size_t i = 0; i < header.size(); ++i) index_.emplace(std::string(Trim(header[i])), i);
  }
  bool Has(const std::string& name) const { return index_.contains(name); }
  /// The row's field of that column; empty when the column or the field is missing.
  std::string_view Field(const CsvRecord& row, const std::string& name) const {
    auto found = index_.find(name);
    if (found == index_.end() || found->second >= row.fields.size()) return {};
    return row.fields[found->second];
  }

 private:
  std::map<std::string, size_t> index_;
};

// No radio is tuned below 1 kHz or above 100 GHz: a Frequency out there is a mistake in the file
// (a column in kHz or Hz, digits run together), not a channel to keep.
constexpr Frequency kLowestRadioFrequency = Frequency::FromHz(1000);
constexpr Frequency kHighestRadioFrequency = Frequency::FromMHz(100'000);

// The row's frequency, or why its Frequency field is none.
struct FrequencyField {
  std::optional<Frequency> frequency;
  std::string error;
};

FrequencyField ReadFrequency(std::string_view field) {
  const std::string_view text = Trim(field);
  const std::string named = "Frequency " + Quoted(field);
  // Plain decimal notation only, the whole field one number, read exactly to the hertz.
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(text);
  if (!parsed || parsed->length != text.size()) return {{}, named + " is not a frequency in MHz"};
  const bool negative = parsed->frequency ? parsed->frequency->hz() < 0 : text.starts_with('-');
  if (negative) return {{}, named + " is negative"};
  constexpr const char* kInMHz = ", no radio's frequency (the column is in MHz)";
  // Below one hertz the six decimals CHIRP's files carry would also write the channel as 0.
  if (parsed->frequency && *parsed->frequency < kLowestRadioFrequency) {
    return {{}, named + " is below 1 kHz" + kInMHz};
  }
  if (!parsed->frequency || *parsed->frequency > kHighestRadioFrequency) {
    return {{}, named + " is above 100 GHz" + kInMHz};
  }
  return {parsed->frequency, ""};
}

// Line ends and Ctrl-Z would end a frequency file's line or the file itself.
std::string OneLine(std::string_view text, bool& changed) {
  std::string line(text);
  for (char& ch : line) {
    if (ch == '\r' || ch == '\n' || ch == 26) {
      ch = ' ';
      changed = true;
    }
  }
  return line;
}

std::string CommentOfRow(std::string_view name, std::string_view comment) {
  name = Trim(name);
  comment = Trim(comment);
  if (name.empty() || comment.starts_with(name)) return std::string(comment);
  if (comment.empty()) return std::string(name);
  return std::string(name) + " " + std::string(comment);
}

void ReadRow(const CsvRecord& row, const ChirpColumns& columns, const RowChannel& place,
             std::map<int, int>& used_on, ChirpCsvImport& result) {
  // A row kept outside the memories (show lists them) is read as any other.
  const std::optional<int> location = place.channel ? place.channel : place.outside;
  const FrequencyField frequency = ReadFrequency(columns.Field(row, "Frequency"));
  bool bad = false;
  if (!location) {
    if (!place.error.empty()) result.errors.push_back({row.line, place.error});
    bad = true;
  } else if (auto earlier = used_on.find(*location); earlier != used_on.end()) {
    result.errors.push_back({row.line, "Location " + std::to_string(*location) +
                                           " is already given on line " +
                                           std::to_string(earlier->second)});
    bad = true;
  }
  if (!frequency.frequency) {
    result.errors.push_back({row.line, frequency.error});
    bad = true;
  }
  if (bad) return;
  used_on.emplace(*location, row.line);

  // Frequencies other radios tune (HF, 23 cm) are kept; what a receiver does with them is told
  // apart from the warnings about the file itself, by the layer that knows the receiver.
  if (place.channel) result.channel_lines[*location] = row.line;
  Channel& channel =
      place.channel ? result.buffer[*location]
                    : result.outside.emplace_back(ChirpOutsideRow{row.line, *location, {}}).channel;
  channel.frequency = *frequency.frequency;
  std::string_view mode_name = Trim(columns.Field(row, "Mode"));
  if (std::optional<ModeCode> mode = ModeFromChirpName(mode_name)) {
    channel.mode = *mode;
    // WFM and FM both become FM: a write back to CHIRP gives FM, so the change is said.
    if (AsciiUpper(mode_name) == "WFM") {
      result.warnings.push_back({row.line, "mode " + Quoted(mode_name) + " read as FM"});
    }
  } else {
    channel.mode = kModeNone;
    result.warnings.push_back(
        {row.line,
         "mode " + Quoted(mode_name) + " is none of AM, FM, FMN and SSB: read without a mode"});
  }
  bool changed = false;
  std::string comment =
      OneLine(CommentOfRow(columns.Field(row, "Name"), columns.Field(row, "Comment")), changed);
  if (changed) result.warnings.push_back({row.line, "line breaks in the comment became spaces"});
  if (comment.size() > static_cast<size_t>(kCommentLength)) {
    result.warnings.push_back({row.line, "comment cut to its first 160 characters"});
  }
  channel.comment = FitComment(comment);
}

}  // namespace

CsvRecords ParseCsvRecords(std::string_view text) { return CsvReader(text).ReadAll(); }

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string quoted = "\"";
  for (char ch : value) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

std::optional<std::string> ChirpModeName(ModeCode mode) {
  switch (mode) {
    case kModeAm:
      return "AM";
    case kModeFm:
      return "FM";
    case kModeFmn:
      return "NFM";
    case kModeSsb:
      return "USB";
    default:
      return std::nullopt;
  }
}

std::optional<ModeCode> ModeFromChirpName(std::string_view name) {
  std::string upper = AsciiUpper(Trim(name));
  if (upper == "NFM") return kModeFmn;
  if (upper == "FM" || upper == "WFM") return kModeFm;
  if (upper == "USB" || upper == "LSB") return kModeSsb;
  if (upper == "AM" || upper == "NAM") return kModeAm;
  return std::nullopt;
}

std::string ChirpFrequencyText(Frequency frequency) {
  return frequency.MHzText(Frequency::kMHzDecimals);
}

std::string ChirpName(std::string_view comment) {
  size_t end = 0;
  for (int taken = 0; taken < kChirpNameLength && end < comment.size(); ++taken) {
    end += CharacterBytes(comment, end);
  }
  return std::string(TrimRight(comment.substr(0, end)));
}

ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer) {
  ChirpCsvExport result;
  result.text = std::string(kChirpCsvHeader) + kLineEnd;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const Channel& channel = buffer[n];
    if (!channel.InUse()) continue;
    std::optional<std::string> mode = ChirpModeName(channel.mode);
    if (!mode) {
      result.warnings.push_back({n, "mode " + std::to_string(channel.mode) +
                                        " has no CHIRP name; written as " + kModeWithoutName});
    }
    std::string comment(TrimRight(channel.comment));
    ChirpTuning tuning = ChirpTuningOf(channel.frequency);
    result.text += FormatRecord({std::to_string(n),
                                 ChirpName(comment),
                                 tuning.frequency,
                                 "",
                                 "0.000000",
                                 "",
                                 "88.5",
                                 "88.5",
                                 "023",
                                 "NN",
                                 "023",
                                 "Tone->Tone",
                                 mode.value_or(kModeWithoutName),
                                 tuning.step,
                                 "",
                                 "",
                                 comment,
                                 "",
                                 "",
                                 "",
                                 ""});
  }
  return result;
}

ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering) {
  ChirpCsvImport result;
  CsvRecords parsed = ParseCsvRecords(text);
  const std::vector<CsvRecord>& records = parsed.records;
  if (records.empty() && !parsed.error) {
    result.errors.push_back({1, "no CHIRP header (Location,Name,Frequency,...)"});
    return result;
  }
  if (!records.empty()) {
    ChirpColumns columns(records.front().fields);
    if (!columns.Has("Location") || !columns.Has("Frequency") || !columns.Has("Mode")) {
      result.errors.push_back({records.front().line,
                               "no CHIRP header (Location,Name,Frequency,...): the first line "
                               "must name at least the columns Location, Frequency and Mode"});
      return result;
    }
    std::vector<const CsvRecord*> rows;  // the rows in use
    std::vector<std::string_view> locations;
    for (size_t i = 1; i < records.size(); ++i) {
      bool blank = true;
      for (const std::string& field : records[i].fields) blank = blank && Trim(field).empty();
      if (blank) continue;
      rows.push_back(&records[i]);
      locations.push_back(columns.Field(records[i], "Location"));
    }
    ChirpRowNumbers numbers(numbering, locations);
    std::map<int, int> used_on;  // channel -> line
    for (size_t i = 0; i < rows.size(); ++i) {
      ReadRow(*rows[i], columns, numbers.Next(locations[i]), used_on, result);
    }
  }
  if (parsed.error) result.errors.push_back(*parsed.error);
  return result;
}

}  // namespace chanbox
