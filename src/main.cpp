// chanbox: backs up and restores the memory channels of ICOM receivers over their CI-V link.
//
// The steps: read the command line; answer --help and --version; build the real platform; a
// command-line tool runs on it and ends; otherwise guard every way out, open the trace, start
// the simulated receiver when asked to, take over the terminal and check its size, start up,
// run the menu until "Q", close the port, give everything back.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/printable_text.h"
#include "cli/cli_help.h"
#include "cli/cli_main.h"
#include "cli/cli_session.h"
#include "cli/receiver_choice.h"
#include "messages/link_trace_log.h"
#include "messages/port_advice.h"
#include "platform/files/real_file_system.h"
#include "platform/files/trace_file.h"
#include "platform/network/serial_or_network_port.h"
#include "platform/processes/exit_guard.h"
#include "platform/processes/shell_command_runner.h"
#include "platform/processes/simulator_process.h"
#include "platform/processes/standard_streams.h"
#include "platform/processes/system_clock.h"
#include "platform/serial/posix_serial_port.h"
#include "platform/serial/system_serial_port_list.h"
#include "platform/serial/uucp_lock.h"
#include "platform/terminal/ncurses_terminal.h"
#include "settings/user_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_models.h"
#include "shell/program_state.h"

namespace chanbox {
namespace {

constexpr int kExitStartFailure = 1;

// Ends a start that went wrong: everything given back first, so the message stays readable
// on the user's own screen. A message that names the program already gets no prefix.
int StartFailure(ExitGuard& guard, NcursesTerminal* terminal, const std::string& message) {
  if (terminal != nullptr) terminal->Close();
  guard.RestoreNow();
  const char* prefix = message.starts_with("chanbox ") ? "" : "chanbox: ";
  // The message may name a device, a file or a process that someone else chose.
  std::fprintf(stderr, "%s%s\n", prefix, PrintableText(message).c_str());
  return kExitStartFailure;
}

std::optional<std::string_view> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string_view(value);
}

// The per-user settings file, from the environment as the XDG rules read it.
std::optional<std::string> UserSettingsFile() {
  return UserSettingsPath(Environment("XDG_CONFIG_HOME"), Environment("HOME"));
}

// The outside world of both faces; the terminal comes later, for the menu alone.
struct RealPlatform {
  SerialOrNetworkPort port;  // a serial device, or a server such as ser2net
  RealFileSystem files;
  ShellCommandRunner commands;
  SystemClock clock;
  SystemSerialPortList ports;

