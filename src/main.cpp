// chanbox: backs up and restores the memory channels of an ICOM IC-R7000 over its CI-V link.
//
// The steps: build the real platform; a command-line tool runs on it and ends; otherwise read
// the menu's command line; guard every way out; start the simulated receiver when asked to;
// take over the terminal and check its size; start up; run the menu until "Q"; close the port;
// give everything back.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/printable_text.h"
#include "cli/cli_main.h"
#include "common/port_advice.h"
#include "platform/exit_guard.h"
#include "platform/ncurses_terminal.h"
#include "platform/posix_serial_port.h"
#include "platform/real_file_system.h"
#include "platform/serial_or_network_port.h"
#include "platform/serial_port_list.h"
#include "platform/shell_command_runner.h"
#include "platform/simulator_process.h"
#include "platform/system_clock.h"
#include "platform/uucp_lock.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "shell/program_state.h"

namespace chanbox {
namespace {

constexpr int kExitStartFailure = 1;
constexpr int kExitUsage = 2;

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

// Answers --help, --version and a wrong command line; nullopt when the program is to run.
std::optional<int> AnswerCommandLine(const Options& options) {
  switch (options.action) {
    case Options::Action::kHelp:
      std::fputs((UsageText() + CommandLineToolsHelp()).c_str(), stdout);
      return 0;
    case Options::Action::kVersion:
      std::printf("chanbox %s\n", CHANBOX_VERSION);
      return 0;
    case Options::Action::kUsageError:
      std::fprintf(stderr, "chanbox: %s\n%s", PrintableText(options.error).c_str(),
                   UsageText().c_str());
      return kExitUsage;
    case Options::Action::kRun:
      break;
  }
  return std::nullopt;
}

// The outside world of both faces; the terminal comes later, for the menu alone.
struct RealPlatform {
  SerialOrNetworkPort port;  // a serial device, or a server such as ser2net
  RealFileSystem files;
  ShellCommandRunner commands;
  SystemClock clock;
  SystemSerialPortList ports;

  CliPlatform ForCommandLine() { return {port, files, commands, clock, ports}; }
};

int RunMenu(const Options& options, RealPlatform& platform) {
  ExitGuard guard;
  guard.AddStep(UucpLock::ReleaseForExit);  // after the port is given back
  guard.AddStep(PosixSerialPort::RestoreForExit);

  std::string device = options.port;
  if (options.simulate) {
    try {
      SimulatorProcess simulator = StartSimulatedReceiver();
      guard.EndProcessOnExit(simulator.pid);
      device = simulator.device;
    } catch (const Failure& failure) {
      return StartFailure(guard, nullptr, failure.what());
    }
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
                              platform.commands, platform.clock});
  state.receiver.SetDevice(device);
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
  return 0;
}

}  // namespace
}  // namespace chanbox

int main(int argc, char** argv) {
  using namespace chanbox;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  RealPlatform platform;
  if (!arguments.empty() && IsCommandLineTool(arguments.front())) {
    return RunCommandLineTool(arguments, platform.ForCommandLine());
  }
  const Options options = ParseOptions(arguments);
  if (std::optional<int> answered = AnswerCommandLine(options)) return *answered;
  try {
    return RunMenu(options, platform);
  } catch (const std::exception& failure) {
    // Run's guard has given the terminal back by the time this is printed.
    std::fprintf(stderr, "chanbox: %s\n", PrintableText(failure.what()).c_str());
    return kExitStartFailure;
  }
}
