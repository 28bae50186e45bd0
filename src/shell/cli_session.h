#pragma once
// The program state the command-line tools run the transfers in: the same operations as the
// menu, over a screen nobody sees and a keyboard nobody types on.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/screen_grid.h"
#include "platform/serial_port.h"
#include "platform/serial_port_list.h"
#include "shell/program_state.h"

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
};

/// The context's ports, or an empty list when it has none.
std::vector<SerialDevice> ListCliPorts(CliContext& context);

/// A keyboard without keys: nothing is ever waiting, so a transfer is never stopped by the
/// space bar, and a wait for a key (a question, an NG answer, a failure page) is answered at
/// once with the same key.
class HeadlessKeyboard : public Keyboard {
 public:
  explicit HeadlessKeyboard(Key answer) : answer_(answer) {}
  std::optional<Key> Poll() override { return std::nullopt; }
  Key WaitKey() override { return answer_; }

 private:
  Key answer_;
};

/// A program state over the context's platform, with a screen of its own that is never shown.
class HeadlessSession {
 public:
  /// `answer` is the key every wait for a key gets.
  HeadlessSession(CliContext& context, Key answer);
  ProgramState& state() { return state_; }

 private:
  ScreenGrid screen_;
  HeadlessKeyboard keyboard_;
  ProgramState state_;
};

/// The settings for one run: chanbox.cfg's when it exists (it is never created or changed
/// here), the defaults when it does not; a speed given on the command line replaces the
/// file's, which is then not read at all. Throws Failure when the file cannot be read as
/// settings.
Settings CliSettings(FileSystem& files, std::optional<int> baud_rate);

/// Frame header, BcdTable and the radio port opened on `device` at the settings' speed; an
/// abandoned transfer then says which speed the receiver answers at, or which ports there
/// are. False, with the reason and the ports there are written to standard error, when the
/// port does not open.
bool OpenCliRadioLink(ProgramState& state, const std::string& device, CliContext& context);

}  // namespace chanbox
