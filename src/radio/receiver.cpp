#include "radio/receiver.h"

#include "radio/radio_commands.h"

namespace chanbox {
namespace {

// "Cannot open DEV: reason" (a network port's "Cannot connect to DEV: reason") -> "reason".
std::string_view ReasonOf(std::string_view message, std::string_view device) {
  // A message with neither prefix for exactly this device comes back whole. The result is a view
  // into the caller's message and must be used while that message lives.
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

}  // namespace

Receiver::Receiver(SerialPort& port, Clock& clock, const ReceiverDescription& model)
    : Receiver(port, clock, model, model.address) {}

Receiver::Receiver(SerialPort& port, Clock& clock, const ReceiverDescription& model,
                   uint8_t address)
    : model_(model),
      link_(port, clock, address, kControllerAddress),
      clock_(clock),
      memories_(MakeMemoryProtocol(model, *this)) {}

CivAnswer Receiver::Exchange(uint8_t command, const Bytes& data, AnswerKind kind,
                             AnswerLength expected) {
  CivAnswer answer = link_.Exchange(command, data, kind, expected);
  if (answer.verdict == Verdict::kNg) observer_->Refused(link_.traces());
  return answer;
}

CivAnswer Receiver::ExchangeFor(uint8_t command, const Bytes& data, const AnswerData& answer,
                                AnswerLength expected) {
  CivAnswer taken = link_.Exchange(command, data, AnswerKind::kData, expected, answer);
  if (taken.verdict == Verdict::kNg) observer_->Refused(link_.traces());
  return taken;
}

std::optional<MemoryContent> Receiver::ReadTuned() {
  std::optional<Frequency> frequency = ReadCurrentFrequency(*this);
  if (!frequency) return std::nullopt;
  std::optional<ModeAndFilter> mode = ReadCurrentMode(*this, model_);
  if (!mode) return std::nullopt;
  return MemoryContent{*frequency, mode->mode, mode->filter};
}

bool Receiver::SetTuned(Frequency frequency, ModeCode mode) {
  if (!model_.Settable(frequency)) return true;
  const bool frequency_taken =
      Acknowledged(*this, kSetFrequency, SetFrequencyData(model_, frequency));
  if (!model_.SetsMode(mode)) return frequency_taken;
  return Acknowledged(*this, kSetMode, EncodeMode(model_, mode)) && frequency_taken;
}

ScanFrames Receiver::Scan() {
  link_.DiscardInput();
  const CivAnswer answer = link_.Exchange(kScan, {kScanStart}, AnswerKind::kAny);
  const Bytes sent = FrameBytes({address(), kControllerAddress, kScan, {kScanStart}});
  return ScanFrames{sent, FrameBytes(answer.frame)};
}

void Receiver::BeginTransfer() {
  consecutive_recoveries_ = 0;
  total_recoveries_ = 0;
  bytes_at_reopen_.reset();
  // Emptying the line is an attempt of its own, so a port error in it is recovered and counted in
  // the totals just cleared.
  Recovering([&] { link_.DiscardInput(); });
}

void Receiver::Recover(const PortError& error) {
  // Only a hang-up says the line is not back: a timeout after the reopen is a line that works
  // with nobody answering, a failure of its own.
  const bool hung_up = dynamic_cast<const PortHangUp*>(&error) != nullptr;
  // If the reopen recorded 120 bytes read and the count is still 120 at the next hang-up, the same
  // recovery goes on. One more byte read, or an error that is no hang-up, makes it a new recovery
  // that counts towards the limit.
  if (hung_up && bytes_at_reopen_ && *bytes_at_reopen_ == link_.bytes_read()) {
    ContinueRecovery(error.what());
  } else {
    RecoverPortError(error.what());
  }
}

void Receiver::RecoverPortError(const std::string& error) {
  if (consecutive_recoveries_ >= kMaxConsecutiveRecoveries) {
    // Over raw TCP the speed chanbox was given never reached the line: naming it would send
    // the operator to a setting that changes nothing there.
    const bool speed_set_here = link_.port().SetsSpeed();
    const std::string speed =
        speed_set_here ? std::to_string(baud_rate()) + " bit/s" : "the server's speed";
    link_.TraceEvent("gave up after " + std::to_string(kMaxConsecutiveRecoveries) +
                     " recoveries in a row: " + error);
    // What to check, and at which other speeds it does or does not answer, is the faces' to
    // add: they probe those speeds.
    throw TransferAborted(
        "The receiver does not answer on " + device() + " at " + speed + " (" + error + ")", true);
  }
  ++consecutive_recoveries_;
  link_.TraceEvent("recovery " + std::to_string(consecutive_recoveries_) + " of " +
                   std::to_string(kMaxConsecutiveRecoveries) + ": " + error);
  observer_->RecoveryStarted(StatusWordOf(link_.port()));
  link_.Close();
  recovery_gives_up_at_ = clock_.Now() + kReopenPatience;
  ReopenPort(recovery_gives_up_at_);
  // Counted once the port is open again: a port that never reopens was not recovered.
  ++total_recoveries_;
  bytes_at_reopen_ = link_.bytes_read();
  link_.TraceEvent("recovered: what was under way is done again from its start");
  observer_->RecoveryFinished();
}

void Receiver::ContinueRecovery(const std::string& error) {
  link_.TraceEvent("hung up again before a byte came, still recovering: " + error);
  link_.Close();
  if (clock_.Now() >= recovery_gives_up_at_) {
    throw TransferAborted("Cannot reopen " + device() +
                          ": the line hangs up again as soon as it is open (" + error + ")");
  }
  // The device opened before its line was back: give the line a moment before the next try.
  clock_.Sleep(kReopenRetryPause);
  ReopenPort(recovery_gives_up_at_);
  bytes_at_reopen_ = link_.bytes_read();
}

void Receiver::ReopenPort(std::chrono::steady_clock::time_point give_up_at) {
  // The deadline is looked at only after a failed try, so the port is tried at least once even
  // when time is already up. With 200 ms pauses in 3000 ms, tries that fail at once number about
  // 16.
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
