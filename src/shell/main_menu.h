#pragma once
// Start-up, the main menu and its key dispatch.

#include "shell/program_state.h"

namespace chanbox {

/// Colours, banner and "Initializing...", settings (in their order, from state.sources), the
/// port, the buffer. A port that does not open is no start-up failure: its reason is among
/// the start notes, said once below the menu. Throws Failure when a settings file cannot be
/// read (the caller reports it and exits non-zero).
void Initialize(ProgramState& state);
void ShowMainMenu(ProgramState& state);
/// Runs until "Q". No failure of an operation ends it: each is shown and the menu comes back.
void RunMainMenu(ProgramState& state);

}  // namespace chanbox
