#include "channels/transfer_steps.h"

#include <optional>

#include "channels/number_template.h"
#include "radio/civ_frame.h"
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

void ReadCountedReply(ProgramState& state) {
  if (ReadReply(state) == Verdict::kNg) ++state.last_transfer.ng_answers;
}

bool AcknowledgedExchange(ProgramState& state, TransferLink& link, uint8_t command,
                          const Bytes& data) {
  return DataExchange(state, link, command, data, [&] { ReadCountedReply(state); });
}

bool DataExchange(ProgramState& state, TransferLink& link, uint8_t command, const Bytes& data,
                  const std::function<void()>& read_answer) {
  const int recoveries_before = link.recoveries();
  link.Send(command, data);
  link.Read([&] { ReadCountedReply(state); });  // the frame's own echo on the bus
  link.Read(read_answer);
  link.EndExchange();
  return link.recoveries() == recoveries_before;
}

void EndAbortedTransfer(ProgramState& state, const TransferLink& link,
                        const TransferAborted& aborted, int channel, int unanswered,
                        std::string_view what_is_kept) {
  TransferReport& report = state.last_transfer;
  report.channels_done -= unanswered;
  report.recoveries = link.recoveries();
  report.aborted = aborted.what();

  std::string_view reason = aborted.what();
  while (!reason.empty() && reason.back() == '.') reason.remove_suffix(1);
  std::string message = "Transfer stopped at memory " + std::to_string(channel) + ": ";
  message += reason;
  message += ". ";
  message += what_is_kept;
  if (state.advise_on_link_failure) {
    report.advice = state.advise_on_link_failure(aborted.what(), aborted.receiver_silent);
    if (!report.advice.empty()) message += " " + report.advice;
  }
  ShowFailure(state, message);
}

}  // namespace chanbox
