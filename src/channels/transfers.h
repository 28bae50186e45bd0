#pragma once
// The two transfers between the receiver's memories and the buffer. Each tells the observer
// what happens as it goes and returns what it did to every channel of its range; nothing of a
// channel is stored (in the buffer, or by a memory write in the receiver) unless every
// exchange before it came through. Neither draws nor waits for the operator.

#include "channels/channel_buffer.h"
#include "channels/transfer_outcome.h"
#include "platform/clock.h"
#include "radio/civ_link.h"
#include "radio/transfer_observer.h"

namespace chanbox {

/// What a transfer runs on: the open link, the clock its recovery waits by, whom it tells.
struct TransferLine {
  CivLink& link;
  Clock& clock;
  TransferObserver& observer;
};

/// Memories first..last into the buffer. A channel not read keeps what the buffer held.
TransferOutcome RetrieveChannels(TransferLine line, ChannelBuffer& buffer, int first, int last);
/// Which memories a write touches: every one (a channel the receiver cannot hold is cleared),
/// or only those the buffer has a frequency the receiver can hold for, every other memory
/// left as it is (no clears).
enum class WriteScope { kEveryChannel, kProgrammableOnly };

/// Programs or clears memories first..last from the buffer.
TransferOutcome WriteChannels(TransferLine line, const ChannelBuffer& buffer, int first, int last,
                              WriteScope scope = WriteScope::kEveryChannel);

}  // namespace chanbox
