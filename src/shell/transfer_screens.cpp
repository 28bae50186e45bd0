#include "shell/transfer_screens.h"

#include <string_view>

#include "base/number_template.h"
#include "base/sentence_text.h"
#include "channels/transfers.h"
#include "messages/transfer_text.h"
#include "radio/port_status.h"
#include "shell/left_alone_lines.h"
#include "shell/ng_screen.h"
#include "shell/screen_text.h"
#include "shell/transfer_outcome_page.h"

namespace chanbox {
namespace {

constexpr int kWarningRow = 5;
constexpr int kQuestionRow = 7;
constexpr int kLeftAloneRow = 9;

}  // namespace

bool WriteConfirmed(ProgramState& state, const WritePlan& plan) {
  ShowHeader(state);
  PrintAt(state, kWarningRow, 0, "C",
          "This will overwrite all existing memory locations in the radio.");
  PrintAt(state, kQuestionRow, 0, "C", "Are you sure this is what you want to do?");
  int row = kLeftAloneRow;
  for (const std::string& line : LeftAloneLines(plan, state.receiver.model())) {
    PrintAt(state, row++, 0, "C", line);
  }
  state.io.screen.Flush();
  Key key = state.io.keyboard.WaitKey();
  return key == OrdinaryKey('y') || key == OrdinaryKey('Y');
}

void ShowAbortedTransfer(ProgramState& state, const TransferOutcome& outcome) {
  const int channel = outcome.FailedChannel().value_or(outcome.first());
  const bool read = outcome.direction() == TransferOutcome::Direction::kRead;
  const bool at_first = channel == outcome.first();
  std::string message = "Transfer stopped at memory " + std::to_string(channel) + ": " +
                        std::string(WithoutFinalStops(*outcome.aborted())) + ". ";
  if (read) {
    message += at_first ? "No memory was read." : "The memories read before it are in the buffer.";
  } else {
    message += at_first ? "No memory was written." : "The memories before it have been written.";
  }
  if (state.advise_on_link_failure) {
    const std::string advice =
        state.advise_on_link_failure(*outcome.aborted(), outcome.receiver_silent());
    if (!advice.empty()) message += " " + advice;
  }
  ShowFailure(state, message);
}

namespace {

// Runs a transfer with the menu's screens, then the page of a link that gave up.
template <typename Transfer>
TransferOutcome RunTransfer(ProgramState& state, Transfer transfer) {
  TransferScreens screens(state);
  Receiver::ObserverScope observing(state.receiver, screens);
  TransferOutcome outcome = transfer();
  if (outcome.aborted()) ShowAbortedTransfer(state, outcome);
  return outcome;
}

}  // namespace

std::string ProgressLine(int channel, Frequency frequency) {
  return FormatTemplate("Memory:##  ###.####Mhz",
                        {static_cast<double>(channel), frequency.ExactMHz()});
}

void ShowPortStatus(ProgramState& state, uint16_t status_word) {
  TextScreen& screen = state.io.screen;
  for (const std::string& label : PortStatusLabels(status_word)) {
    screen.Write(label);
    screen.EndLine();
  }
  screen.EndLine();
}

void TransferScreens::TransferStarted(TransferOutcome::Direction direction) {
  direction_ = direction;
  ShowHeader(state_);
  PrintAt(state_, kTitleRow, 0, "C",
          direction == TransferOutcome::Direction::kRead ? "Transferring:  Radio Memory --> Buffer"
                                                         : "Transferring:  Buffer --> Radio");
  PrintAt(state_, kAbortHintRow, 0, "C", kAbortHint);
}

// A write shows the memory it is about to program, a read the memory it has read.
void TransferScreens::ChannelStarting(int channel, Frequency frequency) {
  if (direction_ == TransferOutcome::Direction::kWrite) ShowProgress(channel, frequency);
}

void TransferScreens::ChannelFinished(int channel, Frequency frequency) {
  if (direction_ == TransferOutcome::Direction::kRead) ShowProgress(channel, frequency);
}

void TransferScreens::Refused(const FrameTraces& traces) { ShowNgScreen(state_, traces); }

void TransferScreens::RecoveryStarted(uint16_t status_word) {
  ShowPortStatus(state_, status_word);
  PrintAt(state_, kRecoveryMessageRow, 0, "C", kRecoveryMessage);
  state_.io.screen.Flush();
}

void TransferScreens::RecoveryFinished() {
  PrintAt(state_, kRecoveryMessageRow, 0, "C",
          std::string(std::string_view(kRecoveryMessage).size(), ' '));
  state_.io.screen.Flush();
}

bool TransferScreens::StopRequested() {
  std::optional<Key> key = state_.io.keyboard.Poll();
  return key && *key == OrdinaryKey(' ');
}

void TransferScreens::ShowProgress(int channel, Frequency frequency) {
  TextScreen& screen = state_.io.screen;
  screen.MoveTo(kProgressRow, kProgressColumn);
  screen.Write(ProgressLine(channel, frequency));
  screen.EndLine();
  screen.Flush();
}

TransferOutcome RetrieveOnScreen(ProgramState& state, int first, int last) {
  return RunTransfer(state,
                     [&] { return RetrieveChannels(state.receiver, state.buffer, first, last); });
}

std::optional<TransferOutcome> WriteOnScreen(ProgramState& state, const WritePlan& plan, int first,
                                             int last) {
  if (!WriteConfirmed(state, plan)) return std::nullopt;
  return RunTransfer(
      state, [&] { return WriteChannels(state.receiver, state.buffer, plan, first, last); });
}

void RetrieveMemories(ProgramState& state, int first, int last) {
  // Until a memory is read the buffer holds nothing of it, and a write is to leave it as it
  // is: marked so first, the marks stay on what the read does not come to, however it ends.
  for (int n = first; n <= last; ++n) state.marks.Set(n, MemoryMark{});
  const TransferOutcome outcome = RetrieveOnScreen(state, first, last);
  for (int n = first; n <= last; ++n) {
    if (outcome.FateOf(n) == ChannelFate::kExact) state.marks.Clear(n, n);
  }
  ShowTransferOutcome(state, outcome);
}

void WriteMemories(ProgramState& state) {
  const WritePlan plan =
      PlanWrite(state.buffer, state.receiver.model(), WriteScope::kEveryChannel, state.marks);
  std::optional<TransferOutcome> outcome =
      WriteOnScreen(state, plan, plan.numbers().first, plan.numbers().last);
  if (outcome) ShowTransferOutcome(state, *outcome, &plan);
}

}  // namespace chanbox
