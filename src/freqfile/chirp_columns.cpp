#include "freqfile/chirp_columns.h"

#include <cctype>

#include "base/ascii_text.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/chirp_numbering.h"
#include "freqfile/csv_fields.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

// The highest filter byte a receiver sends (base/mode.h: 01 wide to 03 narrow).
constexpr int kMostFilter = 3;
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<int> HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return std::nullopt;
}

bool Blank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

ChirpColumns::ChirpColumns(const std::vector<std::string>& header) {
  for (size_t i = 0; i < header.size(); ++i) index_.emplace(std::string(Trim(header[i])), i);
}

std::string_view ChirpColumns::Field(const CsvRecord& row, const std::string& name) const {
  auto found = index_.find(name);
  if (found == index_.end() || found->second >= row.fields.size()) return {};
  return row.fields[found->second];
}

FilterField ReadFilter(std::string_view field) {
  const std::string_view text = Trim(field);
  if (text.empty()) return {kFilterNone, ""};
  std::optional<int> number = ReadLocation(text);
  if (number && *number >= 0 && *number <= kMostFilter) {
    return {static_cast<FilterCode>(*number), ""};
  }
  return {std::nullopt, std::string(kChanboxFilterColumn) + " " + Quoted(field) +
                            " is not a filter: give 1, 2 or 3, or leave it empty for the "
                            "mode's own"};
}

std::optional<RowMark> ReadRowMark(std::string_view field, std::string& error) {
  const std::string_view text = Trim(field);
  if (text.empty()) return RowMark::kNone;
  if (EqualsIgnoringAsciiCase(text, kUnreadMarker)) return RowMark::kUnread;
  if (EqualsIgnoringAsciiCase(text, kExactMarker)) return RowMark::kExact;
  error = std::string(kChanboxMemoryColumn) + " " + Quoted(field) + " is none of empty, \"" +
          std::string(kUnreadMarker) + "\" and \"" + std::string(kExactMarker) + "\"";
  return std::nullopt;
}

std::string RecordText(const Bytes& record) {
  std::string text;
  for (uint8_t byte : record) {
    if (!text.empty()) text += ' ';
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

RecordColumnField ReadRecordField(std::string_view field) {
  Bytes record;
  for (size_t at = 0; at < field.size();) {
    if (Blank(field[at])) {
      ++at;
      continue;
    }
    const std::optional<int> high = HexDigit(field[at]);
    const std::optional<int> low =
        at + 1 < field.size() ? HexDigit(field[at + 1]) : std::optional<int>();
    if (!high || !low) {
      return {std::nullopt, std::string(kChanboxRecordColumn) + " " + Quoted(field) +
                                " is not a record: give pairs of hex digits (\"00 39 01\"), "
                                "or leave it empty"};
    }
    record.push_back(static_cast<uint8_t>(*high << 4 | *low));
    at += 2;
  }
  return {std::move(record), ""};
}

std::string CommentOfNameAndComment(std::string_view name, std::string_view comment) {
  // The first TAB is the one between the two: one inside the Name becomes a space.
  std::string named(Trim(name));
  for (char& ch : named) ch = ch == kNameSeparator ? ' ' : ch;
  comment = Trim(comment);
  if (comment.empty()) return named;
  // A TAB of the Comment's own is no separator: the Name (empty or not) goes before it.
  const bool tab = comment.find(kNameSeparator) != std::string_view::npos;
  if (!tab && (named.empty() || ChirpName(comment) == named)) return std::string(comment);
  return named + kNameSeparator + std::string(comment);
}

NameAndComment NameAndCommentOf(std::string_view comment) {
  const size_t end = comment.find_last_not_of(' ');
  comment = end == std::string_view::npos ? std::string_view{} : comment.substr(0, end + 1);
  const size_t separator = comment.find(kNameSeparator);
  if (separator != std::string_view::npos) {
    return {std::string(comment.substr(0, separator)), std::string(comment.substr(separator + 1))};
  }
  return {ChirpName(comment), std::string(comment)};
}

}  // namespace chanbox
