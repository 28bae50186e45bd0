#include "freqfile/chirp_numbering.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "channels/channel_buffer.h"
#include "freqfile/csv_fields.h"

namespace chanbox {
namespace {

std::string RenumberAdvice(MemoryNumbers memories) {
  return "--renumber to place the rows in memories " + std::to_string(memories.first) + ", " +
         std::to_string(memories.first + 1) + ", " + std::to_string(memories.first + 2) +
         ", ... in file order";
}

bool InMemories(MemoryNumbers memories, int64_t number) {
  return number >= memories.first && number <= memories.last;
}

// How to load a file whose Locations are no channels: the one offset that moves every whole
// Location onto a memory, if there is one, and --renumber while the rows fit.
std::string AdviceFor(const ChirpNumbering& numbering,
                      const std::vector<std::string_view>& locations) {
  const MemoryNumbers memories = numbering.memories;
  const int rows = static_cast<int>(locations.size());
  if (rows > memories.Count()) {
    return "the file has " + std::to_string(rows) + " rows in use, more than the " +
           std::to_string(memories.Count()) + " memories; keep at most " +
           std::to_string(memories.Count()) + " rows";
  }
  std::vector<int> numbers;
  for (std::string_view location : locations) {
    if (std::optional<int> number = ReadLocation(location)) numbers.push_back(*number);
  }
  std::string advice = "give ";
  if (numbers.size() == locations.size() && !numbers.empty()) {
    auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
    int64_t offset =
        *low < memories.first ? int64_t{memories.first} - *low : int64_t{memories.last} - *high;
    if (InMemories(memories, *low + offset) && InMemories(memories, *high + offset)) {
      std::string n = std::to_string(offset);
      advice += "--offset " + n + " to add " + n + " to every Location, or ";
    }
  }
  return advice + RenumberAdvice(memories);
}

}  // namespace

std::optional<int> ReadLocation(std::string_view text) {
  text = Trim(text);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

ChirpRowNumbers::ChirpRowNumbers(ChirpNumbering numbering,
                                 const std::vector<std::string_view>& locations)
    : numbering_(numbering) {
  if (!numbering.renumber && numbering.offset == 0) advice_ = AdviceFor(numbering, locations);
}

bool ChirpNumbering::Places(int64_t number) const {
  return InMemories(memories, number) || (scan_edges && InMemories(*scan_edges, number));
}

MemoryNumbers ChirpNumbering::Span() const {
  if (!scan_edges || scan_edges->Count() == 0) return memories;
  return {std::min(memories.first, scan_edges->first), std::max(memories.last, scan_edges->last)};
}

int ChirpNumbering::Count() const {
  int count = memories.Count();
  if (!scan_edges) return count;
  for (int n = scan_edges->first; n <= scan_edges->last; ++n) count += memories.Has(n) ? 0 : 1;
  return count;
}

std::string ChirpNumbering::Range() const {
  std::string range =
      "from " + std::to_string(memories.first) + " to " + std::to_string(memories.last);
  if (scan_edges && scan_edges->Count() > 0) {
    range += " or a scan edge from " + std::to_string(scan_edges->first) + " to " +
             std::to_string(scan_edges->last);
  }
  return range;
}

ChirpPlacement PlaceChirpRows(const std::vector<int>& locations, MemoryNumbers memories) {
  ChirpPlacement placement;
  placement.rows = static_cast<int>(locations.size());
  placement.placed_by_renumber = std::min(placement.rows, memories.Count());
  // The offsets worth trying put some Location on the first or the last memory.
  std::vector<int64_t> offsets = {0};
  for (int location : locations) {
    offsets.push_back(int64_t{memories.first} - location);
    offsets.push_back(int64_t{memories.last} - location);
  }
  for (int64_t offset : offsets) {
    int placed = 0;
    int64_t low = INT64_MAX;
    int64_t high = INT64_MIN;
    for (int location : locations) {
      if (!InMemories(memories, location + offset)) continue;
      ++placed;
      low = std::min<int64_t>(low, location);
      high = std::max<int64_t>(high, location);
    }
    // Of those that place as many, the one that keeps the file's first rows (a CHIRP export
    // from 0 takes --offset 1), then the smallest.
    const bool as_many = placed == placement.placed_by_offset && placed > 0;
    const bool better = placed > placement.placed_by_offset ||
                        (as_many && (low < placement.first_placed ||
                                     (low == placement.first_placed &&
                                      std::abs(offset) < std::abs(int64_t{placement.offset}))));
    if (!better) continue;
    placement.offset = static_cast<int>(offset);
    placement.placed_by_offset = placed;
    placement.first_placed = static_cast<int>(low);
    placement.last_placed = static_cast<int>(high);
  }
  return placement;
}

RowChannel ChirpRowNumbers::Next(std::string_view location) {
  ++rows_;
  if (!numbering_.renumber) return ByLocation(location);
  const MemoryNumbers memories = numbering_.memories;
  const int64_t place = int64_t{memories.first} + rows_ - 1;
  if (InMemories(memories, place)) return {static_cast<int>(place), ""};
  if (numbering_.keep_outside) return {std::nullopt, "", static_cast<int>(place)};
  // The first row left over is named; the ones after it add nothing to that.
  if (rows_ != memories.Count() + 1) return {};
  return {std::nullopt, "this row is left over: --renumber places at most " +
                            std::to_string(memories.Count()) + " rows, in memories " +
                            std::to_string(memories.first) + " to " +
                            std::to_string(memories.last)};
}

RowChannel ChirpRowNumbers::ByLocation(std::string_view location) {
  std::optional<int> number = ReadLocation(location);
  const int64_t channel = number ? int64_t{*number} + numbering_.offset : 0;
  if (number && numbering_.Places(channel)) return {static_cast<int>(channel), ""};
  if (number && numbering_.keep_outside && channel >= INT32_MIN && channel <= INT32_MAX) {
    return {std::nullopt, "", static_cast<int>(channel)};
  }
  std::string error = "Location " + Quoted(location);
  if (number && numbering_.offset != 0) {
    error += " with --offset " + std::to_string(numbering_.offset) + " gives " +
             std::to_string(channel) + ", which";
  }
  error += " is not a channel " + numbering_.Range();
  if (!advice_.empty()) error += "; " + std::exchange(advice_, "");
  return {std::nullopt, error};
}

}  // namespace chanbox
