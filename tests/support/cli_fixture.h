#pragma once
// The command-line tools as the program runs them, on the fakes of the platform and an
// in-process receiver model: Chanbox() reads the arguments and runs the request; what the tools
// said is in `out` and `err` (of the last run), the questions they asked in `questions`.

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "radio/receiver_description.h"
#include "receiver_model.h"
#include "seam/serial_port_list.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {

bool Contains(const std::string& text, const std::string& part);

class CliFixture {
 public:
  /// Runs the arguments after "chanbox", on the simulated line; out and err start empty.
  int Chanbox(const std::vector<std::string>& arguments) { return ChanboxOn(port, arguments); }
  /// The same on another line (one that fails in a way the test makes).
  int ChanboxOn(SerialPort& line, const std::vector<std::string>& arguments);
  /// The same for `model` on `line`: the file commands (backup, restore, show, diff,
  /// convert) are run for that model, as the command line's --model will choose it.
  int ChanboxAs(const ReceiverDescription& model, SerialPort& line,
                const std::vector<std::string>& arguments);
  /// The memories the receiver was asked to select, in order.
  std::vector<int> SelectedMemories() const;

  sim::ReceiverModel receiver;
  sim::SimulatedSerialPort port{receiver};
  FakeFileSystem files;
  FakeCommandRunner commands;
  FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> questions;
  /// The answer to a question on the terminal; nullopt: there is no terminal to ask on.
  std::optional<bool> answer = true;
  /// The serial devices there are, for ports and detect; none listed when null.
  SerialPortList* ports = nullptr;
  /// What the program gives the context besides the fakes: the per-user settings file, the
  /// simulated receiver of --simulate, the trace, standard error as a terminal of a width.
  std::optional<std::string> user_settings_path;
  std::function<std::string()> start_simulator;
  LinkTrace* trace = nullptr;
  bool err_is_terminal = false;
  std::function<std::optional<int>()> progress_columns;
};

/// A channel as a file gives it: the comment padded to its 160 characters.
Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment = "");

}  // namespace chanbox::testing
