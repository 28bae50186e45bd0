// The menu on the terminals listeners have: one without colours wanted (NO_COLOR), one that
// cannot place text (TERM=dumb), one a line short that can be asked to grow, and a start with
// no receiver plugged in.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/chanbox_session.h"
#include "e2e/pty_port.h"

namespace chanbox::e2e {
namespace {

// Searches the raw bytes the program wrote, escape sequences included, so a match says nothing of
// where or whether the text still stands on the screen.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

::testing::AssertionResult EndsWith(VirtualTerminal& terminal, int code) {
  // The wait is bounded by kPromptWait, five seconds; nullopt means the program has not ended by
  // then.
  std::optional<int> status = terminal.WaitForExit();
  if (!status) return ::testing::AssertionFailure() << "still running\n" << terminal.Output();
  // The raw wait status goes into the message, not the exit code: on Linux an exit with code 1
  // prints as 256. Death by a signal fails here whatever the code.
  if (!ExitedWith(*status, code)) {
    return ::testing::AssertionFailure() << "ended with status " << *status << "\n"
                                         << terminal.Output();
  }
  return ::testing::AssertionSuccess();
}

TEST(Terminals, NoColorDrawsTheMenuInTheTerminalsOwnColours) {
  ScratchDirectory directory;
  // Set but empty has to behave like not set; only a value with something in it turns the colours
  // off.
  for (const char* no_color : {"", "1"}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + no_color);
    VirtualTerminal terminal;
    terminal.Start({kChanboxBinary, "--simulate"}, directory.Path(),
                   {std::string("NO_COLOR=") + no_color});
    ASSERT_TRUE(ShowsMainMenu(terminal));
    // For "" the first character is the terminator, so light grey on blue (7, 4) is expected; for
    // "1" both sides must stay at kDefaultColor, meaning the program never set a colour.
    const CellColors expected =
        *no_color == '\0' ? CellColors{7, 4} : CellColors{kDefaultColor, kDefaultColor};
    EXPECT_EQ(terminal.ColorsAt(7, 17), expected) << "a menu entry";
    // The last cell of the default 25x80 screen.
    EXPECT_EQ(terminal.ColorsAt(25, 80), expected) << "the blank screen around it";
    EXPECT_TRUE(QuitsCleanly(terminal));
  }
}

TEST(Terminals, ATerminalThatCannotMoveItsCursorIsRefusedBeforeTheScreenIsTaken) {
  ScratchDirectory directory;
  // Each `term` goes to Start unchanged as an environment entry. The last has no "=", which takes
  // TERM out of the environment instead of setting it.
  const struct {
    const char* term;
    const char* said;
  } cases[] = {
      {"TERM=dumb", "which TERM=dumb cannot"},
      {"TERM=chanbox-unknown", "\"chanbox-unknown\" is not in the terminfo database"},
      {"TERM", "TERM is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    VirtualTerminal terminal;
    terminal.Start({kChanboxBinary, "--simulate"}, directory.Path(), {c.term});
    // The exit comes first, so that the checks for absent output and files below look at a
    // finished run.
    ASSERT_TRUE(EndsWith(terminal, 1));
    const std::string& output = terminal.Output();
    EXPECT_TRUE(Contains(output, "chanbox needs a terminal that can move its cursor")) << output;
    EXPECT_TRUE(Contains(output, c.said)) << output;
    // This sequence switches an xterm to its alternate screen.
    EXPECT_FALSE(Contains(output, "\x1b[?1049h")) << "the screen was taken";
    EXPECT_FALSE(directory.Exists("chanbox.cfg")) << "nothing started";
  }
}

TEST(Terminals, ATerminalOneLineShortIsAskedToGrowAndTheMenuStarts) {
  ScratchDirectory directory;
  // One row fewer than the 25 the menu needs.
  VirtualTerminal terminal(24, 80);
  terminal.HonourResizeRequests(true);  // as xterm and VTE terminals do
  terminal.Start({kChanboxBinary, "--simulate"}, directory.Path());
  ASSERT_TRUE(ShowsMainMenu(terminal));
  // Row 25 exists only once the terminal has grown from 24 rows; 80 blanks cover its full width.
  EXPECT_TRUE(ShowsText(terminal, 25, 1, std::string(80, ' ')));
  EXPECT_TRUE(Contains(terminal.Output(), "\x1b[8;25;80t"));
  EXPECT_TRUE(QuitsCleanly(terminal));
}

TEST(Terminals, ATerminalThatDoesNotGrowGetsTheMessageAsBefore) {
  ScratchDirectory directory;
  VirtualTerminal terminal(24, 80);  // the request ignored, as most terminals do
  terminal.Start({kChanboxBinary, "--simulate"}, directory.Path());
  ASSERT_TRUE(EndsWith(terminal, 1));
  const std::string& output = terminal.Output();
  // A second request would put the last match further on than the first.
  EXPECT_EQ(output.find("\x1b[8;25;80t"), output.rfind("\x1b[8;25;80t")) << "asked once";
  EXPECT_TRUE(Contains(output,
                       "chanbox needs a terminal of at least 80x25 (this one is 80x24): "
                       "make the window one line taller"))
      << output;
}

// No receiver yet: the files keys work, the reason was said once, and a key that needs the
// receiver says why and comes back.
TEST(MenuWithoutAPort, StartsSaysWhyOnceAndTheFileKeysWork) {
  ScratchDirectory directory;
  directory.WriteFile("scan.frq", "145.5000\tFM\tCall\r\n");
  // Nothing creates this path, so opening it fails with "No such file or directory".
  const std::string missing = directory.PathOf("ttyUSB9");
  VirtualTerminal terminal;
  StartChanbox(terminal, directory, missing);
  ASSERT_TRUE(ShowsMainMenu(terminal));
  ASSERT_TRUE(ShowsSentence(terminal, "Cannot open " + missing + ": No such file or directory"));

  terminal.SendKeys("4");
  ASSERT_TRUE(ShowsTextAnywhere(terminal, "Enter Choice? "));
  ASSERT_TRUE(ShowsTextAnywhere(terminal, "scan"));
  terminal.SendKeys("1\r");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  EXPECT_TRUE(ShowsTextAnywhere(terminal, "Current frequency file: scan.frq"));
  // Looks at the screen as it is now, since the raw output still holds the first message.
  EXPECT_FALSE(Contains(ScreenSentences(terminal), "Cannot open")) << "said once";
  terminal.SendKeys("6");
  ASSERT_TRUE(ShowsText(terminal, 4, 1, " 1. 145.5000~2 "));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));

