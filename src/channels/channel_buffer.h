#pragma once
// The 99 memory channels the program works on: its one copy of the receiver's memories.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chanbox {

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 99;
inline constexpr int kCommentLength = 160;

/// 0 none, 1 AM, 2 FM, 3 FMN, 4 SSB; other values can come from a file and are kept.
using ModeCode = int16_t;
inline constexpr ModeCode kModeNone = 0;
inline constexpr ModeCode kModeAm = 1;
inline constexpr ModeCode kModeFm = 2;
inline constexpr ModeCode kModeFmn = 3;
inline constexpr ModeCode kModeSsb = 4;

/// Pads with spaces or cuts, so that a comment is always exactly 160 characters (bytes). A cut
/// that would split a UTF-8 character moves back to its start, and spaces fill up the rest.
std::string FitComment(std::string_view text);
/// Where a text is cut to at most `limit` bytes: at the limit, or before the UTF-8 character
/// that the limit would split. Bytes that are not UTF-8 there are cut at the limit.
size_t CharacterBoundary(std::string_view text, size_t limit);

struct Channel {
  float frequency = 0.0f;  // MHz; 0 (or below) means the channel is not in use
  ModeCode mode = kModeNone;
  std::string comment = std::string(kCommentLength, ' ');
  bool InUse() const { return frequency > 0.0f; }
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
