#include "cli/cli_main.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_terminal.h"
#include "platform/exit_guard.h"
#include "platform/posix_serial_port.h"
#include "platform/uucp_lock.h"

namespace chanbox {

bool IsCommandLineTool(std::string_view first_argument) { return IsCliCommandName(first_argument); }

std::string CommandLineToolsHelp() { return CliHelpText(); }

int RunCommandLineTool(const std::vector<std::string>& arguments, CliPlatform platform) {
  CliParse parse = ParseCliArguments(arguments);
  if (!parse.request) {
    std::cerr << "chanbox: " << parse.error << "\n"
              << "chanbox --help shows every command with an example.\n";
    return kCliUsageError;
  }
  // Ctrl-C, SIGTERM and SIGHUP give the serial device its own settings back.
  ExitGuard guard;
  guard.AddStep(UucpLock::ReleaseForExit);  // after the port is given back
  guard.AddStep(PosixSerialPort::RestoreForExit);

  CliContext context{platform.files, platform.port, platform.commands,          platform.clock,
                     std::cout,      std::cerr,     isatty(STDERR_FILENO) == 1, ConfirmOnTerminal,
                     &platform.ports};
  int status = RunCliRequest(*parse.request, context);
  std::cout.flush();
  return status;
}

}  // namespace chanbox
