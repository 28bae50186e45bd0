#pragma once
// The hidden "X" key of the main menu: the scan command sent, both frames that come back
// shown in hexadecimal, then a key.

#include "base/bytes.h"
#include "shell/program_state.h"

namespace chanbox {

/// Prints a frame in hexadecimal at the cursor, each byte followed by a space, then ends the
/// line.
void DumpFrameHex(ProgramState& state, const Bytes& frame);
void ScanCommandTest(ProgramState& state);

}  // namespace chanbox
