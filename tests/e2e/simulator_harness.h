#pragma once
// The simulated receiver (chanbox-sim) as a separate process serving a pseudo-terminal, the way
// the program meets a real receiver on a serial device.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chanbox::e2e {

class RunningSimulator {
 public:
  /// Starts chanbox-sim with the arguments in the directory and waits (bounded) for the device
  /// path it prints on its first line of standard output. Throws when it does not come.
  RunningSimulator(const std::vector<std::string>& arguments, const std::string& working_directory);
  /// Ends the simulator (SIGTERM, then SIGKILL if it lingers) and waits for it.
  ~RunningSimulator();
  RunningSimulator(const RunningSimulator&) = delete;
  RunningSimulator& operator=(const RunningSimulator&) = delete;

  const std::string& DevicePath() const { return device_path_; }
  pid_t Pid() const { return pid_; }
  /// Everything it wrote to standard output after the first line so far.
  std::string Output();
  /// What it wrote to standard error so far (for failure messages).
  std::string Errors() const;
  void Signal(int signal_number);
  /// Ends it; false when it did not end even after SIGKILL within the timeouts.
  bool Stop(std::chrono::milliseconds timeout = std::chrono::seconds(3));

 private:
  void ReadOutput();

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::string errors_path_;
  std::string device_path_;
  std::mutex mutex_;
  std::string output_;  // after the first line
  std::thread reader_;
};

}  // namespace chanbox::e2e
