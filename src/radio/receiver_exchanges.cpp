/*
 * Turns single exchanges into plain results: a refusal comes back as false or nullopt, while an
 * answer without usable data is thrown as PortError, which Receiver::Recovering handles like a
 * line failure, by reopening the port and repeating the attempt.
 */
#include "radio/receiver_exchanges.h"

#include "base/failure.h"
#include "base/hex_text.h"
#include "radio/radio_commands.h"

namespace chanbox {
namespace {

PortError LacksData(const std::string& device, uint8_t command) {
  return PortError("The answer from " + device + " to command " + HexByte(command) + " lacks data");
}

}  // namespace

bool Acknowledged(ReceiverExchanges& exchanges, uint8_t command, const Bytes& data) {
  return exchanges.Exchange(command, data, AnswerKind::kAcknowledgement, kAcknowledgementLength)
             .verdict == Verdict::kOk;
}

std::optional<Frequency> ReadCurrentFrequency(ReceiverExchanges& exchanges) {
  const CivAnswer answer =
      exchanges.Exchange(kReadFrequency, {}, AnswerKind::kData, kFrequencyAnswerLength);
  // Checked before decoding: a refusal must end as nullopt, not be thrown as missing data and
  // start a recovery.
  if (answer.verdict == Verdict::kNg) return std::nullopt;
  std::optional<Frequency> frequency = DecodeFrequency(answer.frame.data);
  if (!frequency) throw LacksData(exchanges.device(), kReadFrequency);
  return frequency;
}

std::optional<ModeAndFilter> ReadCurrentMode(ReceiverExchanges& exchanges,
                                             const ReceiverDescription& model) {
  const CivAnswer answer = exchanges.Exchange(kReadMode, {}, AnswerKind::kData, kModeAnswerLength);
  if (answer.verdict == Verdict::kNg) return std::nullopt;
  // Only empty data throws; bytes that are none of the model's modes come back as kModeNone, so
  // nullopt still means refused.
  if (answer.frame.data.empty()) throw LacksData(exchanges.device(), kReadMode);
  return model.ModeOfData(answer.frame.data);
}

}  // namespace chanbox
