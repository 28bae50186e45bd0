// The scan edges go over the memories' transfers, with one difference: a receiver of the model
// may lack them (the sources give them as "to be confirmed"), and it says so by refusing the
// edge's number. Each edge's number is offered first, alone, so that a refusal of it is told
// apart from a refusal of what comes after.

#include "channels/transfer_loop.h"
#include "channels/transfers.h"

namespace chanbox {
namespace {

MemoryNumbers EdgesOf(const Receiver& receiver) {
  return receiver.model().scan_edges.value_or(MemoryNumbers{});
}

// True when the receiver takes the edge's number; otherwise the observer is told it is done.
bool OnTheReceiver(Receiver& receiver, const ChannelBuffer& edges, int edge) {
  if (receiver.Recovering([&] { return receiver.HasMemory(edge); })) return true;
  receiver.observer().ChannelFinished(edge, edges[edge].frequency);
  return false;
}

}  // namespace

TransferOutcome RetrieveScanEdges(Receiver& receiver, ChannelBuffer& edges) {
  const MemoryNumbers numbers = EdgesOf(receiver);
  return RunChannels(receiver, TransferDirection::kRead, numbers.first, numbers.last, [&](int n) {
    if (!OnTheReceiver(receiver, edges, n)) return ChannelFate::kNoSuchMemory;
    return ReadOneChannel(receiver, edges, n);
  });
}

TransferOutcome WriteScanEdges(Receiver& receiver, const ChannelBuffer& edges,
                               const WritePlan& plan) {
  const MemoryNumbers numbers = plan.numbers();
  return RunChannels(receiver, TransferDirection::kWrite, numbers.first, numbers.last, [&](int n) {
    const MemoryPlan memory = plan.Of(n);
    const bool sent = memory == MemoryPlan::kProgram || memory == MemoryPlan::kClear;
    if (sent && !OnTheReceiver(receiver, edges, n)) return ChannelFate::kNoSuchMemory;
    return WriteOneChannel(receiver, edges, plan, n);
  });
}

}  // namespace chanbox
