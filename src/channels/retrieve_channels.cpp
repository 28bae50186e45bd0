#include <optional>

#include "channels/transfer_steps.h"
#include "channels/transfers.h"
#include "radio/port_recovery.h"
#include "radio/radio_commands.h"
#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

struct MemoryRead {
  float frequency = 0.0f;
  ModeCode mode = kModeNone;
};

// Select, read frequency, read mode, in this order. Nothing when the receiver refuses one of
// them: an NG carries no frequency or mode, and after a refused select the reads would give
// the memory selected before.
std::optional<MemoryRead> ReadMemory(ProgramState& state, int ch) {
  if (!Acknowledged(state, kSelectMemory, {state.bcd_table[ch]})) return std::nullopt;

  SendFrame(state, kReadFrequency, {});
  ReadCountedReply(state);  // the echo
  std::optional<float> frequency = ReadFrequencyAnswer(state);
  if (!frequency) {
    CountRefusal(state);
    return std::nullopt;
  }

  SendFrame(state, kReadMode, {});
  ReadCountedReply(state);
  std::optional<ModeCode> mode = ReadModeAnswer(state);
  if (!mode) {
    CountRefusal(state);
    return std::nullopt;
  }
  return MemoryRead{*frequency, *mode};
}

}  // namespace

TransferOutcome RetrieveChannels(ProgramState& state, int first, int last) {
  ShowHeader(state);
  PrintAt(state, kTitleRow, 0, "C", "Transferring:  Radio Memory --> Buffer");
  PrintAt(state, kAbortHintRow, 0, "C", kAbortHint);
  state.last_transfer = TransferReport{};
  TransferOutcome outcome(TransferOutcome::Direction::kRead, first, last);
  TransferLink link(state);
  int ch = first;
  try {
    link.Run([&] { DiscardRadioInput(state); });
    for (; ch <= last; ++ch) {
      if (SpaceBarPressed(state)) {
        outcome.stopped_by_operator = true;
        break;
      }
      // Stored only once the channel's last exchange came through.
      if (std::optional<MemoryRead> read = link.Run([&] { return ReadMemory(state, ch); })) {
        state.buffer[ch].frequency = read->frequency;
        state.buffer[ch].mode = read->mode;
        outcome.Set(ch, ChannelFate::kExact);
      } else {
        outcome.Set(ch, ChannelFate::kRefused);
      }
      ShowProgress(state, ch, state.buffer[ch].frequency);
      if (state.on_transfer_progress) state.on_transfer_progress(ch, state.buffer[ch].frequency);
    }
  } catch (const TransferAborted& aborted) {
    outcome.recoveries = link.recoveries();
    EndAbortedTransfer(
        state, outcome, aborted, ch,
        ch == first ? "No memory was read." : "The memories read before it are in the buffer.");
    KeepReport(state, outcome);
    return outcome;
  }
  outcome.recoveries = link.recoveries();
  KeepReport(state, outcome);
  return outcome;
}

}  // namespace chanbox
