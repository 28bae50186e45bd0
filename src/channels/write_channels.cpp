#include "channels/transfer_loop.h"
#include "channels/transfers.h"

namespace chanbox {
namespace {

ChannelFate FateOf(WriteResult result) {
  switch (result) {
    case WriteResult::kDone:
      return ChannelFate::kExact;
    case WriteResult::kRefused:
      return ChannelFate::kRefused;
    case WriteResult::kModeNotSet:
      return ChannelFate::kModeNotSet;
  }
  return ChannelFate::kRefused;
}

}  // namespace

ChannelFate WriteOneChannel(Receiver& receiver, const ChannelBuffer& buffer, const WritePlan& plan,
                            int ch) {
  TransferObserver& observer = receiver.observer();
  const Channel channel = buffer[ch];
  const MemoryPlan memory = plan.Of(ch);
  if (memory != MemoryPlan::kProgram && memory != MemoryPlan::kClear) {
    observer.ChannelLeftAlone(ch, channel.frequency);
    return ChannelFate::kLeftAlone;
  }
  observer.ChannelStarting(ch, channel.frequency);
  const ChannelFate fate = receiver.Recovering([&] {
    if (memory == MemoryPlan::kClear) {
      return receiver.ClearMemory(ch) ? ChannelFate::kExact : ChannelFate::kRefused;
    }
    // The whole channel: a memory-content receiver takes its record with what it changes.
    return FateOf(
        receiver.WriteContent(ch, MemoryContent{channel.frequency, channel.mode, channel.filter,
                                                channel.name, channel.record}));
  });
  // A clear the receiver refused because it has no such memory leaves nothing undone.
  const ChannelFate told = memory == MemoryPlan::kClear && fate == ChannelFate::kRefused
                               ? RefusedOrAbsent(receiver, ch)
                               : fate;
  observer.ChannelFinished(ch, channel.frequency);
  return told;
}

TransferOutcome WriteChannels(Receiver& receiver, const ChannelBuffer& buffer,
                              const WritePlan& plan, int first, int last) {
  return RunChannels(receiver, TransferDirection::kWrite, first, last,
                     [&](int ch) { return WriteOneChannel(receiver, buffer, plan, ch); });
}

}  // namespace chanbox
