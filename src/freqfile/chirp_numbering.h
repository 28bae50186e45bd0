#pragma once
// Which channel each row of a CHIRP CSV goes to: its Location, its Location moved by an
// offset, or its place among the rows (CHIRP numbers from 0 on many radios, and beyond 99 on
// most).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_numbers.h"

namespace chanbox {

/// The memories a CSV's rows go to.
inline constexpr MemoryNumbers kChirpMemories{1, 99};

struct ChirpNumbering {
  bool renumber = false;  // the rows in file order into channels 1, 2, 3, ...
  int offset = 0;         // added to every Location
  /// A row whose Location gives no channel is kept apart, not an error: to look at a file (a
  /// handheld's export of 200 rows) that no restore takes as it is.
  bool keep_outside = false;
};

/// The channel of one row, or why it has none.
struct RowChannel {
  std::optional<int> channel;
  std::string error;  // when there is no channel; empty for a row that is silently left out
  /// keep_outside: the number the row has outside 1..99 (its Location moved by the offset, or
  /// its place with renumber); no error then.
  std::optional<int> outside = std::nullopt;
};

/// How the rows of a CSV whose whole-number Locations are `locations` fall into memories
/// 1..99: with the offset that places most of them (of those, the one that places the lowest
/// Locations, then the smallest), and renumbered.
struct ChirpPlacement {
  int rows = 0;
  int offset = 0;
  int placed_by_offset = 0;  // rows that offset places in memories 1..99
  int first_placed = 0;      // the lowest and highest Location it places
  int last_placed = 0;
  int placed_by_renumber = 0;  // the first 99 rows, or all of fewer
};
ChirpPlacement PlaceChirpRows(const std::vector<int>& locations);

/// Gives the rows in use their channels, one row after another in file order.
class ChirpRowNumbers {
 public:
  /// `locations` are the Location fields of every row in use, for the advice on how to go on
  /// when a Location is no channel.
  ChirpRowNumbers(ChirpNumbering numbering, const std::vector<std::string_view>& locations);

  /// The channel of the next row in use, whose Location field is `location`.
  RowChannel Next(std::string_view location);

 private:
  RowChannel ByLocation(std::string_view location);

  ChirpNumbering numbering_;
  std::string advice_;  // given with the first Location that is no channel, then used up
  int rows_ = 0;
};

/// A whole number, blanks around it allowed; nullopt for anything else.
std::optional<int> ReadLocation(std::string_view text);

}  // namespace chanbox
