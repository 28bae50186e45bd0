#include "cli/cli_arguments.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#include "common/default_port.h"
#include "platform/option_reader.h"

namespace chanbox {
namespace {

struct CommandShape {
  std::string_view name;
  CliCommand command;
  size_t file_count;
  std::string_view files_usage;
  std::vector<std::string_view> options;  // the options this command takes
};

const std::vector<CommandShape>& Commands() {
  static const std::vector<CommandShape> commands = {
      {"backup",
       CliCommand::kBackup,
       1,
       "FILE",
       {"--scan-only", "--port", "--baud", "--partial", "--quiet"}},
      {"restore",
       CliCommand::kRestore,
       1,
       "FILE",
       {"--yes", "--force", "--port", "--baud", "--verify", "--backup", "--only-listed", "--quiet",
        "--renumber", "--offset"}},
      {"show", CliCommand::kShow, 1, "FILE", {"--renumber", "--offset"}},
      {"diff",
       CliCommand::kDiff,
       2,
       "A B",
       {"--port", "--baud", "--quiet", "--renumber", "--offset"}},
      {"convert", CliCommand::kConvert, 2, "IN OUT", {"--renumber", "--offset"}},
      {"ports", CliCommand::kPorts, 0, "no file", {}},
      {"detect", CliCommand::kDetect, 0, "no file", {"--port", "--save"}},
  };
  return commands;
}

const CommandShape* FindCommand(std::string_view name) {
  for (const CommandShape& shape : Commands()) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

CliParse Error(std::string error) { return CliParse{std::nullopt, std::move(error)}; }

bool Takes(const CommandShape& shape, std::string_view option) {
  for (std::string_view known : shape.options) {
    if (known == option) return true;
  }
  return false;
}

// A speed is a whole number the settings can hold (a signed 16-bit value, as in chanbox.cfg).
std::optional<int> ReadBaudRate(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0 ||
      value > INT16_MAX) {
    return std::nullopt;
  }
  return value;
}

// An offset is a whole number, of either sign, that moves a Location at most a long way.
std::optional<int> ReadOffset(std::string_view text) {
  constexpr int kLargestOffset = 1000000;
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value < -kLargestOffset || value > kLargestOffset) {
    return std::nullopt;
  }
  return value;
}

// Every option of the commands. Long names and short letters share one code a piece, above
// the range of characters, so that getopt's report of a long option given a value it does not
// take (optopt = that code) tells it apart from an unknown short option (optopt = the letter).
struct OptionSpec {
  std::string_view name;  // "--port"
  char letter;            // the short form, or 0
  bool takes_value;
};
constexpr int kFirstCode = 256;
constexpr int kHelpCode = 'h';
constexpr OptionSpec kOptions[] = {
    {"--port", 'p', true},     {"--baud", 'b', true},   {"--yes", 'y', false},
    {"--scan-only", 0, false}, {"--partial", 0, false}, {"--force", 0, false},
    {"--renumber", 0, false},  {"--offset", 0, true},   {"--save", 0, false},
    {"--verify", 0, false},    {"--backup", 0, true},   {"--only-listed", 0, false},
    {"--quiet", 'q', false},
};

const OptionSpec* SpecOfCode(int code) {
  if (code >= kFirstCode && code < kFirstCode + static_cast<int>(std::size(kOptions))) {
    return &kOptions[code - kFirstCode];
  }
  for (const OptionSpec& spec : kOptions) {
    if (spec.letter != 0 && spec.letter == code) return &spec;
  }
  return nullptr;
}

// getopt's tables for one command: only the options it takes, so that any other is unknown.
struct OptionTables {
  std::string letters;
  std::vector<::option> long_options;
};

OptionTables TablesFor(const CommandShape& shape) {
  OptionTables tables;
  tables.letters = "h";
  for (size_t n = 0; n < std::size(kOptions); ++n) {
    const OptionSpec& spec = kOptions[n];
    if (!Takes(shape, spec.name)) continue;
    const int has_arg = spec.takes_value ? required_argument : no_argument;
    tables.long_options.push_back(
        {spec.name.data() + 2, has_arg, nullptr, kFirstCode + static_cast<int>(n)});
    if (spec.letter != 0) {
      tables.letters += spec.letter;
      if (spec.takes_value) tables.letters += ':';
    }
  }
  tables.long_options.push_back({"help", no_argument, nullptr, kHelpCode});
  tables.long_options.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

std::string NeedsValue(std::string_view option) {
  if (option == "--port") return "--port needs a device";
  if (option == "--baud") return "--baud needs a speed";
  if (option == "--backup") return "--backup needs the file to save the receiver's memories to";
  return std::string(option) + " needs a number";
}

// What is wrong with an option getopt refused: one the command does not take, or a value given
// to one that takes none.
std::string Refusal(const std::string& command_name, const ReadOption& read, int refused_code) {
  if (refused_code >= kFirstCode) {
    return std::string(SpecOfCode(refused_code)->name) + " takes no value";
  }
  return command_name + " does not take the option " + read.name;
}

}  // namespace

bool IsCliCommandName(std::string_view name) { return FindCommand(name) != nullptr; }

CliParse ParseCliArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Error("no command given");
  const CommandShape* shape = FindCommand(arguments[0]);
  if (shape == nullptr) return Error("unknown command " + arguments[0]);
  std::string command_name(shape->name);
  const OptionTables tables = TablesFor(*shape);

