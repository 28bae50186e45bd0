#pragma once
// What the start and the port's open had to tell beside success (a port that did not open, a
// settings file not used, a lock that could not be taken), said on the main menu.

#include "shell/program_state.h"

namespace chanbox {

/// The rows of the main menu that the notes may use, below its last entry.
inline constexpr int kPortNotesFirstRow = 23;
inline constexpr int kPortNotesLastRow = 25;

/// Prints the start's notes and the port's open notes not said before on the main menu's free
/// rows (23 to 25), where they stand until the next key redraws the menu; each note is said
/// once a run, and one that finds no room after the others is said after the next key.
void SayNewPortNotes(ProgramState& state);

}  // namespace chanbox
