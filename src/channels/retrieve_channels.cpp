#include <optional>

#include "channels/transfer_steps.h"
#include "channels/transfers.h"

namespace chanbox {
namespace {

struct MemoryRead {
  Frequency frequency;
  ModeCode mode = kModeNone;
};

// Select, read frequency, read mode, in this order. Nothing when the receiver refuses one of
// them: an NG carries no frequency or mode, and after a refused select the reads would give
// the memory selected before.
std::optional<MemoryRead> ReadMemory(TransferExchange& exchange, int ch) {
  if (!exchange.Select(ch)) return std::nullopt;
  std::optional<Frequency> frequency = exchange.ReadFrequency();
  if (!frequency) return std::nullopt;
  std::optional<ModeCode> mode = exchange.ReadMode();
  if (!mode) return std::nullopt;
  return MemoryRead{*frequency, *mode};
}

}  // namespace

TransferOutcome RetrieveChannels(TransferLine line, ChannelBuffer& buffer, int first, int last) {
  TransferExchange exchange{line.link, line.observer};
  return RunChannels(
      line, TransferOutcome::Direction::kRead, first, last, [&](TransferLink& link, int ch) {
        // Stored only once the channel's last exchange came through.
        std::optional<MemoryRead> read = link.Run([&] { return ReadMemory(exchange, ch); });
        if (read) {
          buffer[ch].frequency = read->frequency;
          buffer[ch].mode = read->mode;
        }
        line.observer.ChannelFinished(ch, buffer[ch].frequency);
        return read ? ChannelFate::kExact : ChannelFate::kRefused;
      });
}

}  // namespace chanbox
