#pragma once
// The two settings screens of the main menu: key "8" the speed, key "9" the editor.

#include <cstdint>
#include <string>

namespace chanbox {

struct ProgramState;

/// Menu key "8": asks for one of the four speeds, then ChangeBaudRate.
void SetBaudRate(ProgramState& state);
/// Reopens the radio port at `speed` and saves it in chanbox.cfg (unless the start could not
/// make one here) and, with the port, in the per-user settings file for every later run (not
/// for a simulated receiver). When the port will not open at that speed or chanbox.cfg cannot
/// be written, the old speed is put back and the port reopened at it before a Failure says
/// what happened: memory, file and port never disagree. A per-user file that cannot be written
/// leaves the change made here; the text returned says so (empty when all was kept).
std::string ChangeBaudRate(ProgramState& state, int speed);
/// Menu key "9".
void SetEditor(ProgramState& state);

}  // namespace chanbox
