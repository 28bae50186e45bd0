/*
 * Starts chanbox-sim as a child process, learns its device from the first line it prints and
 * offers that device through a link. The constructor reads that line itself, checks the link and
 * only then hands the pipe to a reader thread, which collects later output under mutex_. Ending
 * goes the other way: the process is stopped, the thread sees the end of the pipe and is joined,
 * and then the pipe is closed. SimulatedReceiver adds a frame log and a memory dump, both read
 * back from files.
 */
#include "e2e/simulator_harness.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace chanbox::e2e {
namespace {

constexpr std::chrono::milliseconds kStartWait = std::chrono::seconds(5);

// Asks for the child before looking at the clock, so even a zero timeout gets one check. ECHILD
// counts as ended: there is no such child left to wait for.
bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid || (result < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Nothing to poll on for a child's end without a pidfd; a short nap keeps this cheap.
    usleep(5000);
  }
}

}  // namespace

std::vector<LoggedFrame> ReadFrameLog(const std::string& path) {
  // "  12.345 ctl FE FE 08 F1 03 FD", "  12.380 rcv FE FE F1 08 FB FD", "  13.000 --- hang-up"
  std::vector<LoggedFrame> frames;
  // A log that cannot be opened gives no lines, hence an empty result rather than an error.
  std::ifstream log(path);
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    std::string time, direction;
    fields >> time >> direction;
    // The hang-up line above has "---" here and is dropped, as is a blank line, which leaves the
    // direction empty.
    if (direction != "ctl" && direction != "rcv") continue;
    LoggedFrame frame;
    frame.time_ms = std::atof(time.c_str());
    frame.from_controller = direction == "ctl";
    for (std::string byte; fields >> byte;) {
      // Bytes are hexadecimal, so "F1" becomes 241. The first example line gives six bytes, and
      // Command() returns the fifth, 3. std::stoi throws on a field that is no number.
      frame.bytes.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

namespace {

// The value of the --link option among the arguments, or empty.
std::string GivenLink(const std::vector<std::string>& arguments) {
  // Stopping one short of the end means a trailing "--link" without a value is not read past. This
  // form is sought through all the arguments first, so it wins over "--link=".
  for (size_t n = 0; n + 1 < arguments.size(); ++n) {
    if (arguments[n] == "--link") return arguments[n + 1];
  }
  for (const std::string& argument : arguments) {
    if (argument.starts_with("--link=")) return argument.substr(7);
  }
  return "";
}

// Empty when the path does not exist or cannot be resolved, which callers must tell apart from a
// real match.
std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

RunningSimulator::RunningSimulator(const std::vector<std::string>& given_arguments,
                                   const std::string& working_directory)
    : errors_path_(working_directory + "/chanbox-sim.stderr") {
  std::vector<std::string> arguments = given_arguments;
  link_path_ = GivenLink(arguments);
  if (link_path_.empty()) {
    std::string pattern = "/tmp/chanbox-sim-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so afterwards the pattern is the directory's
    // real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    link_directory_ = pattern;
    chmod(link_directory_.c_str(), 0755);  // a test may open the device as another user
    link_path_ = link_directory_ + "/port";
    // The option goes right behind the program's own path at index 0, so the arguments must hold
    // at least that path.
    arguments.insert(arguments.begin() + 1, {"--link", link_path_});
  }
  int pipe_fds[2];
  // Close-on-exec keeps both ends out of programs started later. The copy that dup2 makes in the
  // child lacks the flag, so the simulator still has its standard output.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int errors_fd = open(errors_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, which must not change from here until
  // execv.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* directory = working_directory.c_str();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(pipe_fds[1], 1);
    if (errors_fd >= 0) dup2(errors_fd, 2);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, 0);
    sigset_t none;
    sigemptyset(&none);
    // A signal mask survives exec, so a signal blocked in the test process would otherwise stay
    // blocked in the simulator, SIGTERM included.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(directory) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With a write end still open here, the pipe would never report its end and the reader thread
  // could not finish.
  close(pipe_fds[1]);
  if (errors_fd >= 0) close(errors_fd);
  stdout_fd_ = pipe_fds[0];

  // The first line names the device, e.g. "/dev/pts/7" (the path is its first token that
  // starts with "/").
  std::string first_line;
  auto deadline = std::chrono::steady_clock::now() + kStartWait;
  // Ends at the newline, at the deadline or when the simulator closes its output. Reading one byte
  // at a time leaves everything after the newline in the pipe for ReadOutput.
  while (first_line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd fd{stdout_fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(stdout_fd_, &c, 1) != 1) break;
    first_line += c;
  }
  std::istringstream tokens(first_line);
  for (std::string token; tokens >> token;) {
    if (token.starts_with("/")) {
      device_path_ = token;
      break;
    }
  }
  std::string problem;
  if (device_path_.empty()) {
    problem = "chanbox-sim printed no device path (first line \"" + first_line +
              "\"; errors: " + Errors() + ")";
  } else if (!LinkLeadsToItsDevice()) {
    problem = "chanbox-sim's link " + link_path_ + " leads to \"" + ResolvedPath(link_path_) +
              "\", not to its device " + device_path_;
  }
  if (!problem.empty()) {
    // The destructor does not run for a constructor that throws, so the process, the pipe and the
    // directory are given up here. The reader thread has not started yet, so there is none to
    // join.
    Stop();
    close(stdout_fd_);
    stdout_fd_ = -1;
    RemoveLinkDirectory();
    throw std::runtime_error(problem);
  }
  // Its later output is read all the time, so that it never blocks on a full pipe.
  reader_ = std::thread([this] { ReadOutput(); });
}

RunningSimulator::~RunningSimulator() {
  // The order matters: the simulator's end closes the pipe's write side, that lets ReadOutput
  // return, and only after the join is the descriptor no longer in use.
  Stop();
  if (reader_.joinable()) reader_.join();
  if (stdout_fd_ >= 0) close(stdout_fd_);
  RemoveLinkDirectory();
}

bool RunningSimulator::LinkLeadsToItsDevice() const {
  const std::string device = ResolvedPath(device_path_);
  // Two paths that fail to resolve would both be empty and compare equal, hence the test for an
  // empty device.
  return !device.empty() && ResolvedPath(link_path_) == device;
}

void RunningSimulator::RemoveLinkDirectory() {
  if (link_directory_.empty()) return;
  unlink(link_path_.c_str());
  // rmdir removes only an empty directory, so a leftover under this second name has to go too.
  unlink((link_path_ + ".new").c_str());
  rmdir(link_directory_.c_str());
  link_directory_.clear();
}

void RunningSimulator::ReadOutput() {
  char chunk[4096];
  for (;;) {
    // The read waits outside the lock, so Output() is held up only while a chunk is being
    // appended.
    ssize_t got = read(stdout_fd_, chunk, sizeof chunk);
    if (got > 0) {
      std::lock_guard lock(mutex_);
      output_.append(chunk, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the simulator has ended and closed its output
    }
  }
}

std::string RunningSimulator::Output() {
  std::lock_guard lock(mutex_);
  return output_;
}

std::string RunningSimulator::Errors() const {
  std::ifstream in(errors_path_);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void RunningSimulator::Signal(int signal_number) {
  // After Stop pid_ is -1, and kill with -1 would reach every process this user may signal.
  if (pid_ > 0) kill(pid_, signal_number);
}

// Each of the two waits gets the full timeout, so the default of 3 seconds can take 6 in all. A
// second call returns true at once.
bool RunningSimulator::Stop(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return true;
  kill(pid_, SIGTERM);
  bool ended = WaitForChild(pid_, timeout);
  if (!ended) {
    kill(pid_, SIGKILL);
    ended = WaitForChild(pid_, timeout);
  }
  // The number is forgotten because the system may give it to another process once the child is
  // reaped.
  pid_ = -1;
  return ended;
}

namespace {

std::vector<std::string> SimulatorCommand(const std::string& log_path, const std::string& dump_path,
                                          const std::vector<std::string>& options) {
  std::vector<std::string> command = {CHANBOX_SIM_BINARY, "--log", log_path, "--dump-memories",
                                      dump_path};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

}  // namespace

// The paths are declared before process_ in the class and so are ready when its command is built
// from them. Moving process_ up would pass it strings not yet constructed.
SimulatedReceiver::SimulatedReceiver(const std::string& directory,
                                     const std::vector<std::string>& options)
    : log_path_(directory + "/chanbox-sim.log"),
      dump_path_(directory + "/chanbox-sim-memories.frq"),
      process_(SimulatorCommand(log_path_, dump_path_, options), directory) {}

std::optional<std::string> SimulatedReceiver::Memories() {
  // The old dump is removed before the signal, so a file found afterwards is the answer to this
  // request and not to an earlier one.
  unlink(dump_path_.c_str());
  process_.Signal(SIGUSR1);
  auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream dump(dump_path_, std::ios::binary);
    if (dump) return std::string((std::istreambuf_iterator<char>(dump)), {});
    usleep(5000);  // the dump is renamed into place whole; look again shortly
  }
  return std::nullopt;
}

}  // namespace chanbox::e2e
