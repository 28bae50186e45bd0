#pragma once
// The records of a CSV text by RFC 4180, read within bounds and written back, as CHIRP's CSV
// layout is read and written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "freqfile/line_note.h"

namespace chanbox {

/// One CSV record and the line it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

/// The bounds of reading a CSV file, so that no input fills the memory. CHIRP's export of a
/// radio of a thousand memories, the most common radios hold, has about 130 bytes a row and 21
/// to 23 columns: the least bounds leave room for twice that and comments besides, and a
/// receiver with more memories gets as much room for each of its rows (CsvBoundsFor).
inline constexpr size_t kMaxCsvBytes = 256 * 1024;
inline constexpr size_t kMaxCsvRecords = 1001;  // the header and a thousand rows
inline constexpr size_t kMaxCsvFields = 64;     // in one record
struct CsvBounds {
  size_t bytes = kMaxCsvBytes;
  size_t records = kMaxCsvRecords;
  size_t fields = kMaxCsvFields;
  bool operator==(const CsvBounds&) const = default;
};
/// The room the least bounds give a row: 256 KiB for a thousand.
inline constexpr size_t kCsvRowBytes = kMaxCsvBytes / (kMaxCsvRecords - 1);
/// The room a row of a receiver with names and records gets: chanbox's backup of an IC-R8600
/// memory is up to about 260 bytes (its record of 49 bytes as 147 characters, a 16-character
/// name, its place), and a comment of 160 may come beside it.
inline constexpr size_t kRecordCsvRowBytes = 512;
/// The bounds for a file of up to `rows` rows of `row_bytes` each: the least bounds for a
/// thousand rows or fewer of kCsvRowBytes, and for more the same room a row (10 000 rows:
/// 10 001 records, 2.5 MiB; 5 MiB of kRecordCsvRowBytes).
CsvBounds CsvBoundsFor(size_t rows, size_t row_bytes = kCsvRowBytes);

/// The records of a CSV text by RFC 4180: commas between fields, fields in double quotes may
/// hold commas, line ends and doubled quotes; CR LF, LF or CR end a record; blank lines give
/// no record; a UTF-8 byte order mark at the start is skipped. Text after a closing quote is
/// kept as part of the field, as CHIRP's own reader does. A quote that is never closed is an
/// error on the line where it opened. A record past bounds.records, or one of more than
/// bounds.fields fields, ends the reading with an error on its line.
struct CsvRecords {
  std::vector<CsvRecord> records;
  std::optional<LineNote> error;
};
CsvRecords ParseCsvRecords(std::string_view text, const CsvBounds& bounds = {});
/// The field as it is written: in double quotes, with quotes doubled, when it holds a comma, a
/// double quote or a line end; as it stands otherwise.
std::string CsvField(std::string_view value);
/// The fields as one record, CR LF at its end.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace chanbox
