#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace chanbox::bench {
namespace {

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got = 0;
  lseek(fd, 0, SEEK_SET);
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
  return text;
}

// VmHWM of /proc/PID/status in KiB, or 0 once the process has let its memory go, or while it
// is still the fork of this program that has not yet run `program` (its pages are ours).
long HighWaterKb(pid_t pid, const std::string& program) {
  char running[4096];
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t length = readlink(exe.c_str(), running, sizeof running);
  if (length <= 0 || std::string(running, static_cast<size_t>(length)) != program) return 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      std::chrono::seconds limit, bool watch_memory) {
  std::vector<std::string> command = arguments;
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Standard error into an unlinked file: it is read once the program has ended, so that
  // reading it never competes with the program for the time being measured.
  char errors_path[] = "/tmp/chanbox-bench-errors-XXXXXX";
  const int errors_fd = mkstemp(errors_path);
  if (errors_fd < 0) throw std::runtime_error("cannot make a file for standard error");
  unlink(errors_path);

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(errors_fd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessRun run;
  char* resolved = watch_memory ? realpath(argv[0], nullptr) : nullptr;
  const std::string program = resolved ? resolved : "";
  std::free(resolved);
  int status = 0;
  rusage usage{};
  // A pidfd turns readable the moment the process ends, so no polling interval adds to the
  // time; without one (a kernel before 5.3) the end is looked for every millisecond.
  const int pid_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pid_fd >= 0) {
    pollfd ended{pid_fd, POLLIN, 0};
    const auto deadline = started + limit;
    // Watching, poll wakes every 10 ms to read the high-water mark; its end still shows at once.
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        break;
      }
      const int wait_ms =
          static_cast<int>(watch_memory ? std::min<long>(left.count(), 10) : left.count());
      if (poll(&ended, 1, wait_ms) > 0) break;
      if (watch_memory) {
        run.high_water_kb = std::max(run.high_water_kb.value_or(0), HighWaterKb(pid, program));
      }
    }
    wait4(pid, &status, 0, &usage);
    close(pid_fd);
  } else {
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() - started > limit) kill(pid, SIGKILL);
      usleep(1000);
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.errors = ReadAll(errors_fd);
  close(errors_fd);
  return run;
}

}  // namespace chanbox::bench
