#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "common/settings.h"
#include "shell/screen_text.h"
#include "shell/tune_keys.h"
#include "support/frequency_literal.h"
#include "support/test_program.h"

namespace chanbox::testing {
namespace {

struct PlacedText {
  int row;
  int column;
  const char* text;
};

const PlacedText kMenu[] = {
    {1, 13, "*** ICOM IC-R7000 Memory Backup and Restore Utility ***"},
    {5, 27, "* Radio Memory Functions *"},
    {7, 17, "1. Retrieve Radio Memories into Buffer         "},
    {8, 17, "2. Write Buffer to Radio Memories              "},
    {9, 17, "3. Retrieve Scan Memories 80-99 into Buffer    "},
    {11, 29, "* Disk File Functions *"},
    {13, 17, "4. Retrieve Freq File into Buffer              "},
    {14, 17, "5. Write Buffer to Freq File                   "},
    {16, 31, "* Other Functions *"},
    {18, 17, "6. Display Buffer Contents   8. Set Baud Rate  "},
    {19, 17, "7. Edit Buffer Contents      9. Set Your Editor"},
    {21, 37, "Q. Quit"},
};

bool ShowsMenu(const ScreenGrid& screen) {
  for (const PlacedText& line : kMenu) {
    if (screen.TextAt(line.row, line.column, TextLength(line.text)) != line.text) return false;
  }
  return true;
}

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

constexpr const char* kScribble = "SCRIBBLE";

// Keys from a script, with a picture of the screen taken each time the program waits for one:
// what the operator saw before pressing it. With `scribble` set, the screen is written on after
// each picture, so that the next one shows whether the program drew its screen again.
class ObservingKeyboard : public Keyboard {
 public:
  explicit ObservingKeyboard(ScreenGrid& screen) : screen_(screen) {}
  std::optional<Key> Poll() override { return script.Poll(); }
  Key WaitKey() override {
    seen.push_back(screen_);
    if (scribble) {
      screen_.MoveTo(24, 1);
      screen_.Write(kScribble);
    }
    return script.WaitKey();
  }
  ScriptedKeyboard script;
  std::vector<ScreenGrid> seen;
  bool scribble = false;

 private:
  ScreenGrid& screen_;
};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest()
      : keyboard_(fakes().screen),
        state_(Platform{fakes().screen, keyboard_, fakes().port, fakes().files, fakes().commands,
                        fakes().clock}) {
    state_.receiver.SetDevice(program_.state.receiver.device());
    state_.sources = program_.state.sources;
  }

  FakePlatform& fakes() { return program_.fakes; }
  ScriptedKeyboard& keys() { return keyboard_.script; }

  TestProgram program_;
  ObservingKeyboard keyboard_;
  ProgramState state_;
};

TEST_F(MainMenuTest, ShowMainMenuDrawsEveryLineAtItsPlaceInLightGreyOnBlue) {
  fakes().screen.MoveTo(23, 5);
  fakes().screen.Write("left over");
  ShowMainMenu(state_);
  std::vector<std::string> expected(kScreenRows, std::string(kScreenColumns, ' '));
  for (const PlacedText& line : kMenu) {
    expected[line.row - 1].replace(line.column - 1, std::strlen(line.text), line.text);
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(fakes().screen.RowText(row), expected[row - 1]) << "row " << row;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = fakes().screen.CellAt(row, column);
      ASSERT_EQ(cell.foreground, 7) << row << "," << column;
      ASSERT_EQ(cell.background, 1) << row << "," << column;
    }
  }
  EXPECT_EQ(fakes().screen.CursorRow(), 21);
  EXPECT_EQ(fakes().screen.CursorColumn(), 44);
}

TEST_F(MainMenuTest, ShowMainMenuShowsTheCurrentFile) {
  state_.current_file_name = "scan.frq";
  ShowMainMenu(state_);
  EXPECT_EQ(fakes().screen.TextAt(3, 24, 32), "Current frequency file: scan.frq");
  EXPECT_TRUE(ShowsMenu(fakes().screen));
}

