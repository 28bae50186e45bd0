#pragma once
// Everything the program keeps for its whole run, passed by reference to every operation.

#include <string>

#include "channels/channel_buffer.h"
#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/text_screen.h"
#include "radio/radio_link.h"
#include "shell/settings.h"

namespace chanbox {

/// The outside world: real implementations in the program, fakes in tests.
struct Platform {
  TextScreen& screen;
  Keyboard& keyboard;
  SerialPort& port;
  FileSystem& files;
  CommandRunner& commands;
  Clock& clock;
};

struct ProgramState {
  explicit ProgramState(Platform platform) : io(platform) {}

  Platform io;
  ChannelBuffer buffer;
  Settings settings;
  std::string current_file_name;
  RadioLink link;
  BcdTable bcd_table{};
};

}  // namespace chanbox
