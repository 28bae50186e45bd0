#include "cli/cli_tools.h"

#include "cli/cli_commands.h"
#include "cli/cli_help.h"

namespace chanbox {

const std::vector<CliTool>& CliTools() {
  static const std::vector<CliTool> tools = {
      {"backup",
       CliCommand::kBackup,
       1,
       "FILE",
       "read the receiver's memories into FILE",
       {"--scan-only", "--partial", "--memories", "--port", "--baud", "--model", "--address",
        "--simulate", "--quiet", "--trace"},
       BackupHelp,
       RunBackup},
      {"restore",
       CliCommand::kRestore,
       1,
       "FILE",
       "program the receiver's memories from FILE",
       {"--yes", "--force", "--verify", "--backup", "--only-listed", "--changed", "--memories",
        "--cut-names", "--renumber", "--offset", "--port", "--baud", "--model", "--address",
        "--simulate", "--quiet", "--trace"},
       RestoreHelp,
       RunRestore},
      {"show",
       CliCommand::kShow,
       1,
       "FILE",
       "print the channels of a frequency file or CSV file",
       {"--renumber", "--offset", "--model"},
       ShowHelp,
       RunShow},
      {"diff",
       CliCommand::kDiff,
       2,
       "A B",
       "compare two files, or a file and the receiver (radio)",
       {"--renumber", "--offset", "--memories", "--port", "--baud", "--model", "--address",
        "--simulate", "--quiet", "--trace"},
       DiffHelp,
       RunDiff},
      {"convert",
       CliCommand::kConvert,
       2,
       "IN OUT",
       "convert between a frequency file and CHIRP's CSV",
       {"--renumber", "--offset", "--model"},
       ConvertHelp,
       RunConvert},
      {"ports",
       CliCommand::kPorts,
       0,
       "",
       "list the serial devices a receiver may be on",
       {},
       PortsHelp,
       RunPorts},
      {"detect",
       CliCommand::kDetect,
       0,
       "",
       "find which receivers answer, and at what speed; keep one",
       {"--save", "--port", "--model", "--address", "--simulate", "--trace"},
       DetectHelp,
       RunDetect},
      {"models",
       CliCommand::kModels,
       0,
       "",
       "list the receivers chanbox serves",
       {},
       ModelsHelp,
       RunModels},
  };
  return tools;
}

const CliTool* CliToolNamed(std::string_view name) {
  for (const CliTool& tool : CliTools()) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

const CliTool* CliToolFor(CliCommand command) {
  for (const CliTool& tool : CliTools()) {
    if (tool.command == command) return &tool;
  }
  return nullptr;
}

}  // namespace chanbox