TEST_F(MainMenuTest, InitializeStartsInOrderAndLeavesItsMessageUp) {
  fakes().port.Close();
  fakes().screen.SetColors(2, 0);
  state_.settings = {300, "ed"};
  state_.current_file_name = "old.frq";
  state_.buffer[5].frequency = 145.5_MHz;
  Initialize(state_);

  EXPECT_EQ(fakes().screen.TextAt(1, 13, 55), kBanner);
  EXPECT_EQ(fakes().screen.TextAt(12, 33, 15), "Initializing...");
  EXPECT_EQ(fakes().screen.CellAt(25, 80).background, 1);
  EXPECT_EQ(fakes().screen.CellAt(12, 33).foreground, 7);
  EXPECT_EQ(fakes().files.files.at("chanbox.cfg"), " 9600         vi\r\n");
  EXPECT_EQ(state_.settings, (Settings{9600, "vi"}));
  EXPECT_EQ(state_.current_file_name, "");
  EXPECT_EQ(state_.receiver.link().radio_address(), 0x08);
  EXPECT_EQ(state_.receiver.link().controller_address(), 0xF1);
  EXPECT_TRUE(fakes().port.IsOpen());
  EXPECT_EQ(fakes().port.device, "/dev/ttyFAKE");
  EXPECT_EQ(fakes().port.baud_rate, 9600);
  EXPECT_EQ(state_.receiver.baud_rate(), 9600);
  EXPECT_FALSE(state_.buffer[5].InUse());
}

TEST_F(MainMenuTest, InitializeOpensThePortAtTheSpeedOfTheSettingsFile) {
  fakes().files.files["chanbox.cfg"] = " 4800         vi\r\n";
  Initialize(state_);
  EXPECT_EQ(fakes().port.baud_rate, 4800);
  EXPECT_EQ(state_.receiver.baud_rate(), 4800);
}

TEST_F(MainMenuTest, InitializeStopsOnAnUnreadableSettingsFileBeforeOpeningThePort) {
  fakes().port.Close();
  fakes().files.files["chanbox.cfg"] = "";
  EXPECT_THROW(Initialize(state_), Failure);
  EXPECT_FALSE(fakes().port.IsOpen());
}

// No receiver at the start (it is not plugged in, the port is someone else's): the menu starts,
// says why once, and the keys that need the receiver try the port again.
TEST_F(MainMenuTest, InitializeStartsWithoutAPortThatWillNotOpenAndSaysWhyOnce) {
  fakes().port.Close();
  fakes().port.open_failure = "No such file or directory";
  ASSERT_NO_THROW(Initialize(state_));
  EXPECT_FALSE(fakes().port.IsOpen());
  ASSERT_EQ(state_.start_notes.size(), 1u);
  EXPECT_EQ(state_.start_notes[0], "Cannot open /dev/ttyFAKE: No such file or directory");
  keys().Type("6 1 q");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 5u);  // menu, buffer shown, menu, why not, menu
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[0]));
  EXPECT_EQ(keyboard_.seen[0].TextAt(23, 14, 52),
            "Cannot open /dev/ttyFAKE: No such file or directory.");
  EXPECT_EQ(keyboard_.seen[2].RowText(23), std::string(80, ' ')) << "said once";
}

TEST_F(MainMenuTest, KeysThatNeedTheReceiverSayWhyAndComeBackWhileThePortIsClosed) {
  fakes().port.Close();
  fakes().port.open_failure = "No such file or directory";
  Initialize(state_);
  state_.start_notes.clear();
  for (const std::string key : {"1", "2", "3", "X"}) {
    SCOPED_TRACE(key);
    keyboard_.seen.clear();
    const int opens = fakes().port.opens;
    keys().Type(key + " q");
    RunMainMenu(state_);
    ASSERT_EQ(keyboard_.seen.size(), 3u);
    std::string page;
    for (int row = 1; row <= 25; ++row) page += keyboard_.seen[1].RowText(row);
    EXPECT_NE(page.find("This key needs the receiver, and its port is not open: Cannot open"),
              std::string::npos)
        << page;
    EXPECT_TRUE(ShowsMenu(keyboard_.seen[2]));
    EXPECT_EQ(fakes().port.opens, opens + 1) << "each key tries to open it again";
    EXPECT_TRUE(fakes().port.written.empty());
  }
  // The cable plugged in: the next key that needs the receiver finds it.
  fakes().port.open_failure.reset();
  keyboard_.seen.clear();
  keys().Type("X q");
  RunMainMenu(state_);
  EXPECT_TRUE(fakes().port.IsOpen());
  EXPECT_FALSE(fakes().port.written.empty()) << "the scan command went out";
}

