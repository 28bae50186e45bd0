#include "shell/options.h"

#include <string_view>

namespace chanbox {
namespace {

Options UsageError(std::string error) {
  Options options;
  options.action = Options::Action::kUsageError;
  options.error = std::move(error);
  return options;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool port_given = false;
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--port") {
      if (i + 1 == arguments.size()) return UsageError("--port needs a device");
      options.port = arguments[++i];
      port_given = true;
    } else if (argument.starts_with("--port=")) {
      options.port = argument.substr(7);
      port_given = true;
    } else if (argument == "--simulate") {
      options.simulate = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else {
      return UsageError("unknown option " + std::string(argument));
    }
    if (port_given && options.port.empty()) return UsageError("--port needs a device");
  }
  if (port_given && options.simulate) {
    return UsageError("--port and --simulate cannot be used together");
  }
  if (help) {
    options.action = Options::Action::kHelp;
  } else if (version) {
    options.action = Options::Action::kVersion;
  }
  return options;
}

std::string UsageText() {
  return "usage: chanbox [--port DEVICE] [--simulate] [--help] [--version]\n"
         "  --port DEVICE  the serial device wired to the receiver (default /dev/ttyS0)\n"
         "  --simulate     start the simulated receiver and use it instead of a real one\n"
         "  --help         print this text\n"
         "  --version      print the version\n";
}

}  // namespace chanbox
