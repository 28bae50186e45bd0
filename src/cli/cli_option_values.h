#pragma once
// What each option of the command line sets in a request, and what a value it does not take is
// told as.

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_arguments.h"
#include "platform/processes/option_reader.h"

namespace chanbox {

/// Sets in the request what the option `name` ("--baud") as read says; the message when its
/// value is none it takes ("--baud needs a speed in bit/s that a serial line takes, not fast:
/// 50, 75, ... or 115200"), named as it was given.
std::optional<std::string> ApplyOption(std::string_view name, const ReadOption& read,
                                       CliRequest& request);
/// "--port needs a device", "-b needs a speed", ...: an option `given` as typed, whose long
/// name is `option`, without its value.
std::string OptionNeedsValue(std::string_view given, std::string_view option);

}  // namespace chanbox
