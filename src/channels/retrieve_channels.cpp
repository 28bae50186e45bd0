#include "channels/transfer_loop.h"
#include "channels/transfers.h"

namespace chanbox {

ChannelFate ReadOneChannel(Receiver& receiver, ChannelBuffer& buffer, int ch) {
  // Stored only once the channel's last exchange came through.
  std::optional<MemoryContent> read = receiver.Recovering([&] { return receiver.ReadMemory(ch); });
  if (read) {
    buffer[ch].frequency = read->frequency;
    buffer[ch].mode = read->mode;
    buffer[ch].filter = read->filter;
    buffer[ch].name = read->name;
    buffer[ch].record = read->record;
  }
  const ChannelFate fate = read ? ChannelFate::kExact : RefusedOrAbsent(receiver, ch);
  receiver.observer().ChannelFinished(ch, buffer[ch].frequency);
  return fate;
}

TransferOutcome RetrieveChannels(Receiver& receiver, ChannelBuffer& buffer, int first, int last) {
  return RunChannels(receiver, TransferDirection::kRead, first, last,
                     [&](int ch) { return ReadOneChannel(receiver, buffer, ch); });
}

TransferOutcome RetrieveChannels(Receiver& receiver, ChannelBuffer& buffer,
                                 const MemoryChoice& chosen) {
  return RunChannels(
      receiver, TransferDirection::kRead, chosen.span().first, chosen.span().last, [&](int ch) {
        return chosen.Has(ch) ? ReadOneChannel(receiver, buffer, ch) : ChannelFate::kLeftAlone;
      });
}

}  // namespace chanbox
