// The comparison row: the same 99 reads (select, frequency, mode) by Hamlib's rigctl, an
// independent CI-V controller, on the same paced simulator.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "e2e/scratch_directory.h"

namespace chanbox::bench {
namespace {

using e2e::LoggedFrame;
using Clock = std::chrono::steady_clock;

constexpr const char* kRigctl = "/usr/bin/rigctl";
constexpr std::chrono::seconds kRunLimit{180};

/// Runs rigctl on the batch; false when it fails or does not finish within the limit.
bool RunRigctl(const std::string& device, int baud_rate, const std::string& batch) {
  int input[2];
  if (pipe(input) != 0) return false;
  const std::string speed = std::to_string(baud_rate);
  std::vector<const char*> argv = {kRigctl, "-m",          "3040", "-r",   device.c_str(),
                                   "-s",    speed.c_str(), "-",    nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execv(kRigctl, const_cast<char**>(argv.data()));
    _exit(127);
  }
  close(input[0]);
  // The batch is a few kilobytes: it fits the pipe whole, so this write does not block.
  bool written = write(input[1], batch.data(), batch.size()) == static_cast<ssize_t>(batch.size());
  close(input[1]);
  const auto give_up = Clock::now() + kRunLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    poll(nullptr, 0, 10);  // nothing to wait on for its end; look again shortly
  }
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

/// The same 99 reads by rigctl (select, frequency, mode), one process fed from standard input.
/// Its time runs from its first select frame to the last answer, as the simulator logged them,
/// which leaves its start-up probing out. nullopt when rigctl is not installed.
std::optional<Measurement> TimeRigctlReads(int baud_rate) {
  if (access(kRigctl, X_OK) != 0) return std::nullopt;
  e2e::ScratchDirectory directory;
  directory.WriteFile("memories.frq", NinetyNineMemories());
  e2e::SimulatedReceiver receiver(directory.Path(),
                                  {"--pace", "--baud", std::to_string(baud_rate), "--memories",
                                   directory.PathOf("memories.frq")});
  std::string batch = "set_cache 0\n";
  for (int n = 1; n <= kMemories; ++n) batch += "E " + std::to_string(n) + "\nf\nm\n";
  if (!RunRigctl(receiver.DevicePath(), baud_rate, batch)) {
    throw std::runtime_error("rigctl did not finish its 99 reads");
  }
  std::vector<LoggedFrame> frames = receiver.Frames();
  // The reads begin with the select frame of memory 1: command 08, data 01.
  size_t first = 0;
  while (first < frames.size() &&
         !(frames[first].from_controller && frames[first].Command() == 0x08 &&
           frames[first].bytes.size() == 7 && frames[first].bytes[5] == 0x01)) {
    ++first;
  }
  if (first == frames.size()) throw std::runtime_error("rigctl never selected memory 1");
  const std::vector<LoggedFrame> reads(frames.begin() + static_cast<long>(first), frames.end());
  Measurement result;
  result.what = "rigctl read 99";
  result.baud_rate = baud_rate;
  result.link = LinkUseOf(reads);
  RequireOnePass(result.what, reads);
  RequireWithinClocks(result);
  return result;
}

}  // namespace chanbox::bench
