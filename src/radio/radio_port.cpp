/*
 * Passes the radio port operations on to state.io.port, with the speed taken from the settings and
 * the device from the link state, so a changed baud rate reaches the line only at the next open.
 */
#include "radio/radio_port.h"

namespace chanbox {

std::string PortSettingsText(const ProgramState& state) {
  return "COM1:" + std::to_string(state.settings.baud_rate) +
         ",N,8,1,CD0,CS0,DS0,OP0,RS,TB2048,RB2048";
}

void OpenRadioPort(ProgramState& state) {
  state.link.baud_text = std::to_string(state.settings.baud_rate);
  state.io.port.Open(state.link.device, state.settings.baud_rate);
}

void CloseRadioPort(ProgramState& state) { state.io.port.Close(); }

void DiscardRadioInput(ProgramState& state) {
  if (state.io.port.WaitingCount() <= 0) return;
  // Counted again: what arrived meanwhile goes too, what comes later stays.
  const int waiting = state.io.port.WaitingCount();
  // A PortError from one of these reads ends the loop with the rest still waiting.
  for (int n = 0; n < waiting; ++n) ReadRadioByte(state);
}

uint8_t ReadRadioByte(ProgramState& state) { return state.io.port.ReadByte(kReadTimeout); }

}  // namespace chanbox
