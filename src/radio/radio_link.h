#pragma once
// State of the CI-V link that lives for the whole run.

#include <array>
#include <cstdint>
#include <string>

#include "platform/serial_port.h"

namespace chanbox {

/// Entry n is n in packed BCD (45 -> 0x45); the data byte of the select-memory command.
using BcdTable = std::array<uint8_t, 100>;

struct RadioLink {
  uint8_t radio_address = 0x08;
  uint8_t controller_address = 0xF1;
  Bytes frame_header;             // FE FE 08 F1, built at start-up
  std::string last_message_out;   // trace of the last frame sent: " FE FE 8 F1 ..."
  std::string last_message_back;  // trace of the last frame judged by ReadReply
  std::string baud_text;          // the speed as text, made each time the port is opened
  std::string device;             // the serial device, "/dev/ttyUSB0"
};

}  // namespace chanbox
