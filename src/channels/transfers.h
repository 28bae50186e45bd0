#pragma once
// The two transfers between the receiver's memories and the buffer.

namespace chanbox {

struct ProgramState;

/// Menu keys "1" and "3": memories first..last into the buffer; the space bar stops it.
void RetrieveChannels(ProgramState& state, int first, int last);
/// Menu key "2": asks first, then programs or clears memories first..last from the buffer.
void WriteChannels(ProgramState& state, int first, int last);

}  // namespace chanbox
