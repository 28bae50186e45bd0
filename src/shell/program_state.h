#pragma once
// Everything the program keeps for its whole run, passed by reference to every operation.

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

/// Counts of what the last transfer did, kept for callers that look at them. The transfers
/// return a TransferOutcome, which says per channel whether it is exact; the menu and the
/// command-line tools go by that.
struct TransferReport {
  int channels_done = 0;  // channels read or written exactly
  int ng_answers = 0;     // NG answers from the receiver
  int recoveries = 0;     // port errors recovered
  bool stopped_by_operator = false;
  std::optional<std::string> aborted;  // why the transfer ended early, if it did
  std::vector<int> cleared_channels;   // write: memories cleared (out of 25..1000 MHz or empty)
};

struct ProgramState {
  explicit ProgramState(Platform platform) : io(platform) {}

  Platform io;
  ChannelBuffer buffer;
  Settings settings;
  std::string current_file_name;
  RadioLink link;
  BcdTable bcd_table{};

  TransferReport last_transfer;
  /// Called after each channel of a transfer, with the channel and its frequency.
  std::function<void(int channel, float frequency)> on_transfer_progress;
  /// Set by the faces: asked when a transfer is abandoned or the port will not open, with the
  /// reason and whether the receiver stopped answering; a text it returns is added to the
  /// message (the speed the receiver answers at, the serial ports there are).
  std::function<std::string(const std::string& reason, bool receiver_silent)>
      advise_on_link_failure;
};

}  // namespace chanbox