TEST_F(MainMenuTest, InitializeKeepsWhyTheSettingsFilesEditorCommandIsNotRun) {
  fakes().files.files["chanbox.cfg"] = " 1200         touch ~/owned; true\r\n";
  fakes().files.ownerships["chanbox.cfg"] = {65534, "nobody", 0666, kOperatorUser};
  Initialize(state_);
  EXPECT_EQ(fakes().port.baud_rate, 1200) << "its speed is used";
  EXPECT_TRUE(state_.editor_refusal.starts_with("chanbox.cfg is owned by nobody"))
      << state_.editor_refusal;
}

// A lock directory that may not be written: the port opens, and the operator hears of it once.
TEST_F(MainMenuTest, ThePortsOpenNotesStandBelowTheMenuOnceUntilTheNextKey) {
  const std::string note =
      "the port is not locked: cannot write a lock file in /run/lock: Permission denied";
  fakes().port.open_notes = {note};
  keys().Type("00q");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 3u);
  const ScreenGrid& first = keyboard_.seen[0];
  EXPECT_TRUE(ShowsMenu(first));
  auto row = [](const ScreenGrid& screen, int n) {
    std::string text = screen.RowText(n);
    text.erase(text.find_last_not_of(' ') + 1);
    return text.erase(0, text.find_first_not_of(' '));
  };
  EXPECT_EQ(row(first, 23) + " " + row(first, 24),
            "The port is not locked: cannot write a lock file in /run/lock: Permission denied.");
  EXPECT_EQ(row(first, 25), "");
  for (size_t later = 1; later < keyboard_.seen.size(); ++later) {
    EXPECT_TRUE(ShowsMenu(keyboard_.seen[later]));
    EXPECT_EQ(row(keyboard_.seen[later], 23), "") << "said once";
    EXPECT_EQ(row(keyboard_.seen[later], 24), "");
  }
}

TEST(TuningStep, LeftKeysStepDownToTheFloorAndRightKeysStepUp) {
  EXPECT_EQ(Bits(kStartTuningStep), 0x3BA3D70Au);
  EXPECT_EQ(Bits(kTuningStepIncrement), 0x3A03126Fu);
  float step = kStartTuningStep;
  for (int left = 1; left <= 8; ++left) {
    step = SmallerTuningStep(step);
    EXPECT_NEAR(step, 0.005 - 0.0005 * left, 1e-7) << left;
    EXPECT_GT(step, kTuningStepIncrement) << left;
  }
  step = SmallerTuningStep(step);
  EXPECT_EQ(Bits(step), 0x3A03126Fu) << "the ninth Left sets the floor exactly";
  step = SmallerTuningStep(step);
  EXPECT_EQ(Bits(step), 0x3A03126Fu) << "a tenth changes nothing";
  step = LargerTuningStep(step);
  EXPECT_NEAR(step, 0.001, 1e-9);
  EXPECT_EQ(step, 0.0005f + 0.0005f);
}

TEST_F(MainMenuTest, QuitsOnQOrqWithoutDrawingTheMenuAgain) {
  for (char quit : {'q', 'Q'}) {
    keys().Type(std::string(1, quit));
    RunMainMenu(state_);
    EXPECT_EQ(keys().Remaining(), 0u);
  }
  EXPECT_TRUE(ShowsMenu(fakes().screen));
}

