#pragma once
// The two transfers between the receiver's memories and the buffer: plain loops over the
// receiver's operations, each channel recovered as a whole. Each tells the receiver's observer
// what happens as it goes and returns what it did to every channel of its range; nothing of a
// channel is stored (in the buffer, or by a memory write in the receiver) unless every
// exchange before it came through. Neither draws nor waits for the operator.

#include "channels/channel_buffer.h"
#include "channels/memory_choice.h"
#include "channels/transfer_outcome.h"
#include "channels/write_plan.h"
#include "radio/receiver.h"

namespace chanbox {

/// Memories first..last into the buffer. A channel not read keeps what the buffer held.
TransferOutcome RetrieveChannels(Receiver& receiver, ChannelBuffer& buffer, int first, int last);
/// The chosen memories into the buffer, over the first chosen to the last: a memory between
/// them that is not chosen is not asked for (ChannelFate::kLeftAlone, the observer not told, so
/// that a progress counts the chosen alone).
TransferOutcome RetrieveChannels(Receiver& receiver, ChannelBuffer& buffer,
                                 const MemoryChoice& chosen);

/// Memories first..last programmed, cleared or left alone from the buffer, as the plan says.
TransferOutcome WriteChannels(Receiver& receiver, const ChannelBuffer& buffer,
                              const WritePlan& plan, int first, int last);

/// The model's scan-edge memories into `edges`, a buffer over them (ReceiverDescription::
/// scan_edges), read like memories. An edge whose number the receiver refuses is one it does
/// not have: ChannelFate::kNoSuchMemory, no fault, its channel left empty. Nothing is read for a
/// model without scan edges.
TransferOutcome RetrieveScanEdges(Receiver& receiver, ChannelBuffer& edges);
/// The scan-edge memories written from `edges` as the plan says (PlanScanEdgeWrite); an edge
/// the receiver does not have is kNoSuchMemory, as above.
TransferOutcome WriteScanEdges(Receiver& receiver, const ChannelBuffer& edges,
                               const WritePlan& plan);

}  // namespace chanbox
