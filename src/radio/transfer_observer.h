#pragma once
// What a transfer tells the operator while it runs, and the one thing it asks. The core calls
// it; the menu draws today's screens from it, the command line its progress on standard error.

#include <cstdint>
#include <string>

#include "base/frequency.h"
#include "radio/link_trace.h"

namespace chanbox {

/// Which way a transfer goes: memories into the buffer, or the buffer into the memories.
enum class TransferDirection { kRead, kWrite };

class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  /// Before the first exchange.
  virtual void TransferStarted(TransferDirection) {}
  /// Write: before the channel's first frame, with the frequency it is to get.
  virtual void ChannelStarting(int /*channel*/, Frequency /*frequency*/) {}
  /// After the channel's last exchange, with the frequency the buffer holds for it.
  virtual void ChannelFinished(int /*channel*/, Frequency /*frequency*/) {}
  /// Write: a memory left as it is (nothing was sent for it), in the place of its
  /// ChannelFinished, with the frequency the buffer holds for it.
  virtual void ChannelLeftAlone(int channel, Frequency frequency) {
    ChannelFinished(channel, frequency);
  }
  /// The receiver answered NG; both traces.
  virtual void Refused(const FrameTraces&) {}
  /// A memory-content receiver's record that chanbox does not take or send as it is: one read
  /// that fits none of the model's records (the memory is not read), or one to be written that
  /// does not (nothing is sent). `why` is a phrase ("the record is 19 bytes long; an IC-R75
  /// record is 21"); MemoryPlaceText (memory_places.h) names the memory as the receiver does.
  virtual void RecordRejected(int /*memory*/, const std::string& /*why*/) {}
  /// A port error is being recovered; the port's status word (0 when it could not say).
  virtual void RecoveryStarted(uint16_t /*status_word*/) {}
  /// The port is open again; the exchanges are made again.
  virtual void RecoveryFinished() {}
  /// Asked before each channel: true ends the transfer there.
  virtual bool StopRequested() { return false; }
};

}  // namespace chanbox
