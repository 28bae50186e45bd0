#pragma once
// The command line of the command-line tools: chanbox backup|restore|show|convert|ports|detect

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chanbox {

enum class CliCommand { kBackup, kRestore, kShow, kDiff, kConvert, kPorts, kDetect, kHelp };

/// What one run of a command-line tool is asked to do.
struct CliRequest {
  CliCommand command = CliCommand::kHelp;
  std::vector<std::string> files;   // FILE, or IN and OUT for convert
  std::optional<std::string> port;  // --port DEVICE
  std::optional<int> baud_rate;     // --baud N, for this run only
  bool scan_only = false;           // backup --scan-only: memories 80 to 99
  bool partial = false;             // backup --partial: save what was read even on failure
  bool yes = false;                 // restore --yes: no confirmation
  bool renumber = false;            // --renumber where a CSV is read: rows into memories 1, 2, ...
  std::optional<int> offset;        // --offset N where a CSV is read: added to every Location
  bool save = false;                // detect --save: keep the speed found in chanbox.cfg
  bool force = false;               // restore --force: even a file with lines that are no channel
  bool verify = false;              // restore --verify: read every memory back and compare
  std::optional<std::string> safety_backup;  // restore --backup SAVED: the receiver saved first
  bool only_listed = false;  // restore --only-listed: only the channels in use in FILE
  bool quiet = false;               // backup, restore, diff --quiet: errors only
};

/// A request, or what is wrong with the command line.
struct CliParse {
  std::optional<CliRequest> request;
  std::string error;
};

/// True for the names of the commands: backup, restore, show, diff, convert, ports, detect.
bool IsCliCommandName(std::string_view name);
/// Reads the arguments from the command name on ("backup", "FILE", "--port", ...). Options
/// may stand before or after the files, as "--port DEVICE" or "--port=DEVICE"; "--" ends the
/// options, so a file may begin with "-". "--help" anywhere asks for the help text. Each
/// command takes only its own options and exactly its number of files.
CliParse ParseCliArguments(const std::vector<std::string>& arguments);

/// The help of the commands, each with an example, ending with a line end.
std::string CliHelpText();

}  // namespace chanbox
