// The real program at start-up and in its main menu, seen through an 80x25 xterm. The port is a
// plain pseudo-terminal: nothing answers on it, and nothing here needs an answer.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "e2e/chanbox_session.h"
#include "e2e/pty_port.h"

namespace chanbox::e2e {
namespace {

constexpr int kBlue = 4;       // the PC's blue (colour 1) in the terminal's ANSI order
constexpr int kLightGrey = 7;  // the same index in both orders

const char kBanner[] = "*** ICOM IC-R7000 Memory Backup and Restore Utility ***";

std::vector<std::string> MainMenuRows() {
  std::vector<std::string> rows(25, std::string(80, ' '));
  rows[0] = RowWith(13, kBanner);
  rows[4] = RowWith(27, "* Radio Memory Functions *");
  rows[6] = RowWith(17, "1. Retrieve Radio Memories into Buffer         ");
  rows[7] = RowWith(17, "2. Write Buffer to Radio Memories              ");
  rows[8] = RowWith(17, "3. Retrieve Scan Memories 80-99 into Buffer    ");
  rows[10] = RowWith(29, "* Disk File Functions *");
  rows[12] = RowWith(17, "4. Retrieve Freq File into Buffer              ");
  rows[13] = RowWith(17, "5. Write Buffer to Freq File                   ");
  rows[15] = RowWith(31, "* Other Functions *");
  rows[17] = RowWith(17, "6. Display Buffer Contents   8. Set Baud Rate  ");
  rows[18] = RowWith(17, "7. Edit Buffer Contents      9. Set Your Editor");
  rows[20] = RowWith(37, "Q. Quit");
  return rows;
}

class MainMenuTest : public ::testing::Test {
 protected:
  void StartProgram() {
    StartChanbox(terminal_, directory_, port_.DevicePath());
    ASSERT_TRUE(ShowsMainMenu(terminal_));
  }

  ScratchDirectory directory_;
  PtyPort port_;
  VirtualTerminal terminal_;
};

TEST_F(MainMenuTest, ShowsTheBannerAndInitializingBeforeTheMenu) {
  StartProgram();
  // Look at the screen as it stood just before the menu was drawn.
  const std::string& output = terminal_.Output();
  size_t menu_at = output.find("* Radio Memory Functions *");
  size_t initializing_at = output.find("Initializing...");
  ASSERT_NE(initializing_at, std::string::npos) << "\"Initializing...\" never reached the terminal";
  ASSERT_LT(initializing_at, menu_at);
  VirtualTerminal before_menu;
  before_menu.Replay(output.substr(0, initializing_at + 15));
  EXPECT_EQ(before_menu.TextAt(1, 13, 55), kBanner) << before_menu.ScreenDump();
  EXPECT_EQ(before_menu.TextAt(12, 33, 15), "Initializing...") << before_menu.ScreenDump();
}

TEST_F(MainMenuTest, DrawsEveryMenuTextAtItsPlaceInLightGreyOnBlue) {
  StartProgram();
  ASSERT_TRUE(ShowsScreen(terminal_, MainMenuRows()));
  // The whole screen is cleared to blue, not only the cells that hold text.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      CellColors colors = terminal_.ColorsAt(row, column);
      ASSERT_EQ(colors.background, kBlue) << "row " << row << ", column " << column;
      if (terminal_.TextAt(row, column, 1) != " ") {
        ASSERT_EQ(colors.foreground, kLightGrey) << "row " << row << ", column " << column;
      }
    }
  }
  EXPECT_TRUE(terminal_.WaitUntil([&] {
    return terminal_.CursorRow() == 21 && terminal_.CursorColumn() == 44;
  })) << "cursor at row "
      << terminal_.CursorRow() << ", column " << terminal_.CursorColumn();
}

TEST_F(MainMenuTest, KeySixShowsTheEmptyBufferInFiveBlocks) {
  StartProgram();
  terminal_.SendKeys("6");
  ASSERT_TRUE(ShowsText(terminal_, 25, 26, "Press any key to continue..."));
  std::vector<std::string> rows(25, std::string(80, ' '));
  rows[0] = RowWith(13, kBanner);
  const struct {
    int first, last, column;
  } blocks[] = {{1, 20, 1}, {21, 40, 16}, {41, 60, 31}, {61, 80, 46}, {81, 99, 61}};
  for (const auto& block : blocks) {
    for (int channel = block.first; channel <= block.last; ++channel) {
      std::string number = (channel < 10 ? " " : "") + std::to_string(channel) + ".";
      PlaceText(rows[static_cast<size_t>(channel - block.first + 3)], block.column, number);
    }
  }
  PlaceText(rows[24], 26, "Press any key to continue...");
  EXPECT_TRUE(ShowsScreen(terminal_, rows));
  terminal_.SendKeys("x");
  EXPECT_TRUE(ShowsMainMenu(terminal_));
}

