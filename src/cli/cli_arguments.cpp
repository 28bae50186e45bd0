#include "cli/cli_arguments.h"

#include <algorithm>
#include <iterator>

#include "cli/cli_option_values.h"
#include "cli/cli_tools.h"
#include "cli/nearest_name.h"
#include "platform/processes/option_reader.h"

namespace chanbox {
namespace {

// Every option of the program. Long names and short letters share one code a piece, above
// the range of characters, so that getopt's report of a long option given a value it does not
// take (optopt = that code) tells it apart from an unknown short option (optopt = the letter).
struct OptionRow {
  std::string_view name;  // "--port"
  char letter;            // the short form, or 0
  bool takes_value;
};
constexpr OptionRow kOptions[] = {
    {"--port", 'p', true},     {"--baud", 'b', true},       {"--simulate", 0, false},
    {"--quiet", 'q', false},   {"--trace", 0, true},        {"--help", 'h', false},
    {"--version", 'V', false}, {"--yes", 'y', false},       {"--scan-only", 0, false},
    {"--partial", 0, false},   {"--force", 0, false},       {"--renumber", 0, false},
    {"--offset", 0, true},     {"--save", 0, false},        {"--verify", 0, false},
    {"--backup", 0, true},     {"--only-listed", 0, false}, {"--model", 0, true},
    {"--address", 0, true},    {"--changed", 0, false},     {"--memories", 0, true},
    {"--cut-names", 0, false},
};
constexpr int kFirstCode = 256;

// The options the program reads before a command: those of the receiver's line and of the
// run, which several commands and the menu share.
const std::vector<std::string_view> kGlobalOptions = {
    "--port", "--baud", "--model", "--address", "--simulate", "--quiet", "--trace", "--help",
    "--version"};

// The menu's shape, beside the commands' rows: the options it takes.
const CliTool kMenuShape = {"",
                            CliCommand::kMenu,
                            0,
                            "",
                            "",
                            {"--port", "--baud", "--model", "--address", "--simulate", "--trace"},
                            nullptr,
                            nullptr};

// The row of a command, the menu's shape for the menu (and for help and version, which take
// the global options alone).
const CliTool& ShapeOf(CliCommand command) {
  const CliTool* tool = CliToolFor(command);
  return tool != nullptr ? *tool : kMenuShape;
}

bool Takes(const CliTool& shape, std::string_view option) {
  if (option == "--help" || option == "--version") return true;
  return std::find(shape.options.begin(), shape.options.end(), option) != shape.options.end();
}

// What a refusal calls the command: "backup", or "chanbox without a command" for the menu.
std::string Who(const CliTool& shape) {
  return shape.name.empty() ? std::string("the menu (chanbox without a command)")
                            : std::string(shape.name);
}

const OptionRow* OptionOfCode(int code) {
  if (code >= kFirstCode && code < kFirstCode + static_cast<int>(std::size(kOptions))) {
    return &kOptions[code - kFirstCode];
  }
  for (const OptionRow& row : kOptions) {
    if (row.letter != 0 && row.letter == code) return &row;
  }
  return nullptr;
}

const OptionRow* OptionNamed(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name || (name.size() == 2 && name[0] == '-' && row.letter == name[1])) {
      return &row;
    }
  }
  return nullptr;
}

// getopt's tables for a set of options, so that any other is unknown.
struct OptionTables {
  std::string letters;
  std::vector<::option> long_options;
};

