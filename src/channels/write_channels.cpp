#include <vector>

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

// Select, then set frequency, set mode, memory write; or select, then memory clear. True when
// at least one exchange came through without a port error.
bool WriteChannel(ProgramState& state, TransferLink& link, int ch, float frequency) {
  bool answered = AcknowledgedExchange(state, link, kSelectMemory, {state.bcd_table[ch]});
  if (Programmable(frequency)) {
    answered |= AcknowledgedExchange(state, link, kSetFrequency, EncodeFrequency(frequency));
    answered |= AcknowledgedExchange(state, link, kSetMode, EncodeMode(state.buffer[ch].mode));
    answered |= AcknowledgedExchange(state, link, kMemoryWrite, {});
  } else {
    answered |= AcknowledgedExchange(state, link, kMemoryClear, {});
    state.last_transfer.cleared_channels.push_back(ch);
  }
  return answered;
}

}  // namespace

void WriteChannels(ProgramState& state, int first, int last) {
  TransferReport& report = state.last_transfer;
  report = TransferReport{};
  if (!OperatorConfirms(state)) return;
  ShowHeader(state);
  PrintAt(state, kTitleRow, 0, "C", "Transferring:  Buffer --> Radio");
  PrintAt(state, kAbortHintRow, 0, "C", kAbortHint);
  TransferLink link(state);
  // The latest channels in which every exchange failed: if the transfer is then aborted, the
  // receiver had already stopped answering there.
  std::vector<int> unanswered;
  int ch = first;
  try {
    link.Read([&] { DiscardRadioInput(state); });
    for (; ch <= last; ++ch) {
      if (SpaceBarPressed(state)) {
        report.stopped_by_operator = true;
        break;
      }
      const float frequency = state.buffer[ch].frequency;
      ShowProgress(state, ch, frequency);
      if (WriteChannel(state, link, ch, frequency)) {
        unanswered.clear();
      } else {
        unanswered.push_back(ch);
      }
      ++report.channels_done;
      if (state.on_transfer_progress) state.on_transfer_progress(ch, frequency);
    }
  } catch (const TransferAborted& aborted) {
    const int stopped_at = unanswered.empty() ? ch : unanswered.front();
    std::erase_if(report.cleared_channels, [&](int n) { return n >= stopped_at; });
    EndAbortedTransfer(state, link, aborted, stopped_at, static_cast<int>(unanswered.size()),
                       stopped_at == first ? "No memory was written."
                                           : "The memories before it have been written.");
    return;
  }
  report.recoveries = link.recoveries();
}

}  // namespace chanbox
