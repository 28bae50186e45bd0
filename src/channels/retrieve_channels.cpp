#include <utility>
#include <vector>

#include "channels/transfer_steps.h"
#include "channels/transfers.h"
#include "radio/port_recovery.h"
#include "radio/radio_commands.h"
#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// Select, read frequency, read mode, in this order. A frequency or mode cut off by a recovered
// port error is stored as far as it was read. True when at least one exchange of the channel
// came through without a port error, that is, the receiver was still answering.
bool RetrieveChannel(ProgramState& state, TransferLink& link, int ch) {
  bool answered = AcknowledgedExchange(state, link, kSelectMemory, {state.bcd_table[ch]});

  float frequency = 0.0f;
  answered |=
      DataExchange(state, link, kReadFrequency, {}, [&] { ReadFrequencyReply(state, frequency); });

  ModeCode mode = kModeNone;
  answered |= DataExchange(state, link, kReadMode, {}, [&] { ReadModeReply(state, mode); });

  state.buffer[ch].frequency = frequency;
  state.buffer[ch].mode = mode;
  return answered;
}

}  // namespace

void RetrieveChannels(ProgramState& state, int first, int last) {
  ShowHeader(state);
  PrintAt(state, kTitleRow, 0, "C", "Transferring:  Radio Memory --> Buffer");
  PrintAt(state, kAbortHintRow, 0, "C", kAbortHint);
  TransferReport& report = state.last_transfer;
  report = TransferReport{};
  TransferLink link(state);
  // The latest channels in which every exchange failed, with what they held before: if the
  // transfer is then aborted, the receiver had already stopped answering there.
  std::vector<std::pair<int, Channel>> unanswered;
  int ch = first;
  try {
    link.Read([&] { DiscardRadioInput(state); });
    for (; ch <= last; ++ch) {
      if (SpaceBarPressed(state)) {
        report.stopped_by_operator = true;
        break;
      }
      Channel before = state.buffer[ch];
      if (RetrieveChannel(state, link, ch)) {
        unanswered.clear();
      } else {
        unanswered.emplace_back(ch, std::move(before));
      }
      ShowProgress(state, ch, state.buffer[ch].frequency);
      ++report.channels_done;
      if (state.on_transfer_progress) state.on_transfer_progress(ch, state.buffer[ch].frequency);
    }
  } catch (const TransferAborted& aborted) {
    // Nothing was read from the unanswered channels: they keep what they held, and the channel
    // under way is left as it was. The channels before them are complete in the buffer.
    for (auto& [n, before] : unanswered) state.buffer[n] = std::move(before);
    const int stopped_at = unanswered.empty() ? ch : unanswered.front().first;
    EndAbortedTransfer(state, link, aborted, stopped_at, static_cast<int>(unanswered.size()),
                       stopped_at == first ? "No memory was read."
                                           : "The memories read before it are in the buffer.");
    return;
  }
  report.recoveries = link.recoveries();
}

}  // namespace chanbox
