#pragma once
// The loop the transfers share, and what each does with one channel.

#include <functional>

#include "channels/channel_buffer.h"
#include "channels/transfer_outcome.h"
#include "channels/write_plan.h"
#include "radio/receiver.h"

namespace chanbox {

/// The transfer begun on the receiver, then `do_channel` for each channel of first..last, the
/// observer asked before each whether to stop. When the receiver's recovery gives up, the
/// transfer ends at the channel it was on.
TransferOutcome RunChannels(Receiver& receiver, TransferDirection direction, int first, int last,
                            const std::function<ChannelFate(int channel)>& do_channel);

/// The fate of a memory whose read or clear the receiver refused: kNoSuchMemory where the
/// receiver sets which it has (SizedByReceiver, radio/memory_places.h) and refuses the memory's
/// number itself, else kRefused.
ChannelFate RefusedOrAbsent(Receiver& receiver, int ch);
/// Memory `ch` read into the buffer (kept as it was when not read), the observer told.
ChannelFate ReadOneChannel(Receiver& receiver, ChannelBuffer& buffer, int ch);
/// Memory `ch` programmed, cleared or left alone from the buffer as the plan says, the
/// observer told.
ChannelFate WriteOneChannel(Receiver& receiver, const ChannelBuffer& buffer, const WritePlan& plan,
                            int ch);

}  // namespace chanbox
