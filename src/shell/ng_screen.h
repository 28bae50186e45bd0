#pragma once
// The receiver's NG answer as the menu shows it: both traces under "*** ERROR ***", then a key.

#include "radio/civ_link.h"
#include "shell/program_state.h"

namespace chanbox {

/// Prints the error and both traces from the cursor on, then waits for a key.
void ShowNgScreen(ProgramState& state, const FrameTraces& traces);
/// Reads the link's reply and shows the NG screen when it is NG. Throws PortError.
Verdict ReadReplyShowingNg(ProgramState& state);

}  // namespace chanbox