// A cursor key answers "Press any key to continue..." whole: nothing of it reaches the menu,
// where Up would ask the receiver for its frequency.
TEST_F(MainMenuTest, ACursorKeyAtPressAnyKeyIsTakenWhole) {
  StartProgram();
  terminal_.SendKeys("6");
  ASSERT_TRUE(ShowsText(terminal_, 25, 26, "Press any key to continue..."));
  terminal_.PressKey(TerminalKey::kUp);
  ASSERT_TRUE(ShowsMainMenu(terminal_));
  // One key at a time: once the buffer shows again, anything left of the Up has been handled.
  terminal_.SendKeys("6");
  ASSERT_TRUE(ShowsText(terminal_, 25, 26, "Press any key to continue...", 3s));
  EXPECT_EQ(port_.ReadAvailable(0ms), "") << "the receiver was asked something";
}

TEST_F(MainMenuTest, CreatesTheSettingsFileAndOpensThePortAtNineThousandSixHundred) {
  StartProgram();
  EXPECT_EQ(directory_.ReadFile("chanbox.cfg"), SettingsFileBytes(9600));
  EXPECT_EQ(port_.BaudRate(), 9600);
}

TEST_F(MainMenuTest, KeyEightThenTwoReopensThePortAt1200AndRewritesTheSettingsFile) {
  StartProgram();
  terminal_.SendKeys("8");
  ASSERT_TRUE(ShowsCentered(terminal_, 5, "Current baud rate: 9600"));
  ASSERT_TRUE(ShowsQuestion(terminal_, 14, "Select a baud rate"));
  terminal_.SendKeys("2\r");
  ASSERT_TRUE(ShowsCentered(terminal_, 17, "Baud rate has been reset to 1200"));
  ASSERT_TRUE(ShowsText(terminal_, 20, 26, "Press any key to continue..."));
  EXPECT_EQ(directory_.ReadFile("chanbox.cfg"), std::string(" 1200         vi\r\n"));
  EXPECT_EQ(port_.BaudRate(), 1200);
  terminal_.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal_));
  EXPECT_TRUE(QuitsCleanly(terminal_));
}

TEST_F(MainMenuTest, KeyNineKeepsTheEditorForTheNextStart) {
  StartProgram();
  terminal_.SendKeys("9");
  ASSERT_TRUE(ShowsQuestion(terminal_, 7, "Change to"));
  terminal_.SendKeys("nano -w\r");
  ASSERT_TRUE(ShowsCentered(terminal_, 9, "Your editor has been changed to nano -w"));
  EXPECT_EQ(directory_.ReadFile("chanbox.cfg"), SettingsFileBytes(9600, "nano -w"));
  terminal_.SendKeys(" ");
  ASSERT_TRUE(QuitsCleanly(terminal_));

  VirtualTerminal second_run;
  StartChanbox(second_run, directory_, port_.DevicePath());
  ASSERT_TRUE(ShowsMainMenu(second_run));
  second_run.SendKeys("9");
  EXPECT_TRUE(ShowsCentered(second_run, 5, "Your current editor: nano -w"));
}

// A settings file that is there but says nothing usable stops the start with a message that
// names it, rather than a program running on values it did not read.
TEST_F(MainMenuTest, AnUnreadableSettingsFileStopsTheStartNamingTheFile) {
  directory_.WriteFile("chanbox.cfg", "");
  StartChanbox(terminal_, directory_, port_.DevicePath());
  auto status = terminal_.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal_.ScreenDump();
  EXPECT_FALSE(ExitedWith(*status, 0));
  EXPECT_TRUE(terminal_.Find("chanbox.cfg").has_value()) << terminal_.ScreenDump();
}

TEST_F(MainMenuTest, QuitsWithStatusZeroAndGivesTheTerminalBack) {
  StartProgram();
  ASSERT_TRUE(QuitsCleanly(terminal_));
  EXPECT_FALSE(terminal_.AlternateScreen()) << "the alternate screen was never left";
  termios modes = terminal_.TerminalModes();
  termios initial = terminal_.InitialModes();
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), initial.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_EQ(modes.c_iflag & ICRNL, initial.c_iflag & ICRNL);
  EXPECT_EQ(modes.c_oflag & OPOST, initial.c_oflag & OPOST);
}

