#pragma once
// The simulated receiver (chanbox-sim) as a separate process serving a pseudo-terminal, the way
// the program meets a real receiver on a serial device.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace chanbox::e2e {

/// One frame of the simulator's log: from the controller (the program), or the receiver's answer.
struct LoggedFrame {
  double time_ms = 0;  // since the simulator started
  bool from_controller = false;
  std::vector<uint8_t> bytes;
  /// The command byte (position 5), or -1 for a frame too short to have one.
  int Command() const { return bytes.size() > 4 ? bytes[4] : -1; }
};

/// The frames of a log written with --log, in order; hang-ups and other events left out.
std::vector<LoggedFrame> ReadFrameLog(const std::string& path);

class RunningSimulator {
 public:
  /// Starts chanbox-sim with the arguments in the directory and waits (bounded) for the device
  /// path it prints on its first line of standard output. Unless the arguments give a --link,
  /// the simulator keeps one in a directory of this object's own: pseudo-terminal numbers are
  /// shared with every program on the machine and handed out again at once, so the tests talk
  /// to the simulator through a name that only ever leads to its device. Throws when the device
  /// does not come or the link does not lead to it.
  RunningSimulator(const std::vector<std::string>& arguments, const std::string& working_directory);
  /// Ends the simulator (SIGTERM, then SIGKILL if it lingers) and waits for it.
  ~RunningSimulator();
  RunningSimulator(const RunningSimulator&) = delete;
  RunningSimulator& operator=(const RunningSimulator&) = delete;

  /// The name to give a program as its port: the link that leads to the simulator's device.
  const std::string& DevicePath() const { return link_path_; }
  /// The pseudo-terminal the simulator made, as it printed it.
  const std::string& PtyPath() const { return device_path_; }
  /// True while the link leads to the device the simulator printed at its start.
  bool LinkLeadsToItsDevice() const;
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
  void RemoveLinkDirectory();

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::string errors_path_;
  std::string device_path_;
  std::string link_directory_;  // made here for the link; empty when the caller gave --link
  std::string link_path_;
  std::mutex mutex_;
  std::string output_;  // after the first line
  std::thread reader_;
};

/// A test's receiver: chanbox-sim started in a directory with its frame log and its memory dump
/// there, plus whatever options the test adds (faults, memories, pacing).
class SimulatedReceiver {
 public:
  SimulatedReceiver(const std::string& directory, const std::vector<std::string>& options);

  /// The device to give chanbox as its port (a link of the simulator's own that leads to it).
  const std::string& DevicePath() const { return process_.DevicePath(); }
  /// Every frame on the line so far.
  std::vector<LoggedFrame> Frames() const { return ReadFrameLog(log_path_); }
  /// The receiver's memories now, in the frequency-file format; nullopt when no dump comes.
  std::optional<std::string> Memories();
  RunningSimulator& Process() { return process_; }

 private:
  std::string log_path_;
  std::string dump_path_;
  RunningSimulator process_;
};

}  // namespace chanbox::e2e
