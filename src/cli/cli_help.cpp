#include "cli/cli_help.h"

#include <algorithm>

#include "base/hex_text.h"
#include "cli/cli_tools.h"
#include "messages/word_wrap.h"
#include "settings/default_port.h"

namespace chanbox {
namespace {

// Every line of the help fits an 80-column terminal.
constexpr size_t kHelpWidth = 79;

// The options of the receiver's line, as each command that talks to it lists them.
std::string PortOption() {
  return "  -p, --port DEVICE   the receiver's serial device, or a server:\n"
         "                      rfc2217://HOST:PORT, tcp://HOST:PORT (ser2net); default:\n"
         "                      the port detect --save kept, else " +
         std::string(kDefaultPort) + "\n";
}

// detect looks further than the other commands when no port is given.
constexpr const char* kDetectPortOption =
    "  -p, --port DEVICE   the device or server to try (as for backup); default: the\n"
    "                      port detect --save kept, then each serial port there is\n";

constexpr const char* kBaudOption =
    "  -b, --baud N        the speed in bit/s for this run; default: chanbox.cfg's\n"
    "                      here, else the one kept, else 9600 (or the model's first)\n";
// One line however many models there are: chanbox models describes each.
constexpr const char* kModelOption =
    "      --model NAME    the receiver's model (chanbox models), else IC-R7000\n";
constexpr const char* kAddressOption =
    "      --address HEX   its CI-V address (34, 0x34 or 34h) if not its model's own\n";
constexpr const char* kSimulateOption =
    "      --simulate      use a simulated receiver instead of a real one\n";
constexpr const char* kTraceOption =
    "      --trace FILE    append every frame and port event to FILE (- for standard\n"
    "                      error), one timed line each, for a bug report\n";
constexpr const char* kQuietOption =
    "  -q, --quiet         errors and warnings only: no progress, notes or summary\n";
constexpr const char* kHelpOption = "  -h, --help          print this help\n";
constexpr const char* kMemoriesOption =
    "      --memories LIST only these memories: 100-199, 5 or 1-10,20,30-39\n";
constexpr const char* kMenuUsage =
    "usage: chanbox [--port DEVICE | --simulate] [--baud N] [--trace FILE]\n";

// "08h IC-R7000, 34h IC-R7100, ...": each model's own address, from the table of models.
std::string FactoryAddressesText() {
  std::string text;
  for (const ReceiverDescription& model : ReceiverModels()) {
    if (!text.empty()) text += ", ";
    text += HexByteWithSuffix(model.address) + " " + std::string(model.name);
  }
  return text;
}
constexpr const char* kCsvNumbering =
    "      --offset N      add N to every CSV Location (from 0 on: --offset 1)\n"
    "      --renumber      place the CSV rows in memories 1, 2, 3, ... in file order\n";

std::string ReceiverOptions(bool baud, bool quiet, std::string port_option = PortOption()) {
  std::string options = std::move(port_option);
  if (baud) options += kBaudOption;
  options += kModelOption;
  options += kAddressOption;
  options += kSimulateOption;
  options += kTraceOption;
  if (quiet) options += kQuietOption;
  return options + kHelpOption;
}

}  // namespace

std::string BackupHelp() {
  return "usage: chanbox backup FILE [--scan-only] [--partial] [--memories LIST]\n"
         "                      [OPTIONS]\n"
         "Reads the receiver's memories (1-99 on an IC-R7000) into FILE: a frequency\n"
         "file, or CHIRP's CSV layout when the name ends in .csv; - is standard output.\n"
         "FILE is written only when every memory was read, unless --partial is given.\n"
         "options:\n"
         "      --scan-only     memories 80-99 only (the file marks 1-79 as not read)\n"
         "      --partial       save what was read; the file marks the rest as not read\n" +
         std::string(kMemoriesOption) + ReceiverOptions(true, true) +
         "example: chanbox backup memories.frq --port /dev/ttyUSB0 --baud 1200\n";
}

std::string RestoreHelp() {
  return "usage: chanbox restore FILE [--yes] [--force] [--verify] [--backup SAVED]\n"
         "                       [--only-listed] [--changed] [--memories LIST] [OPTIONS]\n"
         "Programs FILE's memories (- reads standard input) as key 2 does, after a\n"
         "question. An IC-R7000 stores 25-1000 MHz, clears empty and below 25 MHz, leaves\n"
         "above 1000 MHz and unread ones as they are; a bad line needs --force (not CSV).\n"
         "options:\n"
         "  -y, --yes           no question first\n"
         "      --force         restore a file with lines that are no channel\n"
         "      --backup SAVED  save the receiver's memories to SAVED first (recommended)\n"
         "      --verify        read the memories back and name each that differs\n"
         "      --only-listed   program only the channels in use in FILE\n"
         "      --changed       read the memories first, write only those that differ\n"
         "      --cut-names     write names the receiver cannot hold as it shows them\n" +
         std::string(kMemoriesOption) + kCsvNumbering + ReceiverOptions(true, true) +
         "example: chanbox restore memories.frq --port /dev/ttyUSB0 --backup old.frq\n";
}

std::string ShowHelp() {
  return std::string(
             "usage: chanbox show FILE [--offset N | --renumber] [--model NAME]\n"
             "Prints the channels of a frequency file or CSV file as a table, comments\n"
             "included; - reads standard input. A CSV's rows outside memories 1-99 are\n"
             "marked, with the --offset or --renumber that would place them.\n"
             "options:\n") +
         kCsvNumbering + kModelOption + kHelpOption + "example: chanbox show memories.frq\n";
}

std::string DiffHelp() {
  return "usage: chanbox diff A B [OPTIONS]\n"
         "Compares two sets of memories, each a frequency file, a CSV file, - or radio\n"
         "(the receiver's memories, read now; ./radio for a file of that name): one\n"
         "line per memory that differs in frequency (to 100 Hz), mode or being empty,\n"
         "then a count. Comments are not compared. Exit status 0 when they are the\n"
         "same, 1 when they differ, 2 when a side cannot be read.\n"
         "options:\n" +
         std::string(kMemoriesOption) + kCsvNumbering + ReceiverOptions(true, true) +
         "example: chanbox diff memories.frq radio --port /dev/ttyUSB0\n";
}

std::string ConvertHelp() {
  return std::string(
             "usage: chanbox convert IN OUT [--offset N | --renumber] [--model NAME]\n"
             "Converts between a frequency file (.frq) and CHIRP's CSV layout (.csv), the\n"
             "direction chosen by the file names' endings. A CSV row goes to the memory\n"
             "of its Location. The model gives the memories and the decimals kept.\n"
             "options:\n") +
         kCsvNumbering + kModelOption + kHelpOption + "example: chanbox convert memories.frq memories.csv\n";
}

std::string PortsHelp() {
  return std::string(
             "usage: chanbox ports\n"
             "Lists the serial devices a receiver may be on, whether you may open each and\n"
             "whether another program holds it.\n"
             "options:\n") +
         kHelpOption + "example: chanbox ports\n";
}

std::string DetectHelp() {
  return "usage: chanbox detect [--save] [--model NAME] [--address HEX] [OPTIONS]\n"
         "Says which receivers answer on DEVICE, else on the port kept and then on each\n"
         "serial port there is, and at what speed. These receivers do not tell their\n" +
         // The table of models grows: the sentence that names them all is broken between words.
         WrappedAtWords("model: each model is tried at its own CI-V address (" +
                        FactoryAddressesText() +
                        "), and at the one kept or given --address, at each model's speeds, "
                        "factory speeds first; the one named is the model whose address "
                        "answers. With --model, only that model is tried.",
                        kHelpWidth) +
         "options:\n"
         "      --save          keep the receiver found (its port, speed, and its model\n"
         "                      and address where not an IC-R7000 at 08h) for every\n"
         "                      later run (~/.config/chanbox/settings; chanbox.cfg's\n"
         "                      speed too, where this directory has one); where several\n"
         "                      answer, give --model with it\n" +
         ReceiverOptions(false, false, kDetectPortOption) +
         "example: chanbox detect --port /dev/ttyUSB0 --save\n";
}

std::string ModelsHelp() {
  return std::string(
             "usage: chanbox models\n"
             "Lists each receiver chanbox serves, with its CI-V address, memories, the\n"
             "frequencies CI-V sets and those it holds, its modes, its speeds and the files\n"
             "that keep its memories. --model takes each name in any letter case, with or\n"
             "without its IC-.\n"
             "options:\n") +
         kHelpOption + "example: chanbox models\n";
}

namespace {

// The overview's list of commands, one a line: the name and its operands in a column of 20,
// then the summary; help last.
std::string CommandLines() {
  static constexpr size_t kSummaryColumn = 20;
  auto line = [](std::string usage, std::string_view summary) {
    usage.resize(std::max(usage.size() + 1, kSummaryColumn), ' ');
    return "  " + usage + std::string(summary) + "\n";
  };
  std::string lines;
  for (const CliTool& tool : CliTools()) {
    std::string usage(tool.name);
    if (tool.file_count > 0) usage += " " + std::string(tool.files_usage);
    lines += line(usage, tool.summary);
  }
  return lines + line("help [COMMAND]", "print this help, or a command's");
}

}  // namespace

std::string ProgramHelpText() {
  return std::string(kMenuUsage) +
         "               [--model NAME] [--address HEX]\n"
         "       chanbox COMMAND [ARGUMENTS] [OPTIONS]\n"
         "       chanbox help COMMAND\n"
         "Backs up and restores the memory channels of ICOM receivers: the IC-R7000\n"
         "(the default), IC-R7100, IC-R9000 and IC-R71. Without a command it is a\n"
         "full-screen menu (a terminal of 80x25 or more), for the models with memories\n"
         "1-99; the others are served by the commands.\n"
         "commands:\n" +
         CommandLines() +
         "options, before or after the command (each command takes those it uses):\n" +
         PortOption() + kBaudOption + kModelOption + kAddressOption + kSimulateOption +
         kTraceOption + kQuietOption + kHelpOption +
         "  -V, --version       print the version\n"
         "Each setting comes from the command line, else from chanbox.cfg in the\n"
         "working directory (speed, editor), else from ~/.config/chanbox/settings\n"
         "(port, speed, model, address: what detect --save and menu key 8 keep), else\n"
         "the defaults.\n"
         "Exit status: 0 on full success, 1 when something failed, 2 for a wrong\n"
         "command line (diff: 1 when A and B differ, 2 for any trouble).\n";
}

std::string CommandHelpText(CliCommand command) {
  const CliTool* tool = CliToolFor(command);
  return tool != nullptr ? tool->help() : ProgramHelpText();
}

std::string HelpTextFor(const CliRequest& request) {
  return request.help_topic ? CommandHelpText(*request.help_topic) : ProgramHelpText();
}

std::string UsageAfterError(std::optional<CliCommand> command) {
  if (command && *command != CliCommand::kMenu && *command != CliCommand::kHelp &&
      *command != CliCommand::kVersion) {
    const std::string help = CommandHelpText(*command);
    const std::string name(CliCommandName(*command));
    // The usage is the help's first line (and the one that goes on from it).
    std::string usage = help.substr(0, help.find('\n') + 1);
    if (help.compare(usage.size(), 10, "          ") == 0) {
      usage += help.substr(usage.size(), help.find('\n', usage.size()) - usage.size() + 1);
    }
    return usage + "chanbox help " + name + " lists its options.\n";
  }
  return std::string(kMenuUsage) +
         "       chanbox COMMAND [ARGUMENTS] [OPTIONS]\n"
         "chanbox help lists the commands and options.\n";
}

}  // namespace chanbox
