#include "platform/exit_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace chanbox {
namespace {

std::string g_order;  // what the steps did, in the order they did it
void FirstStep() noexcept { g_order += "first "; }
void SecondStep() noexcept { g_order += "second "; }
void SayRestored() noexcept {
  static const char kText[] = "restored\n";
  (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
}

// The wait status of a child, or nullopt when it is still running after a few seconds.
std::optional<int> WaitBriefly(pid_t pid) {
  for (int tries = 0; tries < 500; ++tries) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

TEST(ExitGuard, RestoresOnceInTheReverseOrderOfSettingUp) {
  g_order.clear();
  {
    ExitGuard guard;
    guard.AddStep(FirstStep);
    guard.AddStep(SecondStep);
    guard.RestoreNow();
    guard.RestoreNow();
  }
  EXPECT_EQ(g_order, "second first ");
}

TEST(ExitGuard, RestoresWhenItGoesOutOfScope) {
  g_order.clear();
  {
    ExitGuard guard;
    guard.AddStep(FirstStep);
  }
  EXPECT_EQ(g_order, "first ");
}

struct SignalCase {
  const char* name;
  int signal_number;
};

class ExitGuardSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ExitGuardSignalTest, ASignalRestoresAndEndsWith128PlusItsNumber) {
  const int signal_number = GetParam().signal_number;
  EXPECT_EXIT(
      {
        ExitGuard guard;
        guard.AddStep(SayRestored);
        raise(signal_number);
        pause();
      },
      ::testing::ExitedWithCode(128 + signal_number), "restored");
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitGuardSignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExitGuard, EndsTheSimulatedReceiver) {
  pid_t simulator = fork();
  ASSERT_GE(simulator, 0);
  if (simulator == 0) {
    pause();
    _exit(0);
  }
  {
    ExitGuard guard;
    guard.EndProcessOnExit(simulator);
  }
  std::optional<int> status = WaitBriefly(simulator);
  ASSERT_TRUE(status.has_value()) << "the simulator was left running";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

}  // namespace
}  // namespace chanbox
