#include "channels/transfer_loop.h"

namespace chanbox {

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
