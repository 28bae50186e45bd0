#include "channels/transfer_steps.h"
#include "channels/transfers.h"

namespace chanbox {
namespace {

// Select, then set frequency, set mode, memory write; or select, then memory clear. A refused
// select leaves the channel alone (the frames after it would act on the memory selected
// before); a refused frequency, or a refused mode 1 to 4, leaves the memory as it was, since
// the write would store it half set. A channel without a mode gets a set-mode frame without
// data and is written whatever the answer to it.
ChannelFate WriteMemory(TransferExchange& exchange, int ch, const Channel& channel) {
  if (!exchange.Select(ch)) return ChannelFate::kRefused;
  if (!Programmable(channel.frequency)) {
    return exchange.Acknowledged(kMemoryClear, {}) ? ChannelFate::kExact : ChannelFate::kRefused;
  }
  const bool frequency_taken =
      exchange.Acknowledged(kSetFrequency, EncodeFrequency(channel.frequency));
  const bool mode_taken = exchange.Acknowledged(kSetMode, EncodeMode(channel.mode));
  const bool has_mode = channel.mode >= kModeAm && channel.mode <= kModeSsb;
  if (!frequency_taken || (has_mode && !mode_taken)) return ChannelFate::kRefused;
  return exchange.Acknowledged(kMemoryWrite, {}) ? ChannelFate::kExact : ChannelFate::kRefused;
}

}  // namespace

TransferOutcome WriteChannels(TransferLine line, const ChannelBuffer& buffer, int first, int last,
                              WriteScope scope) {
  TransferExchange exchange{line.link, line.observer};
  return RunChannels(
      line, TransferOutcome::Direction::kWrite, first, last, [&](TransferLink& link, int ch) {
        const Channel channel = buffer[ch];
        if (scope == WriteScope::kProgrammableOnly && !Programmable(channel.frequency)) {
          line.observer.ChannelFinished(ch, channel.frequency);
          return ChannelFate::kLeftAlone;
        }
        line.observer.ChannelStarting(ch, channel.frequency);
        const ChannelFate fate = link.Run([&] { return WriteMemory(exchange, ch, channel); });
        line.observer.ChannelFinished(ch, channel.frequency);
        return fate;
      });
}

}  // namespace chanbox
