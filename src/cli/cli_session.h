#pragma once
// What the command-line tools work with: the platform, the two output streams, the settings
// of one run and the link to the receiver.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "cli/cli_arguments.h"
#include "cli/receiver_choice.h"
#include "radio/receiver.h"
#include "seam/clock.h"
#include "seam/command_runner.h"
#include "seam/file_system.h"
#include "seam/serial_port.h"
#include "seam/serial_port_list.h"
#include "settings/run_settings.h"
#include "settings/settings.h"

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
  /// The per-user settings file (port and speed kept by detect --save); none when the
  /// environment names no home for it.
  std::optional<std::string> user_settings_path = std::nullopt;
  /// Starts the simulated receiver for --simulate and returns the device it serves; it is
  /// stopped when the program ends. Null where there is none to start.
  std::function<std::string()> start_simulator = nullptr;
  /// Where every frame and port event goes (--trace); none when null.
  LinkTrace* trace = nullptr;
  /// The width of the terminal the progress is drawn on, read again at every update so that
  /// a resized window is followed; nullopt (or null) when not known.
  std::function<std::optional<int>()> progress_columns = nullptr;
  /// Where the speed of the receiver's port came from, when a file of the working directory
  /// gave it (SpeedOriginNote), for a failure at that speed; set when the port is opened.
  std::string speed_origin = "";
  /// The warnings said so far in this run, shared by the copies of the context a command
  /// makes: a file read twice (diff A A, radio on both sides) is warned about once.
  std::shared_ptr<std::set<std::string>> warnings_said = std::make_shared<std::set<std::string>>();
};

/// "chanbox: warning: TEXT" on standard error, unless this run has said it already; kept under
/// --quiet. `text` ends as the sentence it is (with or without a full stop).
void SayWarning(CliContext& context, const std::string& text);
/// "chanbox: TEXT" on standard error, a note beside what a command does (the speed a raw TCP
/// line runs at, a port error recovered); dropped under --quiet.
void SayNote(CliContext& context, const std::string& text);

/// The context's ports, or an empty list when it has none.
std::vector<SerialDevice> ListCliPorts(CliContext& context);

/// The settings for one run of a command, in their order (see run_settings.h): the port of
/// --port, the simulated receiver's with --simulate (started here), the kept one or the
/// default; the speed of --baud, chanbox.cfg's, the kept one or the model's default
/// (DefaultBaudRate). What the per-user file has to say once (not trusted) is said on
/// standard error. Throws Failure when a file needed cannot be read as settings, or the
/// simulator does not start.
RunSettings CliRunSettings(const CliRequest& request, CliContext& context);
/// The receiver model a run talks to: --model's, else the one kept (never for --simulate,
/// whose receiver is the command line's alone), else the IC-R7000.
const ReceiverDescription& RequestedModel(const CliRequest& request);
/// Its CI-V address: --address, else the one kept with that model, else the model's own.
uint8_t RequestedAddress(const CliRequest& request);
/// Whether what the per-user file keeps of the receiver counts for the request: a command (or
/// the menu) that takes --model, without --simulate.
bool UsesKeptReceiver(const CliRequest& request);
/// The request with what the per-user file keeps of the receiver (ReadKeptReceiver).
CliRequest WithKeptReceiver(CliRequest request, const KeptReceiver& kept);
/// A receiver on the context's port, its frames going to the context's trace.
void AttachCliTrace(Receiver& receiver, CliContext& context);

/// The receiver's port opened with the run's settings (CliRunSettings) and its address set
/// (RequestedAddress), the trace attached,
/// with what the open had to say beside success on standard error. False, with the reason and
/// the ports there are written to standard error, when the port does not open. Throws as
/// CliRunSettings.
bool OpenCliReceiver(Receiver& receiver, const CliRequest& request, CliContext& context);
/// What to add to an abandoned transfer's problems: the speed the receiver answers at, or the
/// ports there are.
std::string CliLinkAdvice(Receiver& receiver, CliContext& context, const std::string& reason,
                          bool receiver_silent);

}  // namespace chanbox
