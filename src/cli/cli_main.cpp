#include "cli/cli_main.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_terminal.h"
#include "cli/printable_stream.h"
#include "platform/exit_guard.h"
#include "platform/posix_serial_port.h"
#include "platform/uucp_lock.h"

namespace chanbox {

bool IsCommandLineTool(std::string_view first_argument) { return IsCliCommandName(first_argument); }

std::string CommandLineToolsHelp() { return CliHelpText(); }

int RunCommandLineTool(const std::vector<std::string>& arguments, CliPlatform platform) {
  // Messages name files, devices, processes and fields that others chose: what reaches the
  // terminal is made printable here, whichever message it is.
  PrintableStreamBuffer printable_out(std::cout.rdbuf());
  PrintableStreamBuffer printable_err(std::cerr.rdbuf());
  std::ostream out(&printable_out);
  std::ostream err(&printable_err);
  err.setf(std::ios::unitbuf);  // unbuffered, as standard error is

  CliParse parse = ParseCliArguments(arguments);
  if (!parse.request) {
    err << "chanbox: " << parse.error << "\n"
        << "chanbox --help shows every command with an example.\n";
    return kCliUsageError;
  }
  // Ctrl-C, SIGTERM and SIGHUP give the serial device its own settings back.
  ExitGuard guard;
  guard.AddStep(UucpLock::ReleaseForExit);  // after the port is given back
  guard.AddStep(PosixSerialPort::RestoreForExit);

  CliContext context{platform.files,
                     platform.port,
                     platform.commands,
                     platform.clock,
                     out,
                     err,
                     isatty(STDERR_FILENO) == 1,
                     ConfirmOnTerminal,
                     &platform.ports};
  context.progress = &std::cerr;
  int status = RunCliRequest(*parse.request, context);
  out.flush();
  std::cout.flush();
  return status;
}

}  // namespace chanbox
