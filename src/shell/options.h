#pragma once
// The command line: chanbox [--port DEVICE] [--simulate] [--help] [--version]

#include <string>
#include <vector>

#include "common/default_port.h"

namespace chanbox {

struct Options {
  enum class Action { kRun, kHelp, kVersion, kUsageError } action = Action::kRun;
  std::string port = kDefaultPort;
  bool simulate = false;
  std::string error;  // what was wrong, for kUsageError
};

/// Reads the arguments after the program name. "--port DEVICE", "--port=DEVICE" and
/// "-p DEVICE" all work; anything unknown, a missing device, or --port together with
/// --simulate is a usage error.
Options ParseOptions(const std::vector<std::string>& arguments);
/// The usage text, ending with a line end.
std::string UsageText();

}  // namespace chanbox
