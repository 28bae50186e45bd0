#pragma once
// A program state whose serial port leads straight to the in-process receiver model.

#include "radio/radio_commands.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {

struct SimulatedReceiver {
  SimulatedReceiver() {
    state.link.frame_header = {0xFE, 0xFE, 0x08, 0xF1};
    state.link.device = "/dev/ttyUSB0";
    state.link.baud_text = "9600";
    FillBcdTable(state.bcd_table);
    port.Open(state.link.device, 9600);
    fakes.screen.SetColors(7, 1);
    fakes.screen.Clear();
  }

  FakePlatform fakes;
  sim::ReceiverModel receiver;
  sim::SimulatedSerialPort port{receiver};
  ProgramState state{
      Platform{fakes.screen, fakes.keyboard, port, fakes.files, fakes.commands, fakes.clock}};
};

}  // namespace chanbox::testing
