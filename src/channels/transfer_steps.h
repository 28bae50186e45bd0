#pragma once
// What the two transfers share: the exchanges of one channel, told to the observer as they go.

#include <optional>

#include "channels/transfer_observer.h"
#include "radio/civ_link.h"
#include "radio/radio_commands.h"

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
  std::optional<float> ReadFrequency();
  std::optional<ModeCode> ReadMode();
  /// Selects memory `channel`. False on NG.
  bool Select(int channel);
};

}  // namespace chanbox