  CliRequest request;
  request.command = shape->command;
  // Options and file names may come in any order: the reader stops at each file name, which
  // is kept, and goes on after it; after "--" everything is a file name.
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  while (true) {
    OptionReader reader(rest, tables.letters.c_str(), tables.long_options.data());
    while (std::optional<ReadOption> read = reader.Next()) {
      if (read->code == kHelpCode) {
        CliRequest help;
        help.command = CliCommand::kHelp;
        return CliParse{help, ""};
      }
      if (read->code == ReadOption::kUnknown) return Error(Refusal(command_name, *read, optopt));
      const OptionSpec* spec =
          SpecOfCode(read->code == ReadOption::kMissingValue ? optopt : read->code);
      if (spec == nullptr) return Error(command_name + " does not take the option " + read->name);
      const std::string_view name = spec->name;
      const std::string& value = read->value;
      if (read->code == ReadOption::kMissingValue || (spec->takes_value && value.empty())) {
        return Error(NeedsValue(name));
      }
      if (name == "--port") {
        request.port = value;
      } else if (name == "--baud") {
        request.baud_rate = ReadBaudRate(value);
        if (!request.baud_rate) {
          return Error("--baud needs a speed in bit/s from 1 to 32767, such as 1200, not " + value);
        }
      } else if (name == "--scan-only") {
        request.scan_only = true;
      } else if (name == "--partial") {
        request.partial = true;
      } else if (name == "--yes") {
        request.yes = true;
      } else if (name == "--renumber") {
        request.renumber = true;
      } else if (name == "--offset") {
        request.offset = ReadOffset(value);
        if (!request.offset) {
          return Error("--offset needs a whole number to add to every Location, such as 1, not " +
                       value);
        }
      } else if (name == "--save") {
        request.save = true;
      } else if (name == "--force") {
        request.force = true;
      } else if (name == "--verify") {
        request.verify = true;
      } else if (name == "--backup") {
        request.safety_backup = value;
      } else if (name == "--only-listed") {
        request.only_listed = true;
      } else if (name == "--quiet") {
        request.quiet = true;
      }
    }
    std::vector<std::string> after = reader.Rest();
    if (reader.EndedByDoubleDash() || after.empty()) {
      request.files.insert(request.files.end(), after.begin(), after.end());
      break;
    }
    request.files.push_back(after.front());
    rest.assign(after.begin() + 1, after.end());
  }
  if (request.renumber && request.offset) {
    return Error(
        "--renumber and --offset cannot be given together: --renumber does not read "
        "the Locations");
  }
  if (request.files.size() != shape->file_count && shape->file_count == 0) {
    return Error(command_name + " takes no file name: " + request.files.front());
  }
  if (request.files.size() != shape->file_count) {
    return Error(command_name + " needs " + std::string(shape->files_usage) +
                 (request.files.size() < shape->file_count ? "" : ", and nothing more"));
  }
  for (const std::string& file : request.files) {
    if (file.empty()) return Error(command_name + ": a file name cannot be empty");
  }
  // The backup would replace the very file about to be restored.
  if (request.safety_backup && *request.safety_backup == request.files.front()) {
    return Error("--backup " + *request.safety_backup + " cannot be the file to restore");
  }
  return CliParse{request, ""};
}

