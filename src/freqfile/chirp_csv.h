#pragma once
// Channels in the CSV layout that CHIRP imports and exports, both ways: Location is the
// receiver's memory number (memory 0 and scan edges included), and columns of chanbox's own
// keep what CHIRP's cannot (a filter, a memory not read).

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"
#include "freqfile/chirp_modes.h"
#include "freqfile/chirp_numbering.h"
#include "freqfile/csv_records.h"
#include "freqfile/line_note.h"

namespace chanbox {

inline constexpr const char* kChirpCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
/// Characters of the comment that go to the Name column, as most radios take a name.
inline constexpr int kChirpNameLength = 8;

/// The columns of chanbox's own, after CHIRP's, which CHIRP's CSV reader passes over (CHIRP
/// chirp/drivers/generic_csv.py, CSVRadio._parse_csv_data_line: a header not in its ATTR_MAP
/// is skipped). Each is written only when a row has something to say in it, so that a file
/// of channels CHIRP's columns hold in full is CHIRP's layout alone.
/// The receiver's filter byte beside the mode, as a number (1, 2, 3); empty for none given
/// (the receiver takes the mode's own).
inline constexpr const char* kChanboxFilterColumn = "ChanboxFilter";
/// kUnreadMarker ("unread") for a memory a backup did not read, whose row has no Frequency;
/// kExactMarker for a channel below 1 kHz, whose Frequency the reader would otherwise take
/// for a column in the wrong unit; empty for every other row.
inline constexpr const char* kChanboxMemoryColumn = "ChanboxMemory";
inline constexpr std::string_view kExactMarker = "exact";
/// The memory's record on a receiver that reads and writes memories whole (Channel::record),
/// as hex pairs with a space between them ("00 39 01 78 56 34 12 00 05 03 ..."); empty for a
/// channel without one. Where it and the named columns disagree, the named columns count: a
/// write replaces the record's frequency, mode, filter and name with theirs.
inline constexpr const char* kChanboxRecordColumn = "ChanboxRecord";
/// Where the memory lies as the receiver shows it ("bank 19 channel 123", "group 5 channel
/// 12"), for the eye only: the reader passes it over, Location is the memory.
inline constexpr const char* kChanboxPlaceColumn = "ChanboxPlace";

struct ChirpCsvReceiver;
/// The room a row of the receiver's CSV gets (csv_records.h): kRecordCsvRowBytes where it has
/// names and records, else kCsvRowBytes.
size_t CsvRowBytes(const ChirpCsvReceiver& receiver);

/// What a CSV's rows mean for the receiver a run talks to.
struct ChirpCsvReceiver {
  /// Its modes, which Mode names are written and read as.
  std::span<const ModeCode> modes = kFrequencyFileModes;
  /// It keeps names (Channel::name): Name is the name, Comment the comment alone. On a
  /// receiver without names the comment holds both (CommentOfNameAndComment).
  bool names = false;
  /// How it shows a memory's place, for kChanboxPlaceColumn; empty: no such column.
  std::function<std::string(int)> place = {};
};

/// The frequency in MHz with six decimals (whole hertz), as CHIRP writes it: "146.520000".
std::string ChirpFrequencyText(Frequency frequency);
/// The first kChirpNameLength characters (UTF-8 sequences count as one) of a comment, with
/// trailing spaces dropped.
std::string ChirpName(std::string_view comment);

/// No radio is tuned below 1 kHz or above 100 GHz: a CSV Frequency out there is a mistake in the
/// file (a column in kHz or Hz, digits run together), and no such channel is written to one.
inline constexpr Frequency kLowestCsvFrequency = Frequency::FromHz(1000);
inline constexpr Frequency kHighestCsvFrequency = Frequency::FromMHz(100'000);

struct ChirpCsvExport {
  std::string text;
  std::vector<LineNote> warnings;  // by the memory number
  /// By the memory number: a channel the CSV reader would not take back (below 1 kHz, above
  /// 100 GHz). When there are any, the text is not to be written.
  std::vector<LineNote> errors;
};
/// The CSV of the channels in use, one row each, Location = memory number, CR LF line ends,
/// Frequency and TStep by ChirpTuningOf, Mode by ChirpModeName; a mode without a CHIRP name is
/// written as "Auto", with a warning. A memory the marks give as not read (kUnread) is a row of
/// its own with no Frequency, which CHIRP passes over (generic_csv.py, CSVRadio._load: a row
/// whose frequency is 0 "did not contain a valid memory"; chirp_common.parse_freq gives 0 for
/// an empty field), and kUnreadMarker in kChanboxMemoryColumn. kChanboxFilterColumn carries
/// the filters. A mark of a line that is no channel (kNotChannel) has no row. A mode is named
/// only where it is one of `modes` (the receiver's); a channel below 1 kHz carries
/// kExactMarker, so that it reads back exactly.
/// Name and Comment are the channel's name and comment where the receiver has names, else
/// NameAndCommentOf(comment). kChanboxRecordColumn carries the records where a channel has one,
/// kChanboxPlaceColumn the places where the receiver gives them. A mode without a CHIRP name
/// beside a record is written as "Auto" without a warning: the record keeps it.
ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer, const MemoryMarks& marks,
                              const ChirpCsvReceiver& receiver);
ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer, const MemoryMarks& marks,
                              std::span<const ModeCode> modes = kFrequencyFileModes);
