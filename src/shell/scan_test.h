#pragma once
// The hidden "X" key of the main menu: the scan command sent, both frames that come back
// shown in hexadecimal, then a key.

#include "shell/program_state.h"

namespace chanbox {

/// Reads one frame and prints it in hexadecimal at the cursor, then ends the line.
void DumpFrameHex(ProgramState& state);
void ScanCommandTest(ProgramState& state);

}  // namespace chanbox
