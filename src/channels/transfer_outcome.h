#pragma once
// What a transfer did to each of its channels: exact (read, written or cleared as the buffer
// says), or not, and why. The transfers make it; the menu and the command-line tools read it.

#include <optional>
#include <string>
#include <vector>

#include "radio/transfer_observer.h"

namespace chanbox {

enum class ChannelFate {
  kExact,       // read in full, or written or cleared as the buffer says
  kRefused,     // the receiver answered NG: nothing stored for it (or the memory kept its value)
  kModeNotSet,  // written with its frequency, but with the receiver's mode: its own is none the
                // receiver can be set to
  kLineFailed,  // the line failed there and the transfer ended
  kNotReached,  // after the channel at which the transfer ended
  kStopped,     // the operator stopped the transfer before it (space bar, or "no" to the question)
  kLeftAlone,   // a write left the memory as it was, as its plan said; a read over chosen
                // memories (MemoryChoice) did not ask for one not chosen
  kNoSuchMemory,  // the receiver refused the memory's number itself: it has no such memory (a
                  // scan edge it lacks), which is no fault
};

/// Consecutive channels that share one fate.
struct ChannelRun {
  int first = 0;
  int last = 0;
  ChannelFate fate = ChannelFate::kExact;
};

class TransferOutcome {
 public:
  using Direction = TransferDirection;

  Direction direction() const { return direction_; }
  int first() const { return first_; }
  int last() const { return last_; }
  ChannelFate FateOf(int channel) const { return fates_.at(channel - first_); }

  /// Why the link gave up, when it did (the message of TransferAborted).
  const std::optional<std::string>& aborted() const { return aborted_; }
  /// The receiver stopped answering (rather than the port failing to reopen).
  bool receiver_silent() const { return receiver_silent_; }
  /// The channel at which the link gave up, when it did.
  std::optional<int> FailedChannel() const;
  /// Port errors recovered, whether the channels came through.
  int recoveries() const { return recoveries_; }
  bool stopped_by_operator() const { return stopped_by_operator_; }

  /// Every channel exact, left alone as the write's plan said, or one the receiver has not.
  bool AllExact() const;
  /// The channels that are not exact for a reason other than the operator's stop, being left
  /// alone on purpose or not being on the receiver: what the operator must be told about.
  std::vector<ChannelRun> Faults() const;
  /// Channels with the fate, in order.
  std::vector<int> With(ChannelFate fate) const;
  int Count(ChannelFate fate) const { return static_cast<int>(With(fate).size()); }

 private:
  friend class TransferRecord;
  TransferOutcome(Direction direction, int first, int last);

  Direction direction_;
  int first_;
  int last_;
  std::vector<ChannelFate> fates_;
  std::optional<std::string> aborted_;
  bool receiver_silent_ = false;
  int recoveries_ = 0;
  bool stopped_by_operator_ = false;
};

/// The outcome being written down while a transfer runs; only the transfers keep one.
class TransferRecord {
 public:
  /// Every channel of first..last starts as stopped: nothing was done to it yet.
  TransferRecord(TransferOutcome::Direction direction, int first, int last)
      : outcome_(direction, first, last) {}
  void Set(int channel, ChannelFate fate) { outcome_.fates_.at(channel - outcome_.first_) = fate; }
  /// Ends the transfer at `channel` because the link gave up: that channel failed, the rest
  /// were not reached.
  void EndAt(int channel, std::string reason, bool receiver_silent);
  void StoppedByOperator() { outcome_.stopped_by_operator_ = true; }
  void SetRecoveries(int recoveries) { outcome_.recoveries_ = recoveries; }
  const TransferOutcome& outcome() const { return outcome_; }

 private:
  TransferOutcome outcome_;
};

}  // namespace chanbox
