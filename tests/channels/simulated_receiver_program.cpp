#include "channels/simulated_receiver_program.h"

#include "radio/radio_commands.h"

namespace chanbox::testing {

SimulatedReceiverProgram::SimulatedReceiverProgram() {
  state.link.frame_header = {0xFE, 0xFE, 0x08, 0xF1};
  state.link.device = "/dev/ttySIM";
  state.link.baud_text = "9600";
  FillBcdTable(state.bcd_table);
  port.Open(state.link.device, state.settings.baud_rate);
  screen.SetColors(7, 1);
  screen.Clear();
}

Bytes SimulatedReceiverProgram::Frame(std::initializer_list<uint8_t> command_and_data) {
  Bytes frame = {0xFE, 0xFE, 0x08, 0xF1};
  for (uint8_t byte : command_and_data) frame.push_back(byte);  // insert() trips a GCC 12 warning
  frame.push_back(0xFD);
  return frame;
}

}  // namespace chanbox::testing
