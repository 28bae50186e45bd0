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
  // wait4's ru_maxrss: the most the process held resident, in KiB. It counts the benchmark's
  // own pages the fork copied before the exec, so it is an upper bound of the program's.
  long max_rss_kb = 0;
  // The program's own high-water mark (VmHWM of /proc/PID/status), looked at every 10 ms while
  // it runs when asked for: what it grows in its last 10 ms is missed, so a lower bound.
  std::optional<long> high_water_kb;
};

/// Runs `arguments` (argv[0] a path) in `directory` with standard input and output on
/// /dev/null, killed after `limit`; with `watch_memory`, its resident memory watched as well.
ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      std::chrono::seconds limit, bool watch_memory = false);

}  // namespace chanbox::bench
