#pragma once
// A program state whose serial port leads straight to the in-process receiver model.

#include "radio/radio_commands.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {

struct SimulatedReceiver {
  SimulatedReceiver() {
    state.link.SetDevice("/dev/ttyUSB0");
    state.link.Open(9600);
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
