#pragma once
// The commands that do a job, one row each, as ninja keeps its tools: the row holds all there
// is to say of a command, its name, operands, options, help and function, so that the parser,
// the help and the dispatch read the same. A new command is an enumerator (the request's tag)
// and a row.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_arguments.h"

namespace chanbox {

struct CliContext;

struct CliTool {
  std::string_view name;                  // "backup"
  CliCommand command;                     // the request's tag
  size_t file_count;                      // the operands it takes
  std::string_view files_usage;           // "FILE", "A B", "IN OUT"; empty when it takes none
  std::string_view summary;               // its line in the overview
  std::vector<std::string_view> options;  // the options it takes besides --help and --version
  std::string (*help)();                  // its help text
  int (*run)(const CliRequest& request, CliContext& context);
};

/// backup, restore, show, diff, convert, ports, detect, models: in the order the help lists
/// them.
const std::vector<CliTool>& CliTools();
/// The row of the command with this name; nullptr for any other word.
const CliTool* CliToolNamed(std::string_view name);
/// The row of the command; nullptr for kMenu, kHelp and kVersion, which are no tools.
const CliTool* CliToolFor(CliCommand command);

}  // namespace chanbox
