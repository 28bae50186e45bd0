#pragma once
// The program's command line: chanbox [OPTIONS] [COMMAND [ARGUMENTS] [OPTIONS]]. Without a
// command it is the menu; the global options (--port, --baud, --model, --address, --simulate,
// --quiet, --trace) stand before or after the command, each command's own options after it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_numbers.h"
#include "radio/receiver_description.h"

namespace chanbox {

enum class CliCommand {
  kMenu,  // no command: the full-screen menu
  kBackup,
  kRestore,
  kShow,
  kDiff,
  kConvert,
  kPorts,
  kDetect,
  kModels,
  // A new command goes above, with its row in cli_tools.cpp.
  kHelp,     // chanbox help [COMMAND], --help
  kVersion,  // -V, --version (the last)
};

/// What one run of the program is asked to do.
struct CliRequest {
  CliCommand command = CliCommand::kMenu;
  std::optional<CliCommand> help_topic;        // kHelp: the command asked about; none: the overview
  std::vector<std::string> files;              // FILE, or IN and OUT for convert
  std::optional<std::string> port;             // --port DEVICE
  std::optional<int> baud_rate;                // --baud N, for this run only
  const ReceiverDescription* model = nullptr;  // --model NAME; none: as kept, else the IC-R7000
  std::optional<uint8_t> address;              // --address HEX; none: as kept, else the model's
  /// What detect --save (or menu key 8) kept of the receiver, read before the command runs
  /// (ReadKeptReceiver): its model, and its address where that is not the model's own. It
  /// counts where the command line gives none (RequestedModel, RequestedAddress).
  const ReceiverDescription* kept_model = nullptr;
  std::optional<uint8_t> kept_address;
  bool simulate = false;             // --simulate: a simulated receiver on its own pty
  std::optional<std::string> trace;  // --trace FILE: the frames and port events ("-": stderr)
  bool scan_only = false;            // backup --scan-only: memories 80 to 99
  bool partial = false;              // backup --partial: save what was read even on failure
  bool yes = false;                  // restore --yes: no confirmation
  bool renumber = false;             // --renumber where a CSV is read: rows into memories 1, 2, ...
  std::optional<int> offset;         // --offset N where a CSV is read: added to every Location
  bool save = false;                 // detect --save: keep the port and speed found
  bool force = false;                // restore --force: even a file with lines that are no channel
  bool verify = false;               // restore --verify: read every memory back and compare
  std::optional<std::string> safety_backup;  // restore --backup SAVED: the receiver saved first
  bool only_listed = false;  // restore --only-listed: only the channels in use in FILE
  bool cut_names = false;    // restore --cut-names: write names the model cannot hold as cut
  bool quiet = false;        // backup, restore, diff --quiet: errors only
  bool changed = false;      // restore --changed: read first, write only the memories that differ
  /// backup, restore, diff --memories RANGE: the runs of memories to work on (checked against
  /// the model when the command runs, cli_memory_range.h); none: every memory.
  std::optional<std::vector<MemoryNumbers>> memories;
};

/// A request, or what is wrong with the command line (and the command it was about, for the
/// usage that follows the message).
struct CliParse {
  std::optional<CliRequest> request;
  std::string error;
  std::optional<CliCommand> command;
};

/// The commands that do a job, in the order the help lists them: backup .. models.
const std::vector<CliCommand>& CliCommands();
/// "backup", "restore", ...; "help" and "version" for those two; "" for the menu.
std::string_view CliCommandName(CliCommand command);
/// True for the names of the commands that do a job: backup, restore, show, diff, convert,
/// ports, detect, models.
bool IsCliCommandName(std::string_view name);
/// The long names of the options a command (or the menu) takes, "--help" included.
std::vector<std::string_view> CliOptionsOf(CliCommand command);

/// Reads the arguments after the program's name. The global options may come before the
/// command or after it, among the command's own options and files, as "--port DEVICE",
/// "--port=DEVICE" or "-p DEVICE"; "--" ends the options, so a file may begin with "-".
/// "--help" asks for the help of the command it stands with; "help COMMAND" too. Each command
/// takes only the options it uses and exactly its number of files; a word where a command
/// stands that is none is an unknown command.
CliParse ParseCliArguments(const std::vector<std::string>& arguments);

}  // namespace chanbox
