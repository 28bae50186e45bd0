#include "cli/cli_main.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/printable_text.h"
#include "cli/cli_commands.h"
#include "cli/cli_help.h"
#include "cli/receiver_choice.h"
#include "cli/cli_terminal.h"
#include "cli/printable_stream.h"
#include "messages/link_trace_log.h"
#include "platform/files/trace_file.h"
#include "platform/processes/exit_guard.h"
#include "platform/processes/simulator_process.h"
#include "platform/processes/standard_streams.h"
#include "platform/serial/posix_serial_port.h"
#include "platform/serial/uucp_lock.h"
#include "platform/terminal/terminal_size.h"

namespace chanbox {

int RefuseCommandLine(const CliParse& parse) {
  // The message may hold a word typed, which another program may have chosen.
  std::cerr << "chanbox: " << PrintableText(parse.error) << "\n" << UsageAfterError(parse.command);
  return kCliUsageError;
}

std::string TraceHeader(const std::vector<std::string>& arguments, const std::string& zone) {
  std::string line = "chanbox " + std::string(CHANBOX_VERSION) + ", times in " + zone + ":";
  line += " chanbox";
  for (const std::string& argument : arguments) line += " " + argument;
  return line;
}

int RunCommandLineTool(const CliRequest& request, CliPlatform platform) {
  // Messages name files, devices, processes and fields that others chose: what reaches the
  // terminal is made printable here, whichever message it is.
  PrintableStreamBuffer printable_out(&StandardOutput());
  PrintableStreamBuffer printable_err(std::cerr.rdbuf());
  std::ostream out(&printable_out);
  std::ostream err(&printable_err);
  err.setf(std::ios::unitbuf);  // unbuffered, as standard error is

  // Ctrl-C, SIGTERM and SIGHUP give the serial device its own settings back and stop the
  // simulated receiver.
  ExitGuard guard;
  guard.AddStep(UucpLock::ReleaseForExit);  // after the port is given back
  guard.AddStep(PosixSerialPort::RestoreForExit);

  std::unique_ptr<TraceFile> trace_file;
  std::unique_ptr<LinkTraceLog> trace;
  if (request.trace) {
    try {
      trace_file = std::make_unique<TraceFile>(*request.trace);
    } catch (const Failure& failure) {
      err << "chanbox: " << failure.what() << "\n";
      return kCliFailure;
    }
    trace = std::make_unique<LinkTraceLog>(
        [&](const std::string& line) { trace_file->WriteLine(line); }, LocalTimeText);
    trace->Event(TraceHeader(platform.arguments, LocalTimeZoneText()));
  }

  SimulatorProcess simulator;
  const bool err_is_terminal = isatty(STDERR_FILENO) == 1;
  CliContext context{platform.files, platform.port, platform.commands, platform.clock, out, err,
                     // A trace on standard error would break the bar drawn in place.
                     err_is_terminal && !(trace_file && trace_file->ToStandardError()),
                     ConfirmOnTerminal, &platform.ports};
  context.progress = &std::cerr;
  context.user_settings_path = platform.user_settings_path;
  context.trace = trace.get();
  context.progress_columns = [] { return TerminalColumns(STDERR_FILENO); };
  context.start_simulator = [&]() -> std::string {
    if (simulator.pid <= 0) {
      // The receiver the command line chose, or the simulator's own IC-R7000.
      simulator = StartSimulatedReceiver(SimulatorArguments(request.model, request.address));
      guard.EndProcessOnExit(simulator.pid);
      if (trace) trace->Event("simulated receiver started on " + simulator.device);
    }
    return simulator.device;
  };
  int status = RunCliRequest(request, context);
  StopSimulatedReceiver(simulator);
  out.flush();
  if (trace_file && !trace_file->StopReason().empty()) {
    err << "chanbox: the trace " << trace_file->Path()
        << " is not complete: writing it failed: " << trace_file->StopReason() << "\n";
  }
  return status;
}

int WithOutputWritten(int status, CliCommand command) {
  const std::optional<std::string> error = CloseStandardOutput();
  if (!error) return status;
  std::cerr << "chanbox: " << *error << "\n";
  // diff's 1 says the two sides differ: trouble is 2, as it is for diff(1).
  if (command == CliCommand::kDiff) return kCliUsageError;
  return status == kCliSuccess ? kCliFailure : status;
}

}  // namespace chanbox
