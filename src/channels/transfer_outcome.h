#pragma once
// What a transfer did to each of its channels: exact (read, written or cleared as the buffer
// says), or not, and why. The transfers return it; the menu and the command-line tools say it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/transfer_observer.h"

namespace chanbox {

enum class ChannelFate {
  kExact,       // read in full, or written or cleared as the buffer says
  kRefused,     // the receiver answered NG: nothing stored for it (or the memory kept its value)
  kLineFailed,  // the line failed there and the transfer ended
  kNotReached,  // after the channel at which the transfer ended
  kStopped,     // the operator stopped the transfer before it (space bar, or "no" to the question)
  kLeftAlone,   // a write that touches only some memories did not send this one anything
};

/// "refused", "line failed", ...; a word or two for the operator.
std::string_view FateText(ChannelFate fate);

/// Consecutive channels that share one fate.
struct ChannelRun {
  int first = 0;
  int last = 0;
  ChannelFate fate = ChannelFate::kExact;
};

class TransferOutcome {
 public:
  using Direction = TransferDirection;

  /// Every channel of first..last starts as stopped: nothing was done to it yet.
  TransferOutcome(Direction direction, int first, int last);

  Direction direction() const { return direction_; }
  int first() const { return first_; }
  int last() const { return last_; }
  ChannelFate FateOf(int channel) const { return fates_.at(channel - first_); }
  void Set(int channel, ChannelFate fate) { fates_.at(channel - first_) = fate; }

  /// Ends the transfer at `channel` because the link gave up: that channel failed, the rest
  /// were not reached. `receiver_silent`: the receiver stopped answering (rather than the port
  /// failing to reopen).
  void EndAt(int channel, std::string reason, bool receiver_silent = false);
  /// Why the link gave up, when it did (the message of TransferAborted).
  const std::optional<std::string>& aborted() const { return aborted_; }
  bool receiver_silent() const { return receiver_silent_; }
  /// The channel at which the link gave up, when it did.
  std::optional<int> FailedChannel() const;

  int recoveries = 0;  // port errors recovered, whether the channels came through
  std::string advice;  // what the face found out after the link gave up (a speed that answers)
  bool stopped_by_operator = false;

  /// Every channel exact, or left alone by a write that was to leave it.
  bool AllExact() const;
  /// The channels that are not exact for a reason other than the operator's stop or being left
  /// alone on purpose: what the
  /// operator must be told about.
  std::vector<ChannelRun> Faults() const;
  /// Channels with the fate, in order.
  std::vector<int> With(ChannelFate fate) const;
  int Count(ChannelFate fate) const { return static_cast<int>(With(fate).size()); }

 private:
  Direction direction_;
  int first_;
  int last_;
  std::vector<ChannelFate> fates_;
  std::optional<std::string> aborted_;
  bool receiver_silent_ = false;
};

/// "4", "5-99".
std::string RunText(const ChannelRun& run);
/// "3 (refused), 4 (line failed), 5-99 (not reached)".
std::string FaultList(const std::vector<ChannelRun>& runs);

}  // namespace chanbox
