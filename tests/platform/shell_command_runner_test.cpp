#include "platform/shell_command_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace chanbox {
namespace {

TEST(ShellCommandRunner, ReturnsTheCommandsExitStatus) {
  ShellCommandRunner runner;
  const struct {
    const char* command;
    int status;
  } cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"test \"$(echo 'a b' | wc -w)\" -eq 2", 0},  // a whole shell line, quotes and pipes
      {"kill -TERM $$", 128 + SIGTERM},
      {"no-such-command-here 2>/dev/null", 127},
  };
  for (const auto& c : cases) EXPECT_EQ(runner.Run(c.command), c.status) << c.command;
}

TEST(ShellCommandRunner, CtrlCEndsTheCommandButNotTheProgram) {
  // In a child process of its own, since a fault here would end the test program itself.
  EXPECT_EXIT(
      {
        ShellCommandRunner runner;
        int status = runner.Run("kill -INT $PPID; sleep 0.1; exit 7");
        _exit(status);
      },
      ::testing::ExitedWithCode(7), "");
  ShellCommandRunner runner;
  EXPECT_EQ(runner.Run("kill -INT $$"), 128 + SIGINT) << "the command keeps Ctrl-C's meaning";
}

TEST(ShellCommandRunner, PutsTheProgramsOwnInterruptHandlingBack) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  ShellCommandRunner runner;
  runner.Run("true");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace chanbox
