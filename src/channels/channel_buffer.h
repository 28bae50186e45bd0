#pragma once
// The 99 memory channels the program works on: its one copy of the receiver's memories.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/frequency.h"
#include "base/mode.h"

namespace chanbox {

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 99;
inline constexpr int kCommentLength = 160;

/// Pads with spaces or cuts, so that a comment is always exactly 160 characters (bytes). A cut
/// that would split a UTF-8 character moves back to its start, and spaces fill up the rest.
std::string FitComment(std::string_view text);

struct Channel {
  Frequency frequency;  // 0 Hz (or below) means the channel is not in use
  ModeCode mode = kModeNone;
  std::string comment = std::string(kCommentLength, ' ');
  bool InUse() const { return frequency.InUse(); }
  bool operator==(const Channel&) const = default;
};

class ChannelBuffer {
 public:
  /// Channel n, 1 to 99.
  Channel& operator[](int n) { return channels_.at(n - kFirstChannel); }
  const Channel& operator[](int n) const { return channels_.at(n - kFirstChannel); }
  bool operator==(const ChannelBuffer&) const = default;

 private:
  std::array<Channel, kLastChannel> channels_;
};

}  // namespace chanbox
