#include "cli/cli_arguments.h"

#include <charconv>
#include <cstdint>

#include "shell/options.h"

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
      {"backup", CliCommand::kBackup, 1, "FILE", {"--scan-only", "--port", "--baud", "--partial"}},
      {"restore", CliCommand::kRestore, 1, "FILE", {"--yes", "--force", "--port", "--baud"}},
      {"show", CliCommand::kShow, 1, "FILE", {}},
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

bool TakesValue(std::string_view option) {
  return option == "--port" || option == "--baud" || option == "--offset";
}

std::string NeedsValue(std::string_view option) {
  if (option == "--port") return "--port needs a device";
  if (option == "--baud") return "--baud needs a speed";
  return std::string(option) + " needs a number";
}

}  // namespace

bool IsCliCommandName(std::string_view name) { return FindCommand(name) != nullptr; }

CliParse ParseCliArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Error("no command given");
  const CommandShape* shape = FindCommand(arguments[0]);
  if (shape == nullptr) return Error("unknown command " + arguments[0]);
  std::string command_name(shape->name);

  CliRequest request;
  request.command = shape->command;
  bool options_ended = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (options_ended || !argument.starts_with("-") || argument == "-") {
      request.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      CliRequest help;
      help.command = CliCommand::kHelp;
      return CliParse{help, ""};
    }
    std::string_view name = argument.substr(0, argument.find('='));
    if (!Takes(*shape, name)) {
      return Error(command_name + " does not take the option " + std::string(name));
    }
    std::optional<std::string> value;
    if (TakesValue(name)) {
      if (name.size() < argument.size()) {
        value = std::string(argument.substr(name.size() + 1));
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
      if (!value || value->empty()) {
        return Error(NeedsValue(name));
      }
    } else if (name.size() < argument.size()) {
      return Error(std::string(name) + " takes no value");
    }
    if (name == "--port") {
      request.port = *value;
    } else if (name == "--baud") {
      request.baud_rate = ReadBaudRate(*value);
      if (!request.baud_rate) {
        return Error("--baud needs a speed in bit/s from 1 to 32767, such as 1200, not " + *value);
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
      request.offset = ReadOffset(*value);
      if (!request.offset) {
        return Error("--offset needs a whole number to add to every Location, such as 1, not " +
                     *value);
      }
    } else if (name == "--save") {
      request.save = true;
    } else if (name == "--force") {
      request.force = true;
    }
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
  return CliParse{request, ""};
}

std::string CliHelpText() {
  return std::string(
             "\n"
             "commands (instead of the menu, for scripts and single tasks):\n"
             "  chanbox backup FILE [--scan-only] [--port DEVICE] [--baud N] [--partial]\n"
             "      read memories 1-99 (--scan-only: 80-99) from the receiver into the frequency\n"
             "      file FILE. Only a complete backup is saved, unless --partial is given.\n"
             "      example: chanbox backup memories.frq --port /dev/ttyUSB0 --baud 1200\n"
             "  chanbox restore FILE [--yes] [--force] [--port DEVICE] [--baud N]\n"
             "      program all 99 memories from FILE, as menu key 2 does: channels from 25 to\n"
             "      1000 MHz are stored, every other memory is cleared. Asks on the terminal\n"
             "      first, unless --yes is given. A FILE with a line that is no channel, or\n"
             "      one chanbox stops reading early, is refused unless --force is given.\n"
             "      example: chanbox restore memories.frq --port /dev/ttyUSB0\n"
             "  chanbox show FILE\n"
             "      print the channels of a frequency file as a table, comments included.\n"
             "      example: chanbox show memories.frq\n"
             "  chanbox convert IN OUT [--renumber | --offset N]\n"
             "      convert between a frequency file (.frq) and CHIRP's CSV layout (.csv), the\n"
             "      direction chosen by the file names' endings. A CSV row goes to the memory\n"
             "      of its Location; --offset N adds N to every Location (a CHIRP export that\n"
             "      starts at 0 takes --offset 1); --renumber places the rows in file order\n"
             "      into memories 1, 2, 3, ...\n"
             "      example: chanbox convert memories.frq memories.csv\n"
             "  chanbox ports\n"
             "      list the serial devices a receiver may be on, whether you may open each and\n"
             "      whether another program holds it.\n"
             "  chanbox detect [--port DEVICE] [--save]\n"
             "      try the receiver's speeds (1200 first, then 9600, 300, 2400, 4800, 19200) on\n"
             "      DEVICE, or on each port listed, and say what answers; --save keeps the speed\n"
             "      found in chanbox.cfg.\n"
             "      example: chanbox detect --port /dev/ttyUSB0 --save\n") +
         "  options of backup, restore and detect:\n"
         "  --port DEVICE  the serial device (default " +
         std::string(kDefaultPort) +
         ")\n"
         "  --baud N       the speed in bit/s for this run only; otherwise chanbox.cfg's,\n"
         "                 or 9600 without it. chanbox.cfg is neither created nor changed.\n"
         "  A command's exit status is 0 on full success, 1 when something failed, 2 for a\n"
         "  wrong command line.\n";
}

}  // namespace chanbox
