#include "channels/transfer_loop.h"

#include "radio/memory_places.h"

namespace chanbox {

ChannelFate RefusedOrAbsent(Receiver& receiver, int ch) {
  // Asked again only after a refusal, so that a bank of 40 channels costs one short exchange
  // for each channel it lacks, and a memory that answered with a faulty record stays a fault.
  if (!SizedByReceiver(receiver.model(), ch)) return ChannelFate::kRefused;
  const bool has = receiver.Recovering([&] { return receiver.HasMemory(ch); });
  return has ? ChannelFate::kRefused : ChannelFate::kNoSuchMemory;
}

TransferOutcome RunChannels(Receiver& receiver, TransferDirection direction, int first, int last,
                            const std::function<ChannelFate(int channel)>& do_channel) {
  TransferObserver& observer = receiver.observer();
  observer.TransferStarted(direction);
  TransferRecord record(direction, first, last);
  int ch = first;
  try {
    receiver.BeginTransfer();
    for (; ch <= last; ++ch) {
      if (observer.StopRequested()) {
        record.StoppedByOperator();
        break;
      }
      record.Set(ch, do_channel(ch));
    }
  } catch (const TransferAborted& aborted) {
    record.EndAt(ch, aborted.what(), aborted.receiver_silent);
  }
  record.SetRecoveries(receiver.recoveries());
  return record.outcome();
}

}  // namespace chanbox
