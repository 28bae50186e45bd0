#include "radio/radio_port.h"

namespace chanbox {

std::string PortSettingsText(const ProgramState&) { return {}; }
void OpenRadioPort(ProgramState& state) {
  state.link.baud_text = std::to_string(state.settings.baud_rate);
  state.io.port.Open(state.link.device, state.settings.baud_rate);
}
void CloseRadioPort(ProgramState& state) { state.io.port.Close(); }
void DiscardRadioInput(ProgramState&) {}
uint8_t ReadRadioByte(ProgramState& state) { return state.io.port.ReadByte(kReadTimeout); }

}  // namespace chanbox
