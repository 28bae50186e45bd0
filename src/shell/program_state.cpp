#include "shell/program_state.h"

namespace chanbox {

void OpenRadioPort(ProgramState& state) { state.receiver.Open(state.settings.baud_rate); }

void CloseRadioPort(ProgramState& state) { state.receiver.Close(); }

}  // namespace chanbox
