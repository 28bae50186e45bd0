// The harness itself: if it misread the screen, every other test here would prove nothing.

#include "e2e/terminal_harness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "e2e/scratch_directory.h"

namespace chanbox::e2e {
namespace {

TEST(VirtualTerminalTest, ReadsTextColoursAndExitStatusOfARealProgram) {
  ScratchDirectory directory;
  VirtualTerminal terminal;
  // Row 3, column 10 in light grey on blue, then wait for one line of input and echo it.
  terminal.Start({"/bin/sh", "-c",
                  "printf '\\033[3;10H\\033[37;44mgrey on blue\\033[0m'; read line; "
                  "printf '\\033[5;1Hgot %s' \"$line\"; exit 3"},
                 directory.Path());
  ASSERT_TRUE(terminal.WaitForText(3, 10, "grey on blue")) << terminal.ScreenDump();
  EXPECT_EQ(terminal.ColorsAt(3, 10), (CellColors{7, 4}));
  EXPECT_EQ(terminal.ColorsAt(3, 9), (CellColors{kDefaultColor, kDefaultColor}));
  terminal.SendKeys("abc\r");
  ASSERT_TRUE(terminal.WaitForText(5, 1, "got abc")) << terminal.ScreenDump();
  auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(ExitedWith(*status, 3));
}

TEST(VirtualTerminalTest, GivesUpOnAProgramThatNeverEndsAndKillsIt) {
  ScratchDirectory directory;
  pid_t pid;
  {
    VirtualTerminal terminal;
    terminal.Start({"/bin/sh", "-c", "exec sleep 60"}, directory.Path());
    pid = terminal.Pid();
    EXPECT_FALSE(terminal.WaitForText(1, 1, "never", 100ms));
    EXPECT_FALSE(terminal.WaitForExit(100ms).has_value());
  }
  EXPECT_EQ(kill(pid, 0), -1) << "the program outlived its terminal";
}

}  // namespace
}  // namespace chanbox::e2e
