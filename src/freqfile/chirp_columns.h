#pragma once
// The fields of a CHIRP CSV row that say more than a number: the columns found by name, the
// columns of chanbox's own (a filter, a memory's mark, its record), and how a channel's name
// and comment go to CHIRP's Name and Comment and back.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/mode.h"
#include "freqfile/csv_records.h"

namespace chanbox {

/// The columns of a CSV's header, by name.
class ChirpColumns {
 public:
  explicit ChirpColumns(const std::vector<std::string>& header);
  bool Has(const std::string& name) const { return index_.contains(name); }
  /// The row's field of that column; empty when the column or the field is missing.
  std::string_view Field(const CsvRecord& row, const std::string& name) const;

 private:
  std::map<std::string, size_t> index_;
};

/// The filter a ChanboxFilter field gives (kFilterNone for an empty one), or why it gives none.
struct FilterField {
  std::optional<FilterCode> filter;
  std::string error;
};
FilterField ReadFilter(std::string_view field);

/// What a ChanboxMemory field says of its row.
enum class RowMark { kNone, kUnread, kExact };
/// The mark a ChanboxMemory field gives; nullopt, with why in `error`, for a word that is none.
std::optional<RowMark> ReadRowMark(std::string_view field, std::string& error);

/// A memory record as its column holds it: upper-case hex pairs, one space between them
/// ("00 39 01 78"); empty for none.
std::string RecordText(const Bytes& record);
/// The record a ChanboxRecord field gives: hex pairs in either letter case, with or without
/// blanks between the pairs (an empty field is no record), or why it gives none.
struct RecordColumnField {
  std::optional<Bytes> record;
  std::string error;
};
RecordColumnField ReadRecordField(std::string_view field);

/// A channel's comment on a receiver without names holds a CSV's Name and Comment both, where
/// the Name is no mere start of the Comment: the Name, a TAB, then the Comment. A frequency file
/// keeps the TAB in its comment, so that Name and Comment come back from it apart.
inline constexpr char kNameSeparator = '\t';
/// The comment a row's Name and Comment give on a receiver without names: the Name alone where
/// the Comment is empty; the Comment alone where the Name is empty or is the Comment's first
/// kChirpNameLength characters (as chanbox writes a comment) and the Comment has no TAB of its
/// own; else Name TAB Comment. A TAB in the Name becomes a space.
std::string CommentOfNameAndComment(std::string_view name, std::string_view comment);
/// CHIRP's Name and Comment for a comment (its trailing spaces left off): split at its first
/// TAB where it has one, else the comment's first kChirpNameLength characters and the comment.
struct NameAndComment {
  std::string name;
  std::string comment;
};
NameAndComment NameAndCommentOf(std::string_view comment);

}  // namespace chanbox
