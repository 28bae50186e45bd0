#include "channels/transfer_steps.h"

#include <optional>

#include "channels/number_template.h"
#include "shell/screen_text.h"

namespace chanbox {

std::string ProgressLine(int channel, float frequency) {
  return FormatTemplate("Memory:##  ###.####Mhz", {static_cast<double>(channel), frequency});
}

void ShowProgress(ProgramState& state, int channel, float frequency) {
  TextScreen& screen = state.io.screen;
  screen.MoveTo(kProgressRow, kProgressColumn);
  screen.Write(ProgressLine(channel, frequency));
  screen.EndLine();
  screen.Flush();
}

bool SpaceBarPressed(ProgramState& state) {
  std::optional<Key> key = state.io.keyboard.Poll();
  return key && *key == OrdinaryKey(' ');
}

Verdict ReadCountedReply(ProgramState& state) {
  const Verdict verdict = ReadReply(state);
  if (verdict == Verdict::kNg) CountRefusal(state);
  return verdict;
}

void CountRefusal(ProgramState& state) { ++state.last_transfer.ng_answers; }

bool Acknowledged(ProgramState& state, uint8_t command, const Bytes& data) {
  SendFrame(state, command, data);
  ReadCountedReply(state);  // the frame's own echo on the bus
  return ReadCountedReply(state) != Verdict::kNg;
}

void EndAbortedTransfer(ProgramState& state, TransferOutcome& outcome,
                        const TransferAborted& aborted, int channel,
                        std::string_view what_is_kept) {
  outcome.EndAt(channel, aborted.what());
  std::string_view reason = aborted.what();
  while (!reason.empty() && reason.back() == '.') reason.remove_suffix(1);
  std::string message = "Transfer stopped at memory " + std::to_string(channel) + ": ";
  message += reason;
  message += ". ";
  message += what_is_kept;
  if (state.advise_on_link_failure) {
    outcome.advice = state.advise_on_link_failure(aborted.what(), aborted.receiver_silent);
    if (!outcome.advice.empty()) message += " " + outcome.advice;
  }
  ShowFailure(state, message);
}

void KeepReport(ProgramState& state, const TransferOutcome& outcome) {
  TransferReport& report = state.last_transfer;
  report.channels_done = outcome.Count(ChannelFate::kExact);
  report.recoveries = outcome.recoveries;
  report.stopped_by_operator = outcome.stopped_by_operator;
  report.aborted = outcome.aborted();
}

}  // namespace chanbox
