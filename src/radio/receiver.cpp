#include "radio/receiver.h"

#include "radio/radio_commands.h"

namespace chanbox {
namespace {

// "Cannot open DEV: reason" (a network port's "Cannot connect to DEV: reason") -> "reason".
std::string_view ReasonOf(std::string_view message, std::string_view device) {
  for (const char* verb : {"Cannot open ", "Cannot connect to "}) {
    const std::string prefix = verb + std::string(device) + ": ";
    if (message.starts_with(prefix)) message.remove_prefix(prefix.size());
  }
  return message;
}

// The port's status word; a port that cannot say anything shows no labels.
uint16_t StatusWordOf(SerialPort& port) {
  try {
    return port.StatusWord();
  } catch (const PortError&) {
    return 0;
  }
}

PortError LacksData(const std::string& device, uint8_t command) {
  return PortError("The answer from " + device + " to command " + HexByte(command) + " lacks data");
}

}  // namespace

Receiver::Receiver(SerialPort& port, Clock& clock, const ReceiverDescription& model)
    : model_(model), link_(port, model.address, kControllerAddress), clock_(clock) {}

CivAnswer Receiver::Exchange(uint8_t command, const Bytes& data, AnswerKind kind) {
  CivAnswer answer = link_.Exchange(command, data, kind);
  if (answer.verdict == Verdict::kNg) observer_->Refused(link_.traces());
  return answer;
}

bool Receiver::Acknowledged(uint8_t command, const Bytes& data) {
  return Exchange(command, data, AnswerKind::kAcknowledgement).verdict == Verdict::kOk;
}

bool Receiver::Select(int memory) {
  return Acknowledged(kSelectMemory, {MemoryNumberByte(memory)});
}

std::optional<Frequency> Receiver::ReadFrequency() {
  const CivAnswer answer = Exchange(kReadFrequency, {}, AnswerKind::kData);
  if (answer.verdict == Verdict::kNg) return std::nullopt;
  std::optional<Frequency> frequency = DecodeFrequency(answer.frame.data);
  if (!frequency) throw LacksData(device(), kReadFrequency);
  return frequency;
}

std::optional<ModeCode> Receiver::ReadMode() {
  const CivAnswer answer = Exchange(kReadMode, {}, AnswerKind::kData);
  if (answer.verdict == Verdict::kNg) return std::nullopt;
  if (answer.frame.data.empty()) throw LacksData(device(), kReadMode);
  return DecodeMode(model_, answer.frame.data);
}

std::optional<MemoryContent> Receiver::ReadMemory(int memory) {
  if (!Select(memory)) return std::nullopt;
  std::optional<Frequency> frequency = ReadFrequency();
  if (!frequency) return std::nullopt;
  std::optional<ModeCode> mode = ReadMode();
  if (!mode) return std::nullopt;
  return MemoryContent{*frequency, *mode};
}

WriteResult Receiver::WriteMemory(int memory, Frequency frequency, ModeCode mode) {
  if (!Select(memory)) return WriteResult::kRefused;
  const bool frequency_taken = Acknowledged(kSetFrequency, frequency.ToBcd());
  const bool settable_mode = model_.EncodingOf(mode).has_value();
  const bool mode_taken = Acknowledged(kSetMode, EncodeMode(model_, mode));
  if (!frequency_taken || (settable_mode && !mode_taken)) return WriteResult::kRefused;
  if (!Acknowledged(kMemoryWrite, {})) return WriteResult::kRefused;
  return settable_mode || mode == kModeNone ? WriteResult::kDone : WriteResult::kModeNotSet;
}

bool Receiver::ClearMemory(int memory) { return Select(memory) && Acknowledged(kMemoryClear, {}); }

std::optional<MemoryContent> Receiver::ReadTuned() {
  std::optional<Frequency> frequency = ReadFrequency();
  if (!frequency) return std::nullopt;
  std::optional<ModeCode> mode = ReadMode();
  if (!mode) return std::nullopt;
  return MemoryContent{*frequency, *mode};
}

bool Receiver::SetTuned(Frequency frequency, ModeCode mode) {
  if (!model_.Settable(frequency)) return true;
  const bool frequency_taken = Acknowledged(kSetFrequency, frequency.ToBcd());
  if (!model_.EncodingOf(mode)) return frequency_taken;
  return Acknowledged(kSetMode, EncodeMode(model_, mode)) && frequency_taken;
}

ScanFrames Receiver::Scan() {
  link_.DiscardInput();
  const CivAnswer answer = link_.Exchange(kScan, {kScanStart}, AnswerKind::kAny);
  const Bytes sent = FrameBytes({model_.address, kControllerAddress, kScan, {kScanStart}});
  return ScanFrames{sent, FrameBytes(answer.frame)};
}

void Receiver::BeginTransfer() {
  consecutive_recoveries_ = 0;
  total_recoveries_ = 0;
  Recovering([&] { link_.DiscardInput(); });
}

void Receiver::RecoverPortError(const std::string& error) {
  if (consecutive_recoveries_ >= kMaxConsecutiveRecoveries) {
    link_.TraceEvent("gave up after " + std::to_string(kMaxConsecutiveRecoveries) +
                     " recoveries in a row: " + error);
    throw TransferAborted("The receiver does not answer on " + device() + " at " +
                              std::to_string(baud_rate()) + " bit/s (" + error +
                              "). Check the cable, the speed and the REMOTE switch.",
                          true);
  }
  ++consecutive_recoveries_;
  ++total_recoveries_;
  link_.TraceEvent("recovery " + std::to_string(consecutive_recoveries_) + " of " +
                   std::to_string(kMaxConsecutiveRecoveries) + ": " + error);
  observer_->RecoveryStarted(StatusWordOf(link_.port()));
  link_.Close();
  ReopenPort();
  link_.TraceEvent("recovered: what was under way is done again from its start");
  observer_->RecoveryFinished();
}

void Receiver::ReopenPort() {
  const auto give_up_at = clock_.Now() + kReopenPatience;
  while (true) {
    try {
      link_.Reopen();
      return;
    } catch (const PortError& error) {
      if (clock_.Now() >= give_up_at) {
        link_.TraceEvent("gave up reopening: " + std::string(error.what()));
        throw TransferAborted("Cannot reopen " + device() + ": " +
                              std::string(ReasonOf(error.what(), device())));
      }
    }
    clock_.Sleep(kReopenRetryPause);
  }
}

}  // namespace chanbox
