#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      std::chrono::seconds limit) {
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
  int status = 0;
  // A pidfd turns readable the moment the process ends, so no polling interval adds to the
  // time; without one (a kernel before 5.3) the end is looked for every millisecond.
  const int pid_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pid_fd >= 0) {
    pollfd ended{pid_fd, POLLIN, 0};
    if (poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) <= 0) {
      kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    close(pid_fd);
  } else {
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - started > limit) kill(pid, SIGKILL);
      usleep(1000);
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.errors = ReadAll(errors_fd);
  close(errors_fd);
  return run;
}

}  // namespace chanbox::bench
