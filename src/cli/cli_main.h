#pragma once
// The second way into the program: backup, restore, show and convert from the command line.

#include <string>
#include <string_view>

namespace chanbox {

/// True when the first argument names one of the command-line tools.
bool IsCommandLineTool(std::string_view first_argument);
/// Runs the tool named by argv[1] on the real platform and returns the exit status: 0 on full
/// success, 1 when something failed, 2 for a wrong command line.
int RunCommandLineTool(int argc, char** argv);
/// The tools' part of --help: each command with an example, ending with a line end.
std::string CommandLineToolsHelp();

}  // namespace chanbox
