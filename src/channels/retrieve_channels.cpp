#include <optional>

#include "channels/transfer_steps.h"
#include "channels/transfers.h"
#include "radio/port_recovery.h"

namespace chanbox {
namespace {

struct MemoryRead {
  float frequency = 0.0f;
  ModeCode mode = kModeNone;
};

// Select, read frequency, read mode, in this order. Nothing when the receiver refuses one of
// them: an NG carries no frequency or mode, and after a refused select the reads would give
// the memory selected before.
std::optional<MemoryRead> ReadMemory(TransferExchange& exchange, int ch) {
  if (!exchange.Select(ch)) return std::nullopt;
  std::optional<float> frequency = exchange.ReadFrequency();
  if (!frequency) return std::nullopt;
  std::optional<ModeCode> mode = exchange.ReadMode();
  if (!mode) return std::nullopt;
  return MemoryRead{*frequency, *mode};
}

}  // namespace

TransferOutcome RetrieveChannels(TransferLine line, ChannelBuffer& buffer, int first, int last) {
  line.observer.TransferStarted(TransferOutcome::Direction::kRead);
  TransferOutcome outcome(TransferOutcome::Direction::kRead, first, last);
  TransferExchange exchange{line.link, line.observer};
  TransferLink link(line.link, line.clock, line.observer);
  int ch = first;
  try {
    link.Run([&] { line.link.DiscardInput(); });
    for (; ch <= last; ++ch) {
      if (line.observer.StopRequested()) {
        outcome.stopped_by_operator = true;
        break;
      }
      // Stored only once the channel's last exchange came through.
      if (std::optional<MemoryRead> read = link.Run([&] { return ReadMemory(exchange, ch); })) {
        buffer[ch].frequency = read->frequency;
        buffer[ch].mode = read->mode;
        outcome.Set(ch, ChannelFate::kExact);
      } else {
        outcome.Set(ch, ChannelFate::kRefused);
      }
      line.observer.ChannelFinished(ch, buffer[ch].frequency);
    }
  } catch (const TransferAborted& aborted) {
    outcome.EndAt(ch, aborted.what(), aborted.receiver_silent);
  }
  outcome.recoveries = link.recoveries();
  return outcome;
}

}  // namespace chanbox
