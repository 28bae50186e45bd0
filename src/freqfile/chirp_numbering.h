#pragma once
// Which memory each row of a CHIRP CSV goes to: its Location, its Location moved by an
// offset, or its place among the rows (CHIRP numbers from 0 on many radios, and beyond 99 on
// most). A Location is the receiver's own memory number: memory 0 where it has one, and a
// scan edge's number (900 on an IC-R7100) for an edge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_numbers.h"

namespace chanbox {

/// The memories a CSV's rows go to unless a receiver's are given: the IC-R7000's.
inline constexpr MemoryNumbers kChirpMemories{1, 99};

struct ChirpNumbering {
  bool renumber = false;  // the rows in file order into the first memories, one after another
  int offset = 0;         // added to every Location
  /// A row whose Location gives no channel is kept apart, not an error: to look at a file (a
  /// handheld's export of 200 rows) that no restore takes as it is.
  bool keep_outside = false;
  /// The receiver's memories (memory 0 included where it has one) and the scan edges it reads
  /// and writes like memories, if any: the Locations a row may have. Files belong to no
  /// model; the layer that knows the receiver gives its numbers.
  MemoryNumbers memories = kChirpMemories;
  std::optional<MemoryNumbers> scan_edges = std::nullopt;

  /// True for a memory or a scan edge.
  bool Places(int64_t number) const;
  /// The numbers from the first memory to the last memory or scan edge: the buffer a CSV is
  /// read into.
  MemoryNumbers Span() const;
  /// The memories and the scan edges, each counted once.
  int Count() const;
  /// "from 1 to 99", "from 1 to 99 or a scan edge from 900 to 919": what a Location must be.
  std::string Range() const;
};

/// The channel of one row, or why it has none.
struct RowChannel {
  std::optional<int> channel;
  std::string error;  // when there is no channel; empty for a row that is silently left out
  /// keep_outside: the number the row has outside the memories (its Location moved by the
  /// offset, or its place with renumber); no error then.
  std::optional<int> outside = std::nullopt;
};

/// How the rows of a CSV whose whole-number Locations are `locations` fall into `memories`:
/// with the offset that places most of them (of those, the one that places the lowest
/// Locations, then the smallest), and renumbered.
struct ChirpPlacement {
  int rows = 0;
  int offset = 0;
  int placed_by_offset = 0;  // rows that offset places in the memories
  int first_placed = 0;      // the lowest and highest Location it places
  int last_placed = 0;
  int placed_by_renumber = 0;  // as many rows as there are memories, or all of fewer
};
ChirpPlacement PlaceChirpRows(const std::vector<int>& locations,
                              MemoryNumbers memories = kChirpMemories);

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
