#include "freqfile/chirp_csv.h"

#include <algorithm>
#include <map>

#include "base/ascii_text.h"
#include "base/utf8_text.h"
#include "freqfile/chirp_columns.h"
#include "freqfile/chirp_steps.h"
#include "freqfile/csv_fields.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

constexpr const char* kLineEnd = "\r\n";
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

// The row's frequency, or why its Frequency field is none.
struct FrequencyField {
  std::optional<Frequency> frequency;
  std::string error;
};

// `exact`: the row says its Frequency is the memory's own even below 1 kHz (kExactMarker).
FrequencyField ReadFrequency(std::string_view field, bool exact) {
  const std::string_view text = Trim(field);
  const std::string named = "Frequency " + Quoted(field);
  // Plain decimal notation only, the whole field one number, read exactly to the hertz.
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(text);
  if (!parsed || parsed->length != text.size()) return {{}, named + " is not a frequency in MHz"};
  const bool negative = parsed->frequency ? parsed->frequency->hz() < 0 : text.starts_with('-');
  if (negative) return {{}, named + " is negative"};
  constexpr const char* kInMHz = ", no radio's frequency (the column is in MHz)";
  // Below one hertz the six decimals CHIRP's files carry would also write the channel as 0.
  if (parsed->frequency && *parsed->frequency < kLowestCsvFrequency &&
      !(exact && parsed->frequency->InUse())) {
    return {{}, named + " is below 1 kHz" + kInMHz};
  }
  if (!parsed->frequency || *parsed->frequency > kHighestCsvFrequency) {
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

// True for a Frequency field that gives no frequency: empty, or 0.
bool NoFrequency(std::string_view field) {
  const std::string_view text = Trim(field);
  if (text.empty()) return true;
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(text);
  return parsed && parsed->length == text.size() && parsed->frequency &&
         parsed->frequency->hz() == 0;
}

void ReadRow(const CsvRecord& row, const ChirpColumns& columns, const RowChannel& place,
             const ChirpCsvReceiver& receiver, std::map<int, int>& used_on,
             ChirpCsvImport& result) {
  // A row kept outside the memories (show lists them) is read as any other.
  const std::optional<int> location = place.channel ? place.channel : place.outside;
  const std::string_view frequency_field = columns.Field(row, "Frequency");
  std::string unread_error;
  const std::optional<RowMark> unread =
      ReadRowMark(columns.Field(row, kChanboxMemoryColumn), unread_error);
  const bool marked = unread == RowMark::kUnread;
  const FrequencyField frequency =
      marked ? FrequencyField{} : ReadFrequency(frequency_field, unread == RowMark::kExact);
  const FilterField filter = ReadFilter(columns.Field(row, kChanboxFilterColumn));
  RecordColumnField record = ReadRecordField(columns.Field(row, kChanboxRecordColumn));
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
  if (!unread) {
    result.errors.push_back({row.line, unread_error});
    bad = true;
  } else if (marked && !NoFrequency(frequency_field)) {
    // Which of the two the operator meant is theirs to say.
    result.errors.push_back(
        {row.line, std::string(kChanboxMemoryColumn) + " marks this memory as not read, and " +
                       "its Frequency is " + Quoted(frequency_field) + ": clear one of the two"});
    bad = true;
  } else if (!marked && !frequency.frequency) {
    result.errors.push_back({row.line, frequency.error});
    bad = true;
  }
  if (!filter.filter) {
    result.errors.push_back({row.line, filter.error});
    bad = true;
  }
  if (!record.record) {
    result.errors.push_back({row.line, record.error});
    bad = true;
  }
  if (bad) return;
  used_on.emplace(*location, row.line);
  if (marked) {
    // A memory not read holds nothing to keep: the mark alone says it is to be left as it is.
    if (place.channel) result.marks.Set(*location, MemoryMark{});
    return;
  }

  // Frequencies other radios tune (HF, 23 cm) are kept; what a receiver does with them is told
  // apart from the warnings about the file itself, by the layer that knows the receiver.
  if (place.channel) result.channel_lines[*location] = row.line;
  Channel& channel =
      place.channel ? result.buffer[*location]
                    : result.outside.emplace_back(ChirpOutsideRow{row.line, *location, {}}).channel;
  channel.frequency = *frequency.frequency;
  const ChirpModeReading mode = ModeFromChirpName(Trim(columns.Field(row, "Mode")), receiver.modes);
  channel.mode = mode.mode;
  channel.filter = *filter.filter;
  channel.record = std::move(*record.record);
  // A mode written as kModeWithoutName beside a record is the record's, which keeps it.
  const bool in_record =
      !channel.record.empty() &&
      EqualsIgnoringAsciiCase(Trim(columns.Field(row, "Mode")), kModeWithoutName);
  if (mode.warning && !in_record) result.warnings.push_back({row.line, *mode.warning});
  bool changed = false;
  const std::string_view name = columns.Field(row, "Name");
  const std::string_view comment_field = columns.Field(row, "Comment");
  std::string comment;
  if (receiver.names) {
    bool name_changed = false;
    channel.name = OneLine(Trim(name), name_changed);
    if (name_changed)
      result.warnings.push_back({row.line, "line breaks in the name became spaces"});
    comment = OneLine(Trim(comment_field), changed);
  } else {
    comment = OneLine(CommentOfNameAndComment(name, comment_field), changed);
  }
  if (changed) result.warnings.push_back({row.line, "line breaks in the comment became spaces"});
  if (comment.size() > static_cast<size_t>(kCommentLength)) {
    result.warnings.push_back({row.line, "comment cut to its first 160 characters"});
  }
  channel.comment = FitComment(comment);
}

// The fields of a channel's row, CHIRP's columns as CHIRP writes them for a channel of its own.
std::vector<std::string> ChannelFields(int n, const Channel& channel, const std::string& mode,
                                       bool names) {
  NameAndComment columns = NameAndCommentOf(channel.comment);
  if (names) columns = {channel.name, std::string(TrimRight(channel.comment))};
  ChirpTuning tuning = ChirpTuningOf(channel.frequency);
  return {std::to_string(n),
          columns.name,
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
          mode,
          tuning.step,
          "",
          "",
          columns.comment,
          "",
          "",
          "",
          ""};
}

// A memory not read: no Frequency, so that CHIRP passes the row over, and every other field one
// that CHIRP's reader takes.
std::vector<std::string> UnreadFields(int n) {
  return {std::to_string(n),
          "",
          "",
          "",
          "0.000000",
          "",
          "88.5",
          "88.5",
          "023",
          "NN",
          "023",
          "Tone->Tone",
          kModeWithoutName,
          "5.00",
          "",
          "",
          "",
          "",
          "",
          "",
          ""};
}

// A frequency the CSV reader refuses, if it is one: a file chanbox writes reads back. One below
// 1 kHz is read back where its row says it is meant (NeedsExactMark).
std::optional<std::string> WhyNoCsvFrequency(Frequency frequency) {
  if (frequency > kHighestCsvFrequency) {
    return frequency.ExactMHzText(4) +
           " MHz is above 100 GHz, which a CSV file cannot hold (no radio's frequency)";
  }
  return std::nullopt;
}

// A channel in use below 1 kHz: the reader takes a Frequency there for a mistake in a file
// from elsewhere, so chanbox's own row says that it is meant.
bool NeedsExactMark(const Channel& channel) {
  return channel.InUse() && channel.frequency < kLowestCsvFrequency;
}

}  // namespace

size_t CsvRowBytes(const ChirpCsvReceiver& receiver) {
  return receiver.names ? kRecordCsvRowBytes : kCsvRowBytes;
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

ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer, const MemoryMarks& marks,
                              std::span<const ModeCode> modes) {
  return FormatChirpCsv(buffer, marks, ChirpCsvReceiver{modes});
}

ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer, const MemoryMarks& marks,
                              const ChirpCsvReceiver& receiver) {
  const std::span<const ModeCode> modes = receiver.modes;
  ChirpCsvExport result;
  auto unread = [&](int n) {
    const MemoryMark* mark = marks.Of(n);
    return mark != nullptr && mark->kind == MarkKind::kUnread;
  };
  // chanbox's columns only where a row has something to say in them.
  bool filters = false;
  bool memory_marks = false;
  bool records = false;
  bool any = false;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const bool written = !unread(n) && buffer[n].InUse();
    memory_marks = memory_marks || unread(n) || (written && NeedsExactMark(buffer[n]));
    filters = filters || (written && buffer[n].filter != kFilterNone);
    records = records || (written && !buffer[n].record.empty());
    any = any || written || unread(n);
  }
  const bool places = any && receiver.place;
  result.text = kChirpCsvHeader;
  if (filters) result.text += std::string(",") + kChanboxFilterColumn;
  if (memory_marks) result.text += std::string(",") + kChanboxMemoryColumn;
  if (places) result.text += std::string(",") + kChanboxPlaceColumn;
  if (records) result.text += std::string(",") + kChanboxRecordColumn;
  result.text += kLineEnd;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const Channel& channel = buffer[n];
    std::vector<std::string> fields;
    if (unread(n)) {
      fields = UnreadFields(n);
      if (filters) fields.emplace_back();
      fields.emplace_back(kUnreadMarker);
      if (places) fields.push_back(receiver.place(n));
      if (records) fields.emplace_back();
    } else if (channel.InUse()) {
      if (std::optional<std::string> why = WhyNoCsvFrequency(channel.frequency)) {
        result.errors.push_back({n, *why});
        continue;
      }
      // A mode is named only where the receiver has it: the IC-R7000's file of a channel in
      // another model's mode stays as it was.
      const bool ours = std::find(modes.begin(), modes.end(), channel.mode) != modes.end();
      std::optional<std::string> mode = ours ? ChirpModeName(channel.mode) : std::nullopt;
      if (!mode && channel.record.empty()) {
        result.warnings.push_back({n, "mode " + std::to_string(channel.mode) +
                                          " has no CHIRP name; written as " + kModeWithoutName});
      }
      fields = ChannelFields(n, channel, mode.value_or(kModeWithoutName), receiver.names);
      if (filters) {
        fields.push_back(channel.filter == kFilterNone ? "" : std::to_string(channel.filter));
      }
      if (memory_marks) fields.emplace_back(NeedsExactMark(channel) ? kExactMarker : "");
      if (places) fields.push_back(receiver.place(n));
      if (records) fields.push_back(RecordText(channel.record));
    } else {
      continue;
    }
    result.text += CsvLine(fields);
  }
  return result;
}

ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer) {
  return FormatChirpCsv(buffer, MemoryMarks(buffer.numbers()));
}

ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering,
                             std::span<const ModeCode> modes) {
  return ParseChirpCsv(text, numbering, ChirpCsvReceiver{modes});
}

ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering,
                             const ChirpCsvReceiver& receiver) {
  ChirpCsvImport result;
  result.buffer = ChannelBuffer(numbering.Span());
  result.marks = MemoryMarks(numbering.Span());
  CsvRecords parsed = ParseCsvRecords(
      text, CsvBoundsFor(static_cast<size_t>(numbering.Count()), CsvRowBytes(receiver)));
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
      ReadRow(*rows[i], columns, numbers.Next(locations[i]), receiver, used_on, result);
    }
  }
  if (parsed.error) result.errors.push_back(*parsed.error);
  return result;
}

}  // namespace chanbox
