// The program ended from outside in the middle of a transfer: Ctrl-C typed, SIGTERM, SIGHUP.
// It ends with a non-zero status, leaves the terminal as it found it, and lets go of the port,
// so that the next run can take it at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <functional>
#include <string>

#include "e2e/fault_session.h"

namespace chanbox::e2e {
namespace {

// The terminal modes a full-screen program changes and must give back.
constexpr tcflag_t kLocalModes = ICANON | ECHO | ISIG | IEXTEN;
constexpr tcflag_t kInputModes = ICRNL | IXON;

struct InterruptCase {
  const char* name;
  std::function<void(VirtualTerminal&)> interrupt;
};
void PrintTo(const InterruptCase& value, std::ostream* out) { *out << value.name; }

class InterruptedTransferTest : public FaultTest,
                                public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedTransferTest, EndsNonZeroRestoresTheTerminalAndFreesThePort) {
  // A receiver that takes its time, so that the transfer is surely under way.
  StartReceiver({"--delay-ms", "100"});
  ASSERT_TRUE(StartProgram());
  terminal_.SendKeys("1");
  ASSERT_TRUE(ShowsText(terminal_, 7, 29, "Memory: 2", kTransferWait));

  GetParam().interrupt(terminal_);
  std::optional<int> status = terminal_.WaitForExit();
  ASSERT_TRUE(status) << "the program did not end\n" << terminal_.ScreenDump();
  EXPECT_FALSE(ExitedWith(*status, 0)) << "an interrupted transfer ended with status 0";

  const termios& before = terminal_.InitialModes();
  termios after = terminal_.TerminalModes();
  EXPECT_EQ(after.c_lflag & kLocalModes, before.c_lflag & kLocalModes);
  EXPECT_EQ(after.c_iflag & kInputModes, before.c_iflag & kInputModes);
  EXPECT_EQ(after.c_oflag & OPOST, before.c_oflag & OPOST);
  EXPECT_FALSE(terminal_.AlternateScreen()) << "the alternate screen is still in use";

  // The port is free: a second run opens it and reaches its menu.
  VirtualTerminal next_run;
  next_run.Start({kChanboxBinary, "--port", LinkPath()}, WorkingDirectory());
  EXPECT_TRUE(ShowsMainMenu(next_run));
  EXPECT_TRUE(QuitsCleanly(next_run));
}

INSTANTIATE_TEST_SUITE_P(
    Interrupts, InterruptedTransferTest,
    ::testing::Values(
        InterruptCase{"CtrlC", [](VirtualTerminal& terminal) { terminal.SendKeys("\x03"); }},
        InterruptCase{"Sigterm", [](VirtualTerminal& terminal) { terminal.Signal(SIGTERM); }},
        InterruptCase{"Sighup", [](VirtualTerminal& terminal) { terminal.Signal(SIGHUP); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chanbox::e2e
