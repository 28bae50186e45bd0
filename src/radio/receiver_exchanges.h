#pragma once
// The exchanges the receiver object makes for its operations, and the few every protocol
// shares: an acknowledged command, the frequency and the mode read.

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/frequency.h"
#include "base/mode.h"
#include "radio/civ_link.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// One exchange of a frame for its answer, as the receiver makes it: an NG is told to its
/// observer. A port error throws PortError.
class ReceiverExchanges {
 public:
  virtual ~ReceiverExchanges() = default;
  virtual CivAnswer Exchange(uint8_t command, const Bytes& data, AnswerKind kind,
                             AnswerLength expected) = 0;
  /// The same for a command's own data answer whose data `answer` fits (a record of the memory
  /// asked), or NG.
  virtual CivAnswer ExchangeFor(uint8_t command, const Bytes& data, const AnswerData& answer,
                                AnswerLength expected) = 0;
  /// A record the protocol will not take from the receiver or send to it as it is: told to
  /// the observer with the memory and why (record_codec.h's phrase).
  virtual void RecordRejected(int memory, const std::string& why) = 0;
  /// The device, for the messages of an answer that lacks its data.
  virtual const std::string& device() const = 0;
};

/// True when the receiver acknowledged the command with OK.
bool Acknowledged(ReceiverExchanges& exchanges, uint8_t command, const Bytes& data);
/// The current frequency (of the memory selected, or the tuned one); nullopt when refused.
/// Throws PortError when the answer lacks its data.
std::optional<Frequency> ReadCurrentFrequency(ReceiverExchanges& exchanges);
/// The current mode and filter, as `model` encodes them (one data byte or two); nullopt when
/// refused. Throws PortError when the answer lacks its data.
std::optional<ModeAndFilter> ReadCurrentMode(ReceiverExchanges& exchanges,
                                             const ReceiverDescription& model);

}  // namespace chanbox
