#pragma once
// The memory channels the program works on: its one copy of the receiver's memories, one
// channel for each of the model's memory numbers (1 to 99 on the IC-R7000, 0 to 999 on the
// IC-R9000).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/frequency.h"
#include "base/memory_numbers.h"
#include "base/mode.h"

namespace chanbox {

inline constexpr int kCommentLength = 160;

/// Pads with spaces or cuts, so that a comment is always exactly 160 characters (bytes). A cut
/// that would split a UTF-8 character moves back to its start, and spaces fill up the rest.
std::string FitComment(std::string_view text);

struct Channel {
  Frequency frequency;  // 0 Hz (or below) means the channel is not in use
  ModeCode mode = kModeNone;
  std::string comment = std::string(kCommentLength, ' ');
  /// The receiver's filter byte beside the mode, where it has several (mode.h); kFilterNone
  /// for none given: the receiver takes the mode's own.
  FilterCode filter = kFilterNone;
  /// The memory-content receivers' (IC-R75, IC-R8500, IC-R8600); empty on the others.
  /// The name the receiver shows, without its padding: a byte it holds that is no printable
  /// ASCII character stands in as '?' here, and is kept as it was in `record`.
  std::string name = {};
  /// The memory's record as read (radio/record_codec.h: after the sub-command, its address
  /// first). A write sends it back with only what the channel changes replaced (frequency,
  /// mode, filter, name); a channel without one gets the model's default record.
  Bytes record = {};
  bool InUse() const { return frequency.InUse(); }
  bool operator==(const Channel&) const = default;
};

class ChannelBuffer {
 public:
  /// A channel for each memory number, all empty.
  explicit ChannelBuffer(MemoryNumbers numbers)
      : numbers_(numbers), channels_(static_cast<size_t>(numbers.Count())) {}

  const MemoryNumbers& numbers() const { return numbers_; }
  int first() const { return numbers_.first; }
  int last() const { return numbers_.last; }
  bool Has(int n) const { return numbers_.Has(n); }

  /// Channel n, one of the numbers; std::out_of_range for any other.
  Channel& operator[](int n) { return channels_.at(Index(n)); }
  const Channel& operator[](int n) const { return channels_.at(Index(n)); }
  bool operator==(const ChannelBuffer&) const = default;

 private:
  // A number below the first is out of range too, not wrapped to a large index.
  size_t Index(int n) const { return n < numbers_.first ? channels_.size() : n - numbers_.first; }

  MemoryNumbers numbers_;
  std::vector<Channel> channels_;
};

}  // namespace chanbox
