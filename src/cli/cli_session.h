#pragma once
// What the command-line tools work with: the platform, the two output streams, the settings
// of one run and the link to the receiver.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "common/settings.h"
#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/file_system.h"
#include "platform/serial_port.h"
#include "platform/serial_port_list.h"
#include "radio/receiver.h"

namespace chanbox {

/// What the command-line tools work with: the platform and the two output streams.
struct CliContext {
  FileSystem& files;
  SerialPort& port;
  CommandRunner& commands;
  Clock& clock;
  std::ostream& out;  // results: the table, what was saved or programmed
  std::ostream& err;  // progress, warnings and errors
  bool err_is_terminal = false;
  /// Asks a yes/no question on the operator's terminal; nullopt when there is none to ask
  /// on, with the reason in the string.
  std::function<std::optional<bool>(const std::string& question, std::string& why)> confirm;
  /// The serial devices there are, for ports, detect and the messages about a port that does
  /// not open; none listed when null.
  SerialPortList* ports = nullptr;
  /// --quiet: errors only, no progress and no summary (set from the request for its run).
  bool quiet = false;
  /// Where the progress goes when not `err` itself: standard error as it is, since the bar's
  /// carriage return must reach the terminal, which `err` does not pass on (the progress is
  /// all chanbox's own text).
  std::ostream* progress = nullptr;
};

/// The context's ports, or an empty list when it has none.
std::vector<SerialDevice> ListCliPorts(CliContext& context);

/// The settings for one run: chanbox.cfg's when it exists (it is never created or changed
/// here), the defaults when it does not; a speed given on the command line replaces the
/// file's, which is then not read at all. Throws Failure when the file cannot be read as
/// settings.
Settings CliSettings(FileSystem& files, std::optional<int> baud_rate);

/// The receiver's port opened on `device` at the settings' speed, with what the open had to
/// say beside success on standard error. False, with the reason and the ports there are
/// written to standard error, when the port does not open.
bool OpenCliReceiver(Receiver& receiver, const Settings& settings, const std::string& device,
                     CliContext& context);
/// What to add to an abandoned transfer's problems: the speed the receiver answers at, or the
/// ports there are.
std::string CliLinkAdvice(Receiver& receiver, CliContext& context, const std::string& reason,
                          bool receiver_silent);

}  // namespace chanbox