  CliPlatform ForCommandLine(const std::vector<std::string>& arguments) {
    return {port, files, commands, clock, ports, UserSettingsFile(), arguments};
  }
};

// The trace of --trace for the menu, whose screen is the terminal: standard error there
// would write into it.
std::unique_ptr<TraceFile> OpenMenuTrace(const CliRequest& request) {
  if (!request.trace) return nullptr;
  if (*request.trace == kTraceToStandardError && isatty(STDERR_FILENO) == 1) {
    throw Failure(
        "--trace - would write into the menu's screen: give --trace a file, or send standard "
        "error elsewhere (2>trace.log)");
  }
  return std::make_unique<TraceFile>(*request.trace);
}

int RunMenu(const CliRequest& given, const std::vector<std::string>& arguments,
            RealPlatform& platform) {
  ExitGuard guard;
  // The receiver kept by detect --save or key 8 counts where the command line chooses none;
  // what the file cannot give is said by the settings' own notes once the menu is up.
  CliRequest request = given;
  try {
    if (UsesKeptReceiver(request)) {
      request = WithKeptReceiver(request, ReadKeptReceiver(platform.files, UserSettingsFile()));
    }
  } catch (const Failure& failure) {
    return StartFailure(guard, nullptr, failure.what());
  }
  const ReceiverDescription& model = RequestedModel(request);
  if (const std::string refusal = MenuRefusal(model); !refusal.empty()) {
    return StartFailure(guard, nullptr, refusal);
  }
  guard.AddStep(UucpLock::ReleaseForExit);  // after the port is given back
  guard.AddStep(PosixSerialPort::RestoreForExit);

  std::unique_ptr<TraceFile> trace_file;
  std::unique_ptr<LinkTraceLog> trace;
  std::optional<std::string> device = request.port;
  try {
    trace_file = OpenMenuTrace(request);
    if (trace_file) {
      trace = std::make_unique<LinkTraceLog>(
          [&](const std::string& line) { trace_file->WriteLine(line); }, LocalTimeText);
      trace->Event(TraceHeader(arguments, LocalTimeZoneText()));
    }
    if (request.simulate) {
      SimulatorProcess simulator =
          StartSimulatedReceiver(SimulatorArguments(request.model, request.address));
      guard.EndProcessOnExit(simulator.pid);
      device = simulator.device;
      if (trace) trace->Event("simulated receiver started on " + simulator.device);
    }
  } catch (const Failure& failure) {
    return StartFailure(guard, nullptr, failure.what());
  }

  std::unique_ptr<NcursesTerminal> terminal;
  try {
    terminal = std::make_unique<NcursesTerminal>();
  } catch (const Failure& failure) {
    return StartFailure(guard, nullptr, failure.what());
  }
  guard.AddStep(NcursesTerminal::RestoreForExit);
  if (!terminal->BigEnough()) {
    return StartFailure(guard, terminal.get(), terminal->TooSmallMessage());
  }

  SerialPortList& ports = platform.ports;
  ProgramState state(Platform{*terminal, *terminal, platform.port, platform.files,
                              platform.commands, platform.clock},
                     model);
  state.receiver.SetAddress(RequestedAddress(request));
  state.sources =
      SettingsSources{device, request.baud_rate, UserSettingsFile(), DefaultBaudRate(model)};
  // A simulated receiver's pseudo-terminal is no port for the next run.
  state.keep_for_user = !request.simulate;
  state.receiver.SetTrace(trace.get());
  state.advise_on_link_failure = [&](const std::string& reason, bool receiver_silent) {
    return LinkFailureAdvice(state.receiver, ports, reason, receiver_silent);
  };
  try {
    Initialize(state);
  } catch (const Failure& failure) {
    CloseRadioPort(state);
    return StartFailure(guard, terminal.get(), WithPortsFound(failure.what(), ports));
  }

  RunMainMenu(state);
  CloseRadioPort(state);
  terminal->Close();
  guard.RestoreNow();
  if (trace_file && !trace_file->StopReason().empty()) {
    std::fprintf(stderr, "chanbox: the trace %s is not complete: writing it failed: %s\n",
                 PrintableText(trace_file->Path()).c_str(), trace_file->StopReason().c_str());
  }
  return 0;
}

}  // namespace
}  // namespace chanbox

int main(int argc, char** argv) {
  using namespace chanbox;
  KeepStandardDescriptorsTaken();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const CliParse parse = ParseCliArguments(arguments);
  if (!parse.request) return RefuseCommandLine(parse);
  const CliRequest& request = *parse.request;
  if (request.command == CliCommand::kHelp) {
    std::ostream(&StandardOutput()) << HelpTextFor(request);
    return WithOutputWritten(0, request.command);
  }
  if (request.command == CliCommand::kVersion) {
    std::ostream(&StandardOutput()) << "chanbox " << CHANBOX_VERSION << "\n";
    return WithOutputWritten(0, request.command);
  }
  RealPlatform platform;
  if (request.command != CliCommand::kMenu) {
    return WithOutputWritten(RunCommandLineTool(request, platform.ForCommandLine(arguments)),
                             request.command);
  }
  try {
    return RunMenu(request, arguments, platform);
  } catch (const std::exception& failure) {
    // Run's guard has given the terminal back by the time this is printed.
    std::fprintf(stderr, "chanbox: %s\n", PrintableText(failure.what()).c_str());
    return kExitStartFailure;
  }
}