  // Key 1 retrieves from the receiver, unlike keys 4 and 6 above, which work on files and the
  // buffer.
  terminal.SendKeys("1");
  ASSERT_TRUE(ShowsSentence(terminal,
                            "This key needs the receiver, and its port is not open: "
                            "Cannot open " +
                                missing + ": No such file or directory."));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  // The refused retrieval must not have emptied the buffer loaded from scan.frq.
  terminal.SendKeys("6");
  EXPECT_TRUE(ShowsText(terminal, 4, 1, " 1. 145.5000~2 ")) << "the buffer kept";
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  EXPECT_TRUE(QuitsCleanly(terminal));
}

TEST(MenuWithoutAPort, AReceiverPluggedInLaterIsFoundByTheNextKeyThatNeedsIt) {
  ScratchDirectory directory;
  // Declared before the terminal and so destroyed after it: the port outlives the program that
  // uses it.
  PtyPort port;
  const std::string later = directory.PathOf("ttyUSB0");
  VirtualTerminal terminal;
  StartChanbox(terminal, directory, later);
  ASSERT_TRUE(ShowsMainMenu(terminal));
  ASSERT_TRUE(ShowsSentence(terminal, "Cannot open " + later));
  // The name the program was started with now leads to the pty, with no restart and no new
  // setting.
  ASSERT_EQ(symlink(port.DevicePath().c_str(), later.c_str()), 0);  // the cable plugged in
  terminal.SendKeys("X");
  // The scan command, FE FE 08 F1 0E 42 FD: the port opened for the key.
  EXPECT_EQ(port.Read(7, kPromptWait), std::string("\xFE\xFE\x08\xF1\x0E\x42\xFD", 7))
      << terminal.ScreenDump();
}

}  // namespace
}  // namespace chanbox::e2e
