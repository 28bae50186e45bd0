#pragma once
// The second way into the program: backup, restore, show and convert from the command line.

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/file_system.h"
#include "platform/serial_port.h"
#include "platform/serial_port_list.h"

namespace chanbox {

/// The outside world the tools run on: the program's real one, built once in main.
struct CliPlatform {
  SerialPort& port;
  FileSystem& files;
  CommandRunner& commands;
  Clock& clock;
  SerialPortList& ports;
};

/// True when the first argument names one of the command-line tools.
bool IsCommandLineTool(std::string_view first_argument);
/// Runs the tool named by the first argument and returns the exit status: 0 on full success,
/// 1 when something failed, 2 for a wrong command line.
int RunCommandLineTool(const std::vector<std::string>& arguments, CliPlatform platform);
/// The tools' part of --help: each command with an example, ending with a line end.
std::string CommandLineToolsHelp();

}  // namespace chanbox
