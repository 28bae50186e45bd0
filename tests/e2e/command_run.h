#pragma once
// chanbox run as a command-line tool, as from cron or a CI job: no terminal, both outputs kept.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace chanbox::e2e {

/// A whole backup at 9600 bit/s takes well under this; a silent receiver gives up in seconds.
inline constexpr std::chrono::milliseconds kCommandWait = std::chrono::seconds(30);

struct CommandResult {
  std::optional<int> exit_status;  // nullopt: killed after the timeout, or ended by a signal
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
};

/// Runs chanbox with the arguments in the directory, standard input from /dev/null and no
/// controlling terminal, and collects both outputs.
CommandResult RunChanbox(const std::vector<std::string>& arguments, const std::string& directory,
                         std::chrono::milliseconds timeout = kCommandWait);

/// Both outputs, for a failure message.
std::string Describe(const CommandResult& result);

}  // namespace chanbox::e2e
