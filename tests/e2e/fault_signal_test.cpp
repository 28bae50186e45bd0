// The program ended from outside in the middle of a transfer: Ctrl-C or Ctrl-\ typed, SIGTERM,
// SIGHUP and the other signals that end a process. It ends with a non-zero status, leaves the
// terminal as it found it, and lets go of the port (no process it started keeps the device
// open), so that the next run can take it at once.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/fault_session.h"

namespace chanbox::e2e {
namespace {

// The terminal modes a full-screen program changes and must give back.
constexpr tcflag_t kLocalModes = ICANON | ECHO | ISIG | IEXTEN;
constexpr tcflag_t kInputModes = ICRNL | IXON;

std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return processes;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (pid > 0 && *end == '\0') processes.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return processes;
}

// The processes whose parent is `parent` now.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (pid_t pid : AllProcesses()) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name_end = line.rfind(')');  // the command name may hold spaces and parentheses
    if (name_end == std::string::npos) continue;
    char state = 0;
    long parent_pid = 0;
    if (std::sscanf(line.c_str() + name_end + 1, " %c %ld", &state, &parent_pid) == 2 &&
        parent_pid == parent) {
      children.push_back(pid);
    }
  }
  return children;
}

// The processes, `except` left out, that have `device` open.
std::vector<pid_t> ProcessesHolding(const std::string& device, pid_t except) {
  std::vector<pid_t> holders;
  for (pid_t pid : AllProcesses()) {
    if (pid == except) continue;
    std::string fd_directory = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(fd_directory.c_str());
    if (fds == nullptr) continue;
    while (dirent* entry = readdir(fds)) {
      char target[PATH_MAX];
      std::string link = fd_directory + "/" + entry->d_name;
      ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
      if (length > 0 && std::string(target, static_cast<size_t>(length)) == device) {
        holders.push_back(pid);
        break;
      }
    }
    closedir(fds);
  }
  return holders;
}

struct InterruptCase {
  const char* name;
  std::function<void(VirtualTerminal&)> interrupt;
};
void PrintTo(const InterruptCase& value, std::ostream* out) { *out << value.name; }

class SignalTest : public FaultTest {
 protected:
  // What every way of ending the program from outside leaves behind: a non-zero status, the
  // terminal as it was, and a port that the next run can open.
  void ExpectEndedAndGaveEverythingBack();
};

void SignalTest::ExpectEndedAndGaveEverythingBack() {
  VirtualTerminal& terminal = terminal_;
  const RunningSimulator& receiver = *receiver_;
  std::optional<int> status = terminal.WaitForExit();
  ASSERT_TRUE(status) << "the program did not end\n" << terminal.ScreenDump();
  EXPECT_FALSE(ExitedWith(*status, 0)) << "an interrupted program ended with status 0";

  const termios& before = terminal.InitialModes();
  termios after = terminal.TerminalModes();
  EXPECT_EQ(after.c_lflag & kLocalModes, before.c_lflag & kLocalModes);
  EXPECT_EQ(after.c_iflag & kInputModes, before.c_iflag & kInputModes);
  EXPECT_EQ(after.c_oflag & OPOST, before.c_oflag & OPOST);
  EXPECT_FALSE(terminal.AlternateScreen()) << "the alternate screen is still in use";

  // Nothing but the receiver itself has the device open: a process the program started and
  // left behind would keep the port (and its lock) from the next run.
  char device[PATH_MAX];
  ASSERT_NE(realpath(receiver.DevicePath().c_str(), device), nullptr);
  EXPECT_EQ(ProcessesHolding(device, receiver.Pid()), std::vector<pid_t>())
      << "processes still hold " << device;

  VirtualTerminal next_run;
  next_run.Start({kChanboxBinary, "--port", LinkPath()}, WorkingDirectory());
  EXPECT_TRUE(ShowsMainMenu(next_run));
  EXPECT_TRUE(QuitsCleanly(next_run));
}

class InterruptedTransferTest : public SignalTest,
                                public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedTransferTest, EndsNonZeroRestoresTheTerminalAndFreesThePort) {
  // A receiver that takes its time, so that the transfer is surely under way.
  StartReceiver({"--delay-ms", "100"});
  ASSERT_TRUE(StartProgram());
  terminal_.SendKeys("1");
  ASSERT_TRUE(ShowsText(terminal_, 7, 29, "Memory: 2", kTransferWait));

  GetParam().interrupt(terminal_);
  ExpectEndedAndGaveEverythingBack();
}

auto SendSignal(int signal_number) {
  return [signal_number](VirtualTerminal& terminal) { terminal.Signal(signal_number); };
}

INSTANTIATE_TEST_SUITE_P(
    Interrupts, InterruptedTransferTest,
    ::testing::Values(InterruptCase{"CtrlC",
                                    [](VirtualTerminal& terminal) { terminal.SendKeys("\x03"); }},
                      InterruptCase{"CtrlBackslash",
                                    [](VirtualTerminal& terminal) { terminal.SendKeys("\x1c"); }},
                      InterruptCase{"Sigterm", SendSignal(SIGTERM)},
                      InterruptCase{"Sighup", SendSignal(SIGHUP)},
                      InterruptCase{"Sigpipe", SendSignal(SIGPIPE)},
                      InterruptCase{"Sigusr1", SendSignal(SIGUSR1)},
                      InterruptCase{"Sigalrm", SendSignal(SIGALRM)}),
    [](const auto& info) { return std::string(info.param.name); });

class InterruptedEditorTest : public SignalTest {
 protected:
  void TearDown() override {
    for (pid_t child : editor_) kill(child, SIGKILL);
  }
  std::vector<pid_t> editor_;  // what key 7 started; it runs on after the program ends
};

TEST_F(InterruptedEditorTest, ASignalWhileTheEditorRunsLeavesItNoHoldOnThePort) {
  StartReceiver({});
  // An editor that outlives the hang-up its session gets when the program ends, as one
  // started from a login shell does.
  directory_.WriteFile("chanbox.cfg", SettingsFileBytes(9600, "trap '' HUP; exec sleep 60 #"));
  ASSERT_TRUE(StartProgram());
  terminal_.SendKeys("7");
  ASSERT_TRUE(terminal_.WaitUntil([&] {
    // The editor is under way once the shell has become it (the port is closed on exec).
    editor_ = ChildrenOf(terminal_.Pid());
    std::ifstream name(editor_.empty() ? "" : "/proc/" + std::to_string(editor_[0]) + "/comm");
    std::string command;
    return std::getline(name, command) && command == "sleep";
  })) << "the editor did not start\n"
      << terminal_.ScreenDump();

  terminal_.Signal(SIGTERM);
  ExpectEndedAndGaveEverythingBack();
}

}  // namespace
}  // namespace chanbox::e2e
