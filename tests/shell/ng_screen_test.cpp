// The menu's screens of the receiver's answers: the NG screen and the scan test's frames.

#include "shell/ng_screen.h"

#include <gtest/gtest.h>

#include "shell/scan_test.h"
#include "support/test_program.h"

namespace chanbox::testing {
namespace {

TEST(NgScreens, ShowTheNgScreenAtTheCursorWithBothTracesFromColumn29) {
  TestProgram program;
  ScreenGrid& screen = program.fakes.screen;
  screen.MoveTo(7, 29);
  screen.Write("Memory: 5  145.5000Mhz");
  screen.EndLine();
  program.fakes.keyboard.Type(" ");
  NgScreens ng_screens(program.state);

  ng_screens.Refused({" FE FE 8 F1 8 5 FD", " FE FE F1 8 FA FD"});

  EXPECT_EQ(screen.RowText(7).substr(28, 22), "Memory: 5  145.5000Mhz");  // not cleared
  EXPECT_EQ(screen.RowText(8), std::string(80, ' '));
  EXPECT_EQ(screen.TextAt(9, 1, 14), "*** ERROR *** ");
  EXPECT_EQ(screen.TextAt(10, 1, 28), "Last message out            ");
  EXPECT_EQ(screen.TextAt(10, 29, 19), " FE FE 8 F1 8 5 FD ");
  EXPECT_EQ(screen.TextAt(11, 1, 28), "Last message back           ");
  EXPECT_EQ(screen.TextAt(11, 29, 18), " FE FE F1 8 FA FD ");
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(program.fakes.keyboard.Remaining(), 0u);
}

TEST(DumpFrameHex, PrintsEachByteWithASpaceAfterItThenEndsTheLine) {
  TestProgram program;
  ScreenGrid& screen = program.fakes.screen;
  screen.MoveTo(4, 1);
  DumpFrameHex(program.state, {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD});
  EXPECT_EQ(screen.RowText(4).substr(0, 19), "FE FE F1 8 FB FD   ");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

}  // namespace
}  // namespace chanbox::testing
