#pragma once
// What the two transfers share: the loop over their channels, and the exchanges of one
// channel, told to the observer as they go.

#include <functional>
#include <optional>

#include "channels/transfers.h"
#include "radio/civ_link.h"
#include "radio/port_recovery.h"
#include "radio/radio_commands.h"
#include "radio/transfer_observer.h"

namespace chanbox {

/// The link a transfer runs on and whom it tells.
struct TransferExchange {
  CivLink& link;
  TransferObserver& observer;

  /// ReadReply, telling the observer of an NG answer.
  Verdict ReadReply();
  /// One acknowledged exchange: the frame, its echo, the receiver's OK/NG. False on NG. A
  /// port error goes to the caller (the channel is then done again).
  bool Acknowledged(uint8_t command, const Bytes& data);
  /// Sends a read command and reads its echo and its answer: the value, or nullopt when the
  /// receiver answered NG in its place (the observer has then been told, with both traces).
  std::optional<Frequency> ReadFrequency();
  std::optional<ModeCode> ReadMode();
  /// Selects memory `channel`. False on NG.
  bool Select(int channel);
};

/// The loop of both transfers: the line emptied of what waits on it, then `do_channel` for
/// each channel of first..last, the observer asked before each whether to stop. Port errors
/// are recovered by the TransferLink handed to `do_channel`; when it gives up, the transfer
/// ends at the channel it was on.
TransferOutcome RunChannels(
    TransferLine line, TransferOutcome::Direction direction, int first, int last,
    const std::function<ChannelFate(TransferLink& link, int channel)>& do_channel);

}  // namespace chanbox
