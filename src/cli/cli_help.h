#pragma once
// What chanbox --help, chanbox help [COMMAND] and a wrong command line print: every text
// within 80 columns, so that it reads in the smallest terminal and in a mail.

#include <optional>
#include <string>

#include "cli/cli_arguments.h"

namespace chanbox {

/// The widest line of any help text.
inline constexpr size_t kHelpColumns = 79;

/// The overview: how to start the menu or a command, the commands one a line, the global
/// options, where the settings come from, the exit status. Ends with a line end.
std::string ProgramHelpText();
/// One command's help: its usage, what it does, its options (the global ones it takes too) and
/// an example. Ends with a line end.
std::string CommandHelpText(CliCommand command);
/// The help a request asks for: the topic's, or the overview.
std::string HelpTextFor(const CliRequest& request);
/// The usage lines printed after a wrong command line: the command's usage and where its help
/// is, or the program's. Ends with a line end.
std::string UsageAfterError(std::optional<CliCommand> command);

// Each command's help, for its row of the table of commands (cli_tools.h).
std::string BackupHelp();
std::string RestoreHelp();
std::string ShowHelp();
std::string DiffHelp();
std::string ConvertHelp();
std::string PortsHelp();
std::string DetectHelp();
std::string ModelsHelp();

}  // namespace chanbox
