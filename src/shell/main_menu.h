#pragma once
// Start-up, the main menu and its key dispatch.

#include "shell/program_state.h"

namespace chanbox {

/// Colours, banner and "Initializing...", settings, addresses, port, buffer.
/// Throws Failure on a start-up failure (the caller reports it and exits non-zero).
void Initialize(ProgramState& state);
void ShowMainMenu(ProgramState& state);
/// Runs until "Q". No failure of an operation ends it: each is shown and the menu comes back.
void RunMainMenu(ProgramState& state);

}  // namespace chanbox
