#pragma once
// Menu key "6": the buffer on the screen.

namespace chanbox {

struct ProgramState;

/// The 99 channels in five blocks of 20 down the screen, each "##. ###.####~#" when in use,
/// else "##.", then one key.
void DisplayBuffer(ProgramState& state);

}  // namespace chanbox
