#pragma once
// The loop both transfers share.

#include <functional>

#include "channels/transfer_outcome.h"
#include "radio/receiver.h"

namespace chanbox {

/// The transfer begun on the receiver, then `do_channel` for each channel of first..last, the
/// observer asked before each whether to stop. When the receiver's recovery gives up, the
/// transfer ends at the channel it was on.
TransferOutcome RunChannels(Receiver& receiver, TransferDirection direction, int first, int last,
                            const std::function<ChannelFate(int channel)>& do_channel);

}  // namespace chanbox