ChirpCsvExport FormatChirpCsv(const ChannelBuffer& buffer);

/// A row whose Location (moved by the offset, or its place with renumber) is no memory, read
/// as a channel all the same when the numbering keeps such rows (ChirpNumbering::keep_outside).
struct ChirpOutsideRow {
  int line = 0;
  int location = 0;
  Channel channel;
};

struct ChirpCsvImport {
  /// Over the numbering's Span(): its memories and scan edges.
  ChannelBuffer buffer{kChirpMemories};
  /// The memories a row marks as not read (kChanboxMemoryColumn).
  MemoryMarks marks{kChirpMemories};
  std::vector<ChirpOutsideRow> outside;  // keep_outside: the rows outside the memories, in
                                         // file order
  std::vector<LineNote> warnings;
  std::vector<LineNote> errors;  // when there are any, the buffer is not to be used
  /// The line of the row each channel was read from, by memory number (rows kept outside
  /// carry their own; a row marked as not read is no channel).
  std::map<int, int> channel_lines;
};
/// Reads a CHIRP CSV: the first record must be a header naming at least Location, Frequency
/// and Mode (columns are found by name, so older and newer CHIRP layouts, extra columns and
/// any order load). Each row fills the memory of its Location, moved by the numbering's
/// offset, or with renumber the next memory from the first in file order. Errors, each with
/// its line: no header, a quote never closed, a bound of CsvBoundsFor(the numbering's Count())
/// reached, a Location that is no whole number or gives none of the numbering's memories and
/// scan edges (the first such error says how to go on) or is given twice, more rows than
/// memories with renumber (on the first row left over), a Frequency that is not wholly a number
/// of MHz or is no radio's frequency: negative, 0 or below 1 kHz (unless its ChanboxMemory is
/// kExactMarker), above 100 GHz (it is read exactly, to the hertz), a ChanboxFilter that is not
/// empty, 0, 1, 2 or 3, a ChanboxMemory that is none of empty, "unread" and "exact", and a row
/// marked unread that has a Frequency. A row
/// whose frequency a receiver cannot be set to is read as any other (other radios tune it;
/// messages/holding_notes.h says what a model does with it). The Mode is read by
/// ModeFromChirpName over the receiver's modes, with its warning. Where the receiver has names
/// the Name is the channel's name and the Comment its comment; else the comment holds both
/// (CommentOfNameAndComment). A ChanboxRecord that is not hex pairs is an error; one that is
/// becomes the channel's record unchecked (what a model takes is for the layer that knows it);
/// a Mode "Auto" beside it is read as no mode without a warning, the record's mode being meant.
ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering,
                             const ChirpCsvReceiver& receiver);
ChirpCsvImport ParseChirpCsv(std::string_view text, ChirpNumbering numbering = {},
                             std::span<const ModeCode> modes = kFrequencyFileModes);

}  // namespace chanbox
