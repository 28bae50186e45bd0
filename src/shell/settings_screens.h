#pragma once
// The two settings screens of the main menu: key "8" the speed, key "9" the editor.

#include <cstdint>

namespace chanbox {

struct ProgramState;

/// Menu key "8": asks for one of the four speeds, then ChangeBaudRate.
void SetBaudRate(ProgramState& state);
/// Reopens the radio port at `speed` and saves it. When the port will not open at that speed
/// or the file cannot be written, the old speed is put back and the port reopened at it before
/// a Failure says what happened: memory, file and port never disagree.
void ChangeBaudRate(ProgramState& state, int16_t speed);
/// Menu key "9".
void SetEditor(ProgramState& state);

}  // namespace chanbox