std::string CliHelpText() {
  return std::string(
             "\n"
             "commands (instead of the menu, for scripts and single tasks):\n"
             "  chanbox backup FILE [--scan-only] [--port DEVICE] [--baud N] [--partial] "
             "[--quiet]\n"
             "      read memories 1-99 (--scan-only: 80-99) from the receiver into FILE: a\n"
             "      frequency file, or CHIRP's CSV layout when the name ends in .csv; - is\n"
             "      standard output. Only a complete backup is saved, unless --partial is given.\n"
             "      example: chanbox backup memories.frq --port /dev/ttyUSB0 --baud 1200\n"
             "  chanbox restore FILE [--yes] [--force] [--verify] [--backup SAVED]\n"
             "                [--only-listed] [--port DEVICE] [--baud N] [--quiet]\n"
             "      program all 99 memories from FILE, as menu key 2 does: channels from 25 to\n"
             "      1000 MHz are stored, every other memory is cleared. Asks on the terminal\n"
             "      first, unless --yes is given. A FILE with a line that is no channel, or\n"
             "      one chanbox stops reading early, is refused unless --force is given; a CSV\n"
             "      file with an error is always refused. - reads standard input.\n"
             "      --backup SAVED: first save the receiver's memories to SAVED, and write\n"
             "      nothing unless that backup is complete (recommended). --verify: read every\n"
             "      memory back afterwards and name each that differs. --only-listed: program\n"
             "      only the channels in use in FILE, leave every other memory as it is.\n"
             "      example: chanbox restore memories.frq --port /dev/ttyUSB0 --backup old.frq\n"
             "  chanbox show FILE\n"
             "      print the channels of a frequency file or CSV file as a table, comments\n"
             "      included; - reads standard input.\n"
             "      example: chanbox show memories.frq\n"
             "  chanbox diff A B [--port DEVICE] [--baud N] [--quiet]\n"
             "      compare two sets of memories, each a frequency file, a CSV file, - or\n"
             "      radio (the receiver's memories, read now; ./radio for a file of that\n"
             "      name): one line per memory that differs in frequency (to 100 Hz), mode or\n"
             "      being empty, then a count. Comments are not compared. Exit status 0 when\n"
             "      they are the same, 1 when they differ, 2 when a side cannot be read.\n"
             "      example: chanbox diff memories.frq radio --port /dev/ttyUSB0\n"
             "  chanbox convert IN OUT [--renumber | --offset N]\n"
             "      convert between a frequency file (.frq) and CHIRP's CSV layout (.csv), the\n"
             "      direction chosen by the file names' endings. A CSV row goes to the memory\n"
             "      of its Location; --offset N adds N to every Location (a CHIRP export that\n"
             "      starts at 0 takes --offset 1); --renumber places the rows in file order\n"
             "      into memories 1, 2, 3, ...; restore, show and diff take both where\n"
             "      they read a CSV file.\n"
             "      example: chanbox convert memories.frq memories.csv\n"
             "  chanbox ports\n"
             "      list the serial devices a receiver may be on, whether you may open each and\n"
             "      whether another program holds it.\n"
             "  chanbox detect [--port DEVICE] [--save]\n"
             "      try the receiver's speeds (1200 first, then 9600, 300, 2400, 4800, 19200) on\n"
             "      DEVICE, or on each port listed, and say what answers; --save keeps the speed\n"
             "      found in chanbox.cfg.\n"
             "      example: chanbox detect --port /dev/ttyUSB0 --save\n") +
         "  options of backup, restore, diff and detect:\n"
         "  -p, --port DEVICE  the serial device (default " +
         std::string(kDefaultPort) +
         "),\n"
         "                     or a server: rfc2217://HOST:PORT, tcp://HOST:PORT (ser2net)\n"
         "  -b, --baud N       the speed in bit/s for this run only; otherwise chanbox.cfg's,\n"
         "                     or 9600 without it. chanbox.cfg is neither created nor changed.\n"
         "  -y, --yes          restore: no question first\n"
         "  -q, --quiet        backup, restore, diff: errors only, no progress or summary\n"
         "  A command's exit status is 0 on full success, 1 when something failed, 2 for a\n"
         "  wrong command line (diff: 1 when A and B differ, 2 for any trouble).\n";
}

}  // namespace chanbox
