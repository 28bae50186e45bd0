#include "channels/transfer_steps.h"
#include "channels/transfers.h"
#include "radio/port_recovery.h"
#include "radio/radio_commands.h"
#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// The receiver's range above 1 GHz is chosen on its front panel, so only 25..1000 MHz is
// programmed; everything else, empty channels included, is cleared in the receiver.
bool Programmable(float frequency) {
  return frequency >= kLowestFrequency && frequency <= kHighestFrequency;
}

constexpr int kWarningRow = 5;
constexpr int kQuestionRow = 7;

bool OperatorConfirms(ProgramState& state) {
  ShowHeader(state);
  PrintAt(state, kWarningRow, 0, "C",
          "This will overwrite all existing memory locations in the radio.");
  PrintAt(state, kQuestionRow, 0, "C", "Are you sure this is what you want to do?");
  state.io.screen.Flush();
  Key key = state.io.keyboard.WaitKey();
  return key == OrdinaryKey('y') || key == OrdinaryKey('Y');
}

// Select, then set frequency, set mode, memory write; or select, then memory clear. A refused
// select leaves the channel alone (the frames after it would act on the memory selected
// before); a refused frequency, or a refused mode 1 to 4, leaves the memory as it was, since
// the write would store it half set. A channel without a mode gets a set-mode frame without
// data and is written whatever the answer to it.
ChannelFate WriteMemory(ProgramState& state, int ch, const Channel& channel) {
  if (!Acknowledged(state, kSelectMemory, {state.bcd_table[ch]})) return ChannelFate::kRefused;
  if (!Programmable(channel.frequency)) {
    return Acknowledged(state, kMemoryClear, {}) ? ChannelFate::kExact : ChannelFate::kRefused;
  }
  const bool frequency_taken =
      Acknowledged(state, kSetFrequency, EncodeFrequency(channel.frequency));
  const bool mode_taken = Acknowledged(state, kSetMode, EncodeMode(channel.mode));
  const bool has_mode = channel.mode >= kModeAm && channel.mode <= kModeSsb;
  if (!frequency_taken || (has_mode && !mode_taken)) return ChannelFate::kRefused;
  return Acknowledged(state, kMemoryWrite, {}) ? ChannelFate::kExact : ChannelFate::kRefused;
}

}  // namespace

TransferOutcome WriteChannels(ProgramState& state, int first, int last) {
  TransferReport& report = state.last_transfer;
  report = TransferReport{};
  TransferOutcome outcome(TransferOutcome::Direction::kWrite, first, last);
  if (!OperatorConfirms(state)) {
    outcome.stopped_by_operator = true;
    KeepReport(state, outcome);
    return outcome;
  }
  ShowHeader(state);
  PrintAt(state, kTitleRow, 0, "C", "Transferring:  Buffer --> Radio");
  PrintAt(state, kAbortHintRow, 0, "C", kAbortHint);
  TransferLink link(state);
  int ch = first;
  try {
    link.Run([&] { DiscardRadioInput(state); });
    for (; ch <= last; ++ch) {
      if (SpaceBarPressed(state)) {
        outcome.stopped_by_operator = true;
        break;
      }
      const Channel channel = state.buffer[ch];
      ShowProgress(state, ch, channel.frequency);
      const ChannelFate fate = link.Run([&] { return WriteMemory(state, ch, channel); });
      outcome.Set(ch, fate);
      if (fate == ChannelFate::kExact && !Programmable(channel.frequency)) {
        report.cleared_channels.push_back(ch);
      }
      if (state.on_transfer_progress) state.on_transfer_progress(ch, channel.frequency);
    }
  } catch (const TransferAborted& aborted) {
    outcome.recoveries = link.recoveries();
    EndAbortedTransfer(
        state, outcome, aborted, ch,
        ch == first ? "No memory was written." : "The memories before it have been written.");
    KeepReport(state, outcome);
    return outcome;
  }
  outcome.recoveries = link.recoveries();
  KeepReport(state, outcome);
  return outcome;
}

}  // namespace chanbox
