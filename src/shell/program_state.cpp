#include "shell/program_state.h"

namespace chanbox {

void OpenRadioPort(ProgramState& state) { state.link.Open(state.settings.baud_rate); }

void CloseRadioPort(ProgramState& state) { state.link.Close(); }

}  // namespace chanbox