TEST_F(MainMenuTest, KeysThatMeanNothingOnlyRedrawTheMenu) {
  const Key idle_keys[] = {
      OrdinaryKey('0'), OrdinaryKey(' '), OrdinaryKey(kEnter), OrdinaryKey(kEscape),
      OrdinaryKey('a'), OrdinaryKey('z'), OrdinaryKey(0),      ExtendedKey(59),
      ExtendedKey(68),  ExtendedKey(133), ExtendedKey(71),     ExtendedKey(83),
      ExtendedKey(104), ExtendedKey(107), ExtendedKey(109),    ExtendedKey(112),
  };
  state_.buffer[1].frequency = 145.5_MHz;
  state_.buffer[2].frequency = 100.0_MHz;
  ChannelBuffer before = state_.buffer;
  for (const Key& key : idle_keys) keys().Press(key);
  keys().Type("q");
  keyboard_.scribble = true;
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), std::size(idle_keys) + 1);
  for (const ScreenGrid& seen : keyboard_.seen) {
    EXPECT_TRUE(ShowsMenu(seen));
    EXPECT_EQ(seen.TextAt(24, 1, 8), "        ") << "the menu was not drawn again";
  }
  EXPECT_TRUE(fakes().port.written.empty()) << "no key above talks to the receiver";
  EXPECT_TRUE(fakes().files.writes.empty());
  EXPECT_EQ(state_.buffer, before);
}

TEST_F(MainMenuTest, MenuKeysWorkInLowerCase) {
  state_.buffer[1].frequency = 145.5_MHz;
  state_.buffer[2].frequency = 100.0_MHz;
  state_.buffer[3].frequency = 100.0_MHz;
  keys().Type("su6 q");
  RunMainMenu(state_);
  // Sorted, the used channels gather at the end; then the repeated 100 MHz is emptied.
  EXPECT_EQ(state_.buffer[97].frequency, 100.0_MHz) << "s sorted";
  EXPECT_FALSE(state_.buffer[98].InUse()) << "u emptied the repeated frequency";
  EXPECT_EQ(state_.buffer[99].frequency, 145.5_MHz);
  ASSERT_EQ(keyboard_.seen.size(), 5u);
  EXPECT_EQ(keyboard_.seen[3].TextAt(25, 26, 28), kPressAnyKey) << "6 showed the buffer";
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[4]));
}

TEST_F(MainMenuTest, KeyOneForgetsTheFileAndEmptiesEveryChannelBeforeRetrieving) {
  state_.current_file_name = "scan.frq";
  state_.buffer[5].frequency = 145.5_MHz;
  state_.buffer[85].frequency = 440.0_MHz;
  keys().Type("1 q");  // the space bar stops the transfer before its first channel
  RunMainMenu(state_);
  EXPECT_EQ(state_.current_file_name, "");
  EXPECT_FALSE(state_.buffer[5].InUse());
  EXPECT_FALSE(state_.buffer[85].InUse());
}

TEST_F(MainMenuTest, KeyThreeKeepsTheFileAndChannelsBelowEighty) {
  state_.current_file_name = "scan.frq";
  state_.buffer[79].frequency = 145.5_MHz;
  state_.buffer[80].frequency = 440.0_MHz;
  state_.buffer[99].frequency = 441.0_MHz;
  keys().Type("3 q");
  RunMainMenu(state_);
  EXPECT_EQ(state_.current_file_name, "scan.frq");
  EXPECT_EQ(state_.buffer[79].frequency, 145.5_MHz);
  EXPECT_FALSE(state_.buffer[80].InUse());
  EXPECT_FALSE(state_.buffer[99].InUse());
}

TEST_F(MainMenuTest, KeysEightAndNineOpenTheSettingsScreens) {
  keys().Type("8\r9\rq");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 5u);
  EXPECT_EQ(keyboard_.seen[1].TextAt(14, 31, 20), "Select a baud rate? ");
  EXPECT_EQ(keyboard_.seen[3].TextAt(7, 36, 11), "Change to? ");
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[4]));
}

TEST_F(MainMenuTest, AFailingOperationIsShownAndTheMenuComesBackUnchanged) {
  fakes().files.write_failures["chanbox.cfg"] = "No space left on device";
  keys().Type("9emacs\r q");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 9u);  // menu, six keys of the answer, the failure, menu
  const ScreenGrid& failure = keyboard_.seen[7];
  EXPECT_EQ(failure.TextAt(12, 16, 49), "Cannot write chanbox.cfg: No space left on device");
  EXPECT_EQ(failure.TextAt(20, 26, 28), kPressAnyKey);
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[8]));
  EXPECT_EQ(state_.settings.editor_command, "vi");
}