// The program blocks on the keyboard while the menu waits; a polling loop would burn a core.
TEST_F(MainMenuTest, UsesNoProcessorTimeWhileTheMenuWaits) {
  StartProgram();
  auto cpu_ticks = [&] {
    std::ifstream stat("/proc/" + std::to_string(terminal_.Pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
      if (index == 14 || index == 15) ticks += std::stol(field);  // utime, stime
    }
    return ticks;
  };
  long before = cpu_ticks();
  terminal_.WaitUntil([] { return false; }, 500ms);
  long used_ms = (cpu_ticks() - before) * 1000 / sysconf(_SC_CLK_TCK);
  // A busy loop would use nearly all of the half second.
  EXPECT_LT(used_ms, 100);
}

struct SignalCase {
  const char* name;
  int signal_number;  // sent to the program, or
  const char* typed;  // typed at the menu (the terminal makes the signal)
};
void PrintTo(const SignalCase& value, std::ostream* out) { *out << value.name; }

class EndedBySignalTest : public MainMenuTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndedBySignalTest, EndsNonZeroAndGivesTheTerminalBack) {
  StartProgram();
  if (GetParam().typed != nullptr) {
    terminal_.SendKeys(GetParam().typed);
  } else {
    terminal_.Signal(GetParam().signal_number);
  }
  auto status = terminal_.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the signal";
  EXPECT_FALSE(ExitedWith(*status, 0)) << "wait status " << *status;
  EXPECT_FALSE(terminal_.AlternateScreen()) << "the alternate screen was never left";
  termios modes = terminal_.TerminalModes();
  termios initial = terminal_.InitialModes();
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), initial.c_lflag & (ECHO | ICANON));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM, nullptr},
                                           SignalCase{"Hangup", SIGHUP, nullptr},
                                           SignalCase{"Interrupt", SIGINT, nullptr},
                                           SignalCase{"CtrlC", 0, "\x03"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Start-up failures: the operator reads why on the terminal, and the status says it failed.
struct StartFailureCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* shown;  // part of the message the terminal must show afterwards
};
void PrintTo(const StartFailureCase& value, std::ostream* out) { *out << value.name; }

class StartFailureTest : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailureTest, ShowsWhyAndEndsNonZeroWithTheTerminalGivenBack) {
  ScratchDirectory directory;
  VirtualTerminal terminal;
  std::vector<std::string> command = {kChanboxBinary};
  command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  terminal.Start(command, directory.Path());
  auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_FALSE(ExitedWith(*status, 0));
  EXPECT_FALSE(terminal.AlternateScreen());
  // What is left on the screen after the exit is what the operator gets to read.
  EXPECT_TRUE(terminal.Find(GetParam().shown).has_value()) << terminal.ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartFailureTest,
    // A port that does not open is no start failure (the menu starts without it: see
    // MenuWithoutAPort); a trace that cannot be written is.
    ::testing::Values(StartFailureCase{"TraceNowhere",
                                       {"--simulate", "--trace", "/nonexistent/trace.log"},
                                       "Cannot open the trace file /nonexistent/trace.log"},
                      StartFailureCase{"TraceOnTheScreen",
                                       {"--simulate", "--trace", "-"},
                                       "--trace - would write into the menu's screen"},
                      StartFailureCase{"UnknownOption", {"--bogus"}, "--port"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, AnUnknownOptionEndsWithStatusTwo) {
  ScratchDirectory directory;
  VirtualTerminal terminal;
  terminal.Start({kChanboxBinary, "--bogus"}, directory.Path());
  auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(ExitedWith(*status, 2)) << "wait status " << *status;
  EXPECT_FALSE(directory.Exists("chanbox.cfg")) << "a refused start must not touch the settings";
}

TEST(SmallTerminalTest, ATerminalSmallerThanTheScreenGetsAMessageNotABrokenScreen) {
  ScratchDirectory directory;
  PtyPort port;
  VirtualTerminal terminal(24, 80);
  StartChanbox(terminal, directory, port.DevicePath());
  bool said_so = terminal.WaitUntil(
      [&] { return terminal.Find("80").has_value() && terminal.Find("25").has_value(); });
  EXPECT_TRUE(said_so) << terminal.ScreenDump();
  EXPECT_NE(terminal.TextAt(7, 17, 11), "1. Retrieve") << "the menu was drawn anyway";
}

}  // namespace
}  // namespace chanbox::e2e
