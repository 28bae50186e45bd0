#include "freqfile/csv_records.h"

#include <algorithm>

namespace chanbox {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Reads records one by one, keeping count of the physical lines.
class CsvReader {
 public:
  CsvReader(std::string_view text, const CsvBounds& bounds) : text_(text), bounds_(bounds) {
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
      if (result.records.size() == bounds_.records) {
        result.error = LineNote{line_, "more than " + std::to_string(bounds_.records - 1) +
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
      if (fields.size() == bounds_.fields) {
        return "more than " + std::to_string(bounds_.fields) + " fields; chanbox reads no further";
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
  CsvBounds bounds_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

CsvBounds CsvBoundsFor(size_t rows, size_t row_bytes) {
  const size_t kept = std::max(rows, kMaxCsvRecords - 1);
  // The least bounds are 256 KiB for a thousand rows, the room of each and what is left over.
  return {row_bytes * kept + kMaxCsvBytes % (kMaxCsvRecords - 1), kept + 1, kMaxCsvFields};
}

CsvRecords ParseCsvRecords(std::string_view text, const CsvBounds& bounds) {
  return CsvReader(text, bounds).ReadAll();
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string quoted = "\"";
  for (char ch : value) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + kLineEnd;
}

}  // namespace chanbox