OptionTables TablesFor(const std::vector<std::string_view>& names) {
  OptionTables tables;
  for (size_t n = 0; n < std::size(kOptions); ++n) {
    const OptionRow& row = kOptions[n];
    if (std::find(names.begin(), names.end(), row.name) == names.end()) continue;
    const int has_arg = row.takes_value ? required_argument : no_argument;
    tables.long_options.push_back(
        {row.name.data() + 2, has_arg, nullptr, kFirstCode + static_cast<int>(n)});
    if (row.letter != 0) {
      tables.letters += row.letter;
      if (row.takes_value) tables.letters += ':';
    }
  }
  tables.long_options.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

std::vector<std::string_view> WithHelpAndVersion(std::vector<std::string_view> names) {
  names.push_back("--help");
  names.push_back("--version");
  return names;
}

// The commands that take an option the program does not read before a command, for a
// refusal that says where it goes: "restore", "restore, show, diff and convert".
std::string CommandsTaking(std::string_view option) {
  std::vector<std::string_view> names;
  for (const CliTool& tool : CliTools()) {
    if (Takes(tool, option)) names.push_back(tool.name);
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

using ParseError = std::string;

// What the options read so far asked for besides the job: help, the version.
struct Asked {
  bool help = false;
  bool version = false;
  std::vector<std::string> given;  // the options as typed, for a command that takes none of them
};

// What one run of the option reader left: the words after the options, or what was wrong.
struct OptionRun {
  std::optional<ParseError> error;
  std::vector<std::string> rest;      // the operands after the options
  bool ended_by_double_dash = false;  // the options ended at "--"
};

OptionRun Wrong(ParseError error) { return OptionRun{std::move(error), {}, false}; }

// Reads options from `arguments` by the tables into the request (and what else was asked) up
// to the first operand, or "--".
OptionRun ReadOptions(const std::vector<std::string>& arguments, const OptionTables& tables,
                      const std::string& who, bool before_command, CliRequest& request,
                      Asked& asked) {
  OptionReader reader(arguments, tables.letters.c_str(), tables.long_options.data());
  while (std::optional<ReadOption> read = reader.Next()) {
    if (read->code == ReadOption::kUnknown) {
      if (optopt >= kFirstCode)
        return Wrong(std::string(OptionOfCode(optopt)->name) + " takes no value");
      const OptionRow* known = OptionNamed(read->name);
      if (before_command && known != nullptr) {
        return Wrong(read->name + " is an option of " + CommandsTaking(known->name) +
                     ": give it after the command");
      }
      if (before_command || known == nullptr) return Wrong("unknown option " + read->name);
      return Wrong(who + " does not take the option " + read->name);
    }
    const bool missing = read->code == ReadOption::kMissingValue;
    const OptionRow* row = OptionOfCode(missing ? optopt : read->code);
    if (row == nullptr) return Wrong("unknown option " + read->name);
    if (missing || (row->takes_value && read->value.empty())) {
      return Wrong(OptionNeedsValue(read->name, row->name));
    }
    if (row->name == "--help") {
      asked.help = true;
      // Whatever follows is not read: the help is what was asked for.
      if (!before_command) return {};
      continue;
    }
    if (row->name == "--version") {
      asked.version = true;
      continue;
    }
    asked.given.push_back(read->name);
    if (std::optional<ParseError> error = ApplyOption(row->name, *read, request)) {
      return Wrong(*error);
    }
  }
  return OptionRun{std::nullopt, reader.Rest(), reader.EndedByDoubleDash()};
}

CliParse Refused(std::string error, std::optional<CliCommand> command) {
  return CliParse{std::nullopt, std::move(error), command};
}

// A word where the command stands that is none: a device is said how to give, a slip of the
// keyboard gets the command it was most likely meant to be.
std::string UnknownCommand(const std::string& word) {
  std::string error = "unknown command " + word;
  if (word.find('/') != std::string::npos) {
    return error + " (a port is given as --port " + word + ")";
  }
  std::vector<std::string_view> names = {"help"};
  for (const CliTool& tool : CliTools()) names.push_back(tool.name);
  if (std::optional<std::string> meant = NearestName(word, names)) {
    error += " (did you mean " + *meant + "?)";
  }
  return error;
}

bool IsHelpOption(std::string_view word) { return word == "--help" || word == "-h"; }

// chanbox help [COMMAND] [--help]: the command asked about, if any. "help --help" is the
// overview, which is help's own help too.
CliParse HelpRequest(const std::vector<std::string>& words) {
  CliRequest request;
  request.command = CliCommand::kHelp;
  std::vector<std::string> names;
  for (size_t n = 1; n < words.size(); ++n) {
    if (IsHelpOption(words[n])) continue;
    if (words[n].starts_with('-') && words[n] != "-") {
      return Refused("help does not take the option " + words[n], CliCommand::kHelp);
    }
    names.push_back(words[n]);
  }
  if (names.size() > 1) {
    return Refused("help takes one command name, not " + names[1], CliCommand::kHelp);
  }
  if (names.size() == 1 && names[0] != "help") {
    const CliTool* tool = CliToolNamed(names[0]);
    if (tool == nullptr) return Refused(UnknownCommand(names[0]), CliCommand::kHelp);
    request.help_topic = tool->command;
  }
  return CliParse{request, "", CliCommand::kHelp};
}

// What the request as read breaks of the command's rules.
std::optional<ParseError> CheckRequest(const CliTool& shape, const CliRequest& request) {
  const std::string who = Who(shape);
  if (request.port && request.simulate) return "--port and --simulate cannot be used together";
  if (request.renumber && request.offset) {
    return "--renumber and --offset cannot be given together: --renumber does not read the "
           "Locations";
  }
  if (request.memories && request.scan_only) {
    return "--memories and --scan-only cannot be given together: --scan-only chooses the "
           "memories itself";
  }
  if (shape.command == CliCommand::kMenu) {
    if (!request.files.empty()) return UnknownCommand(request.files.front());
    return std::nullopt;
  }
  if (request.files.size() != shape.file_count && shape.file_count == 0) {
    return who + " takes no file name: " + request.files.front();
  }
  if (request.files.size() != shape.file_count) {
    return who + " needs " + std::string(shape.files_usage) +
           (request.files.size() < shape.file_count ? "" : ", and nothing more");
  }
  for (const std::string& file : request.files) {
    if (file.empty()) return who + ": a file name cannot be empty";
  }
  // The backup would replace the very file about to be restored.
  if (request.safety_backup && *request.safety_backup == request.files.front()) {
    return "--backup " + *request.safety_backup + " cannot be the file to restore";
  }
  return std::nullopt;
}

}  // namespace

const std::vector<CliCommand>& CliCommands() {
  static const std::vector<CliCommand> commands = [] {
    std::vector<CliCommand> all;
    for (const CliTool& tool : CliTools()) all.push_back(tool.command);
    return all;
  }();
  return commands;
}

std::string_view CliCommandName(CliCommand command) {
  if (command == CliCommand::kHelp) return "help";
  if (command == CliCommand::kVersion) return "version";
  return ShapeOf(command).name;
}

bool IsCliCommandName(std::string_view name) { return CliToolNamed(name) != nullptr; }

std::vector<std::string_view> CliOptionsOf(CliCommand command) {
  std::vector<std::string_view> options = ShapeOf(command).options;
  options.push_back("--help");
  return options;
}

CliParse ParseCliArguments(const std::vector<std::string>& arguments) {
  CliRequest request;
  Asked asked;
  // The options before a command: the global ones alone, since a command's own would be
  // taken for another's.
  OptionRun before =
      ReadOptions(arguments, TablesFor(kGlobalOptions), "chanbox", true, request, asked);
  if (before.error) return Refused(*before.error, std::nullopt);
  const std::vector<std::string>& words = before.rest;
  bool ended_by_double_dash = before.ended_by_double_dash;
  const CliTool* shape = &kMenuShape;
  if (!words.empty()) {
    if (words.front() == "help") return HelpRequest(words);
    shape = CliToolNamed(words.front());
    if (shape == nullptr) return Refused(UnknownCommand(words.front()), std::nullopt);
  }
  const std::string who = Who(*shape);
  const std::vector<std::string> before_command = asked.given;
  request.command = shape->command;

  // After the command: its options and files in any order. The reader stops at each file
  // name, which is kept, and goes on after it; after "--" everything is a file name.
  std::vector<std::string> rest;
  if (!words.empty()) rest.assign(words.begin() + 1, words.end());
  const OptionTables tables = TablesFor(WithHelpAndVersion(shape->options));
  while (!ended_by_double_dash && !asked.help) {
    OptionRun run = ReadOptions(rest, tables, who, false, request, asked);
    if (run.error) return Refused(*run.error, shape->command);
    if (asked.help) break;
    ended_by_double_dash = run.ended_by_double_dash;
    if (ended_by_double_dash || run.rest.empty()) {
      rest = std::move(run.rest);
      break;
    }
    request.files.push_back(run.rest.front());
    rest.assign(run.rest.begin() + 1, run.rest.end());
  }
  if (asked.help) {
    CliRequest help;
    help.command = CliCommand::kHelp;
    if (shape->command != CliCommand::kMenu) help.help_topic = shape->command;
    return CliParse{help, "", CliCommand::kHelp};
  }
  request.files.insert(request.files.end(), rest.begin(), rest.end());
  for (const std::string& given : before_command) {
    const OptionRow* row = OptionNamed(given);
    if (row != nullptr && !Takes(*shape, row->name)) {
      return Refused(who + " does not take the option " + given, shape->command);
    }
  }
  if (std::optional<ParseError> error = CheckRequest(*shape, request)) {
    return Refused(*error, shape->command);
  }
  if (asked.version) {
    CliRequest version;
    version.command = CliCommand::kVersion;
    return CliParse{version, "", CliCommand::kVersion};
  }
  return CliParse{request, "", shape->command};
}

}  // namespace chanbox
