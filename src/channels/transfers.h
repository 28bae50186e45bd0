#pragma once
// The two transfers between the receiver's memories and the buffer. Each returns what it did
// to every channel of its range; nothing of a channel is stored (in the buffer, or by a memory
// write in the receiver) unless every exchange before it came through.

#include "channels/transfer_outcome.h"

namespace chanbox {

struct ProgramState;

/// Menu keys "1" and "3": memories first..last into the buffer; the space bar stops it. A
/// channel not read keeps what the buffer held for it.
TransferOutcome RetrieveChannels(ProgramState& state, int first, int last);
/// Menu key "2": asks first, then programs or clears memories first..last from the buffer.
TransferOutcome WriteChannels(ProgramState& state, int first, int last);

}  // namespace chanbox
