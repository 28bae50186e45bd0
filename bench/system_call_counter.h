#pragma once
// Counts the system calls of one program run: with perf where the kernel lets this user count
// them (it counts in the kernel and leaves the program's pace alone), otherwise with strace
// (which stops the program at every call, so the run is slower than one not counted).

#include <optional>
#include <string>
#include <vector>

namespace chanbox::bench {

class SystemCallCounter {
 public:
  enum class Tool { kPerf, kStrace };

  /// The first tool that counts the calls of /bin/true here; nullopt when none does.
  static std::optional<SystemCallCounter> Find();

  /// "perf stat -e raw_syscalls:sys_enter" or "strace -f -c".
  std::string Name() const;
  /// `command` run under the tool, its count written to `count_file`.
  std::vector<std::string> Counted(const std::vector<std::string>& command,
                                   const std::string& count_file) const;
  /// Every system call of the process (and any it started) from that file; nullopt when the
  /// file holds no count.
  std::optional<long> CountIn(const std::string& count_file_text) const;

 private:
  explicit SystemCallCounter(Tool tool) : tool_(tool) {}
  Tool tool_;
};

}  // namespace chanbox::bench
