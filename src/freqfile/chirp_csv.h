#pragma once
// Channels in the CSV layout that CHIRP imports and exports, both ways, and the RFC 4180 rules
// the layout is written and read by.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "freqfile/chirp_numbering.h"
#include "freqfile/line_note.h"

namespace chanbox {

inline constexpr const char* kChirpCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
/// Characters of the comment that go to the Name column, as most radios take a name.
inline constexpr int kChirpNameLength = 8;

/// One CSV record and the line it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

/// The records of a CSV text by RFC 4180: commas between fields, fields in double quotes may
/// hold commas, line ends and doubled quotes; CR LF, LF or CR end a record; blank lines give
/// no record; a UTF-8 byte order mark at the start is skipped. Text after a closing quote is
/// kept as part of the field, as CHIRP's own reader does. A quote that is never closed is an
/// error on the line where it opened.
/// The bounds of reading a CSV file, so that no input fills the memory. CHIRP's export of a
/// radio of a thousand memories, the most common radios hold, has about 130 bytes a row and 21
/// to 23 columns: the bounds leave room for twice that and comments besides.
inline constexpr size_t kMaxCsvBytes = 256 * 1024;
inline constexpr size_t kMaxCsvRecords = 1001;  // the header and a thousand rows
inline constexpr size_t kMaxCsvFields = 64;     // in one record
/// A record past kMaxCsvRecords, or one of more than kMaxCsvFields fields, ends the reading
/// with an error on its line.
struct CsvRecords {
  std::vector<CsvRecord> records;
  std::optional<LineNote> error;
};
CsvRecords ParseCsvRecords(std::string_view text);
/// The field as it is written: in double quotes, with quotes doubled, when it holds a comma, a
/// double quote or a line end; as it stands otherwise.
std::string CsvField(std::string_view value);

/// "AM", "FM", "NFM", "USB" for the mode codes 1 to 4; nullopt for the rest.
std::optional<std::string> ChirpModeName(ModeCode mode);
/// NFM to FMN, FM and WFM to FM, USB and LSB to SSB, AM and NAM to AM (any letter case);
/// nullopt for any other name.
std::optional<ModeCode> ModeFromChirpName(std::string_view name);
/// The frequency in MHz with six decimals (whole hertz), as CHIRP writes it: "146.520000".
std::string ChirpFrequencyText(Frequency frequency);
/// The first kChirpNameLength characters (UTF-8 sequences count as one) of a comment, with
/// trailing spaces dropped.
std::string ChirpName(std::string_view comment);

struct ChirpCsvExport {
  std::string text;
  std::vector<LineNote> warnings;  // by the frequency file line, which is the channel number
};
/// The CSV of the channels in use, one row each, Location = channel number, CR LF line ends,
/// Frequency and TStep by ChirpTuningOf. A channel whose
/// ModeCode has no CHIRP name is written as "Auto", with a warning.
ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer);

/// A row whose Location (moved by the offset, or its place with renumber) is no memory, read
/// as a channel all the same when the numbering keeps such rows (ChirpNumbering::keep_outside).
struct ChirpOutsideRow {
  int line = 0;
  int location = 0;
  Channel channel;
};

struct ChirpCsvImport {
  ChannelBuffer buffer{kChirpMemories};
  std::vector<ChirpOutsideRow> outside;  // keep_outside: the rows outside 1..99, in file order
  std::vector<LineNote> warnings;
  std::vector<LineNote> errors;  // when there are any, the buffer is not to be used
  /// The line of the row each channel was read from, by channel number (rows kept outside
  /// carry their own).
  std::map<int, int> channel_lines;
};
/// Reads a CHIRP CSV: the first record must be a header naming at least Location, Frequency
/// and Mode (columns are found by name, so older and newer CHIRP layouts, extra columns and
/// any order load). Each row fills the channel of its Location, moved by the numbering's
/// offset, or with renumber the next channel from 1 in file order. Errors, each with its line:
/// no header, a quote never closed, a Location that is no whole number or gives no channel in
/// 1..99 (the first such error says how to go on) or is given twice, more than 99 rows with
/// renumber (on the first row left over), a Frequency that is not wholly a number of MHz or is
/// no radio's frequency: negative, 0 or below 1 kHz, above 100 GHz (it is read exactly, to the
/// hertz). A row whose frequency a receiver cannot be set to is read as any other (other radios
/// tune it; messages/holding_notes.h says what a model does with it). A mode without a mapping
/// gives ModeCode 0 and a warning, and so does WFM, read as FM. The comment is the Comment column;
/// the Name is kept in front of it when the Comment does not already begin with it.
ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering = {});

}  // namespace chanbox
