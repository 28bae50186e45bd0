#include "shell/options.h"

#include <optional>
#include <utility>

#include "platform/option_reader.h"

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
  enum : int { kSimulate = 1000, kVersion };
  static const ::option kLongOptions[] = {{"port", required_argument, nullptr, 'p'},
                                          {"simulate", no_argument, nullptr, kSimulate},
                                          {"help", no_argument, nullptr, 'h'},
                                          {"version", no_argument, nullptr, kVersion},
                                          {nullptr, 0, nullptr, 0}};
  Options options;
  bool port_given = false;
  bool help = false;
  bool version = false;
  OptionReader reader(arguments, "p:h", kLongOptions);
  while (std::optional<ReadOption> option = reader.Next()) {
    switch (option->code) {
      case 'p':
        options.port = option->value;
        port_given = true;
        if (options.port.empty()) return UsageError(option->name + " needs a device");
        break;
      case kSimulate:
        options.simulate = true;
        break;
      case 'h':
        help = true;
        break;
      case kVersion:
        version = true;
        break;
      case ReadOption::kMissingValue:
        return UsageError(option->name + " needs a device");
      default:
        return UsageError("unknown option " + option->name);
    }
  }
  std::vector<std::string> rest = reader.Rest();
  if (!rest.empty()) return UsageError("unknown option " + rest.front());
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
         "  -p, --port DEVICE  the serial device wired to the receiver (default /dev/ttyS0)\n"
         "                     or a server: rfc2217://HOST:PORT, tcp://HOST:PORT (ser2net)\n"
         "      --simulate     start the simulated receiver and use it instead of a real one\n"
         "  -h, --help         print this text\n"
         "      --version      print the version\n";
}

}  // namespace chanbox