// A stand-in for the receiver on the fake port: every frame is echoed; the current frequency
// is reported as 100 MHz in FM, and set commands are answered OK.
class FakeReceiver {
 public:
  explicit FakeReceiver(FakeSerialPort& port) : port_(port) {
    port_.on_write = [this](std::span<const uint8_t> frame) { Answer(frame); };
  }
  std::vector<Bytes> set_frequency_data;

 private:
  void Answer(std::span<const uint8_t> frame) {
    port_.Queue(Bytes(frame.begin(), frame.end()));
    if (frame.size() < 6) return;
    switch (frame[4]) {
      case 0x03:
        port_.Queue({0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFD});
        break;
      case 0x04:
        port_.Queue({0xFE, 0xFE, 0xF1, 0x08, 0x04, 0x05, 0x01, 0xFD});
        break;
      default:
        if (frame[4] == 0x05) set_frequency_data.emplace_back(frame.begin() + 5, frame.end() - 1);
        port_.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD});
        break;
    }
  }
  FakeSerialPort& port_;
};

TEST_F(MainMenuTest, CursorKeysTuneByTheStepInSinglePrecision) {
  FakeReceiver receiver(fakes().port);
  keys().Press(ExtendedKey(kKeyUp));    // 100.005
  keys().Press(ExtendedKey(kKeyDown));  // 99.995
  for (int left = 0; left < 10; ++left) keys().Press(ExtendedKey(kKeyLeft));
  keys().Press(ExtendedKey(kKeyUp));  // 100.0005 at the floor
  keys().Press(ExtendedKey(kKeyRight));
  keys().Press(ExtendedKey(kKeyUp));  // 100.001
  keys().Type("q");
  RunMainMenu(state_);
  const std::vector<Bytes> expected = {
      {0x00, 0x50, 0x00, 0x00, 0x01},
      {0x00, 0x50, 0x99, 0x99, 0x00},
      {0x00, 0x05, 0x00, 0x00, 0x01},
      {0x00, 0x10, 0x00, 0x00, 0x01},
  };
  EXPECT_EQ(receiver.set_frequency_data, expected);
  for (const ScreenGrid& seen : keyboard_.seen) EXPECT_TRUE(ShowsMenu(seen));
}

TEST_F(MainMenuTest, AltKeysWhoseCodesUpperCaseToCursorKeysDoNotTune) {
  FakeReceiver receiver(fakes().port);
  for (int alt : {104, 112}) keys().Press(ExtendedKey(alt));   // would be Up, Down
  for (int i = 0; i < 9; ++i) keys().Press(ExtendedKey(107));  // would be Left
  keys().Press(ExtendedKey(109));                              // would be Right
  keys().Press(ExtendedKey(kKeyUp));
  keys().Type("q");
  RunMainMenu(state_);
  const std::vector<Bytes> only_the_real_up = {{0x00, 0x50, 0x00, 0x00, 0x01}};
  EXPECT_EQ(receiver.set_frequency_data, only_the_real_up) << "the step is still 0.005";
}

TEST_F(MainMenuTest, APortErrorAtTheMenuIsShownAndThePortOpenedAgain) {
  keys().Press(ExtendedKey(kKeyUp));  // nobody answers on the fake port
  keys().Type(" q");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 3u);
  EXPECT_NE(keyboard_.seen[1].ToString().find("No answer from the receiver"), std::string::npos)
      << keyboard_.seen[1].ToString();
  EXPECT_EQ(fakes().port.closes, 1);
  EXPECT_EQ(fakes().port.opens, 1);
  EXPECT_TRUE(fakes().port.IsOpen());
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[2]));
}

TEST_F(MainMenuTest, APortThatCannotBeOpenedAgainIsSaidOnTheSamePageAndTheMenuCarriesOn) {
  fakes().port.open_failure = "No such device";
  keys().Press(ExtendedKey(kKeyUp));
  keys().Type(" q");
  RunMainMenu(state_);
  ASSERT_EQ(keyboard_.seen.size(), 3u);
  const std::string page = keyboard_.seen[1].ToString();
  EXPECT_NE(page.find("No answer from the receiver"), std::string::npos) << page;
  EXPECT_NE(page.find("Cannot open /dev/ttyFAKE: No such device"), std::string::npos) << page;
  EXPECT_TRUE(ShowsMenu(keyboard_.seen[2]));
}

}  // namespace
}  // namespace chanbox::testing
