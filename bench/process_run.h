#pragma once
// Runs a program as a script would and times it from its start to its end.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace chanbox::bench {

struct ProcessRun {
  std::optional<int> exit_status;  // nullopt: ended by a signal, or killed at the limit
  double seconds = 0;              // from the fork to the end, on the steady clock
  std::string errors;              // what it wrote to standard error
};

/// Runs `arguments` (argv[0] a path) in `directory` with standard input and output on
/// /dev/null, killed after `limit`.
ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      std::chrono::seconds limit);

}  // namespace chanbox::bench
