// The keys of the main menu that talk to the receiver at once — the cursor keys and "X", and
// the Alt keys that must not — with the real program on the simulated receiver's pseudo-terminal,
// its frames read from the log.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>

#include "e2e/chanbox_session.h"
#include "e2e/simulator_harness.h"

namespace chanbox::e2e {
namespace {

constexpr uint8_t kSetFrequency = 0x05;

// The MHz of a set-frequency frame's five data bytes (packed BCD, least significant first).
double FrequencyOf(const LoggedFrame& frame) {
  double hertz = 0;
  for (size_t n = 10; n-- > 5;) {
    hertz = hertz * 100 + (frame.bytes[n] >> 4) * 10 + (frame.bytes[n] & 0x0F);
  }
  return hertz / 1e6;
}

std::vector<LoggedFrame> SetFrequencyFrames(const std::vector<LoggedFrame>& frames) {
  std::vector<LoggedFrame> found;
  for (const auto& frame : frames) {
    if (frame.from_controller && frame.Command() == kSetFrequency && frame.bytes.size() == 11) {
      found.push_back(frame);
    }
  }
  return found;
}

class RadioKeysTest : public ::testing::Test {
 protected:
  void StartWith(const std::vector<std::string>& simulator_options) {
    receiver_.emplace(directory_.Path(), simulator_options);
    StartChanbox(terminal_, directory_, receiver_->DevicePath());
    ASSERT_TRUE(ShowsMainMenu(terminal_));
  }

  /// Waits until the program has sent `count` set-frequency frames.
  ::testing::AssertionResult SentSetFrequencyFrames(size_t count) {
    if (terminal_.WaitUntil(
            [&] { return SetFrequencyFrames(receiver_->Frames()).size() >= count; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fewer than " << count << " set-frequency frames\n"
                                         << terminal_.ScreenDump();
  }

  /// Key "6" and back: when the buffer screen shows, every key before it has been handled.
  ::testing::AssertionResult HandledEveryKey() {
    terminal_.SendKeys("6");
    auto shown = ShowsText(terminal_, 25, 26, "Press any key to continue...");
    if (!shown) return shown;
    terminal_.SendKeys(" ");
    return ShowsMainMenu(terminal_);
  }

  ScratchDirectory directory_;
  std::optional<SimulatedReceiver> receiver_;
  VirtualTerminal terminal_;
};

struct TuningCase {
  const char* name;
  std::vector<TerminalKey> keys;  // the last one is Up or Down
  double expected_mhz;            // from the receiver's 145.000 MHz at start
};
void PrintTo(const TuningCase& value, std::ostream* out) { *out << value.name; }

class TuningTest : public RadioKeysTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(TuningTest, TunesTheReceiverByTheStep) {
  StartWith({});
  for (TerminalKey key : GetParam().keys) terminal_.PressKey(key);
  ASSERT_TRUE(SentSetFrequencyFrames(1));
  std::vector<LoggedFrame> sets = SetFrequencyFrames(receiver_->Frames());
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_NEAR(FrequencyOf(sets[0]), GetParam().expected_mhz, 1e-7);
  // The receiver took it: its answer to the frame is OK.
  std::vector<LoggedFrame> frames = receiver_->Frames();
  auto answer = std::find_if(frames.rbegin(), frames.rend(),
                             [](const LoggedFrame& frame) { return !frame.from_controller; });
  ASSERT_NE(answer, frames.rend());
  EXPECT_EQ(answer->bytes, (std::vector<uint8_t>{0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}));
}

const std::vector<TerminalKey> kTenLeft(10, TerminalKey::kLeft);

INSTANTIATE_TEST_SUITE_P(
    Keys, TuningTest,
    ::testing::Values(TuningCase{"Up", {TerminalKey::kUp}, 145.005},
                      TuningCase{"Down", {TerminalKey::kDown}, 144.995},
                      TuningCase{"RightThenUp", {TerminalKey::kRight, TerminalKey::kUp}, 145.0055},
                      TuningCase{"LeftToTheFloorThenDown",
                                 [] {
                                   auto keys = kTenLeft;
                                   keys.push_back(TerminalKey::kDown);
                                   return keys;
                                 }(),
                                 144.9995}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RadioKeysTest, UpAndDownAddUpOnTheReceiver) {
  StartWith({});
  terminal_.PressKey(TerminalKey::kUp);
  terminal_.PressKey(TerminalKey::kUp);
  terminal_.PressKey(TerminalKey::kDown);
  ASSERT_TRUE(SentSetFrequencyFrames(3));
  std::vector<LoggedFrame> sets = SetFrequencyFrames(receiver_->Frames());
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_NEAR(FrequencyOf(sets[0]), 145.005, 1e-7);
  EXPECT_NEAR(FrequencyOf(sets[1]), 145.010, 1e-7);
  EXPECT_NEAR(FrequencyOf(sets[2]), 145.005, 1e-7);
}

TEST_F(RadioKeysTest, AtTheTopOfTheRangeUpSendsNothingAndDownStillTunes) {
  // Retrieving the scan memories leaves the receiver on memory 99, here at 1000 MHz.
  std::string memories;
  for (int n = 1; n <= 98; ++n) memories += "\r\n";
  memories += "1000.0000\tFM\r\n";
  directory_.WriteFile("top.frq", memories);
  StartWith({"--memories", directory_.PathOf("top.frq")});
  terminal_.SendKeys("3");
  ASSERT_TRUE(ShowsCentered(terminal_, 5, "Transferring:  Radio Memory --> Buffer"));
  ASSERT_TRUE(ShowsMainMenu(terminal_, 20s));

  terminal_.PressKey(TerminalKey::kUp);
  ASSERT_TRUE(HandledEveryKey());
  EXPECT_TRUE(SetFrequencyFrames(receiver_->Frames()).empty());

  terminal_.PressKey(TerminalKey::kDown);
  ASSERT_TRUE(SentSetFrequencyFrames(1));
  EXPECT_NEAR(FrequencyOf(SetFrequencyFrames(receiver_->Frames())[0]), 999.995, 1e-7);
}

TEST_F(RadioKeysTest, KeyXShowsTheScanFrameAndTheAnswerInHexadecimal) {
  StartWith({});
  terminal_.SendKeys("x");
  // Both lines come at the cursor, which the menu left after "Q. Quit".
  EXPECT_TRUE(ShowsText(terminal_, 21, 44, "FE FE 8 F1 E 42 FD "));
  EXPECT_TRUE(ShowsText(terminal_, 22, 1, "FE FE F1 8 FB FD "));
  EXPECT_TRUE(ShowsText(terminal_, 7, 17, "1. Retrieve")) << "the screen was cleared";
  terminal_.SendKeys(" ");
  EXPECT_TRUE(ShowsText(terminal_, 22, 1, std::string(80, ' ')));
  EXPECT_TRUE(ShowsMainMenu(terminal_));
}

// A terminal sends Alt and a key as ESC and the key: the menu lists no Alt key, so none of them
// may start what the key alone does.
TEST_F(RadioKeysTest, AltKeysDoNothing) {
  StartWith({});
  const size_t frames_before = receiver_->Frames().size();
  for (const char* alt_key : {"\x1b"
                              "1",
                              "\x1b"
                              "x",
                              "\x1b"
                              "q",
                              "\x1b"
                              "Q",
                              "\x1b"
                              "2"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(alt_key)));
    terminal_.SendKeys(alt_key);
    ASSERT_TRUE(HandledEveryKey());
    EXPECT_TRUE(terminal_.Running()) << "an Alt key ended the program";
    EXPECT_EQ(receiver_->Frames().size(), frames_before) << "an Alt key sent a frame";
  }
  EXPECT_TRUE(QuitsCleanly(terminal_));
}

// A receiver that is off, or that ignores the bus, is reported; the program goes on.
struct SilenceCase {
  const char* name;
  const char* simulator_option;
};
void PrintTo(const SilenceCase& value, std::ostream* out) { *out << value.name; }

class SilentReceiverTest : public RadioKeysTest,
                           public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilentReceiverTest, TheCursorKeysAndXGiveAMessageNamingThePortAndTheMenuComesBack) {
  StartWith({GetParam().simulator_option});
  for (bool scan_key : {false, true}) {
    SCOPED_TRACE(scan_key ? "key X" : "key Up");
    if (scan_key) {
      terminal_.SendKeys("x");
    } else {
      terminal_.PressKey(TerminalKey::kUp);
    }
    ASSERT_TRUE(ShowsTextAnywhere(terminal_, receiver_->DevicePath(), 10s));
    ASSERT_TRUE(ShowsTextAnywhere(terminal_, "Press any key to continue..."));
    terminal_.SendKeys(" ");
    ASSERT_TRUE(ShowsMainMenu(terminal_));
  }
  EXPECT_TRUE(QuitsCleanly(terminal_));
}

// The line itself goes (the receiver's end of the pseudo-terminal closes): outside a transfer
// there is nothing to recover, so the operator is told, every time, and the program goes on.
TEST_F(RadioKeysTest, ALineThatIsGoneGivesAMessageAndTheProgramGoesOn) {
  // Through a link of the test's own, removed first: the name must not come to stand for some
  // other pseudo-terminal on this machine when the program tries to open it again.
  const std::string link = directory_.PathOf("receiver-line");
  receiver_.emplace(directory_.Path(), std::vector<std::string>{});
  ASSERT_EQ(symlink(receiver_->DevicePath().c_str(), link.c_str()), 0);
  StartChanbox(terminal_, directory_, link);
  ASSERT_TRUE(ShowsMainMenu(terminal_));
  unlink(link.c_str());
  receiver_->Process().Signal(SIGKILL);
  // The text of a failure page between its banner and its "Press any key to continue...".
  auto message = [&] {
    std::string text;
    for (int row = 2; row <= 19; ++row) text += terminal_.RowText(row);
    return text;
  };
  auto menu_drawn = [&] {
    return terminal_.TextAt(7, 17, 11) == "1. Retrieve" && terminal_.TextAt(21, 37, 7) == "Q. Quit";
  };
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    terminal_.PressKey(TerminalKey::kUp);
    ASSERT_TRUE(ShowsTextAnywhere(terminal_, "Press any key to continue...", 10s));
    bool named_the_port = terminal_.Find(link).has_value();
    // The failure and the attempt to open the port again may take a page each.
    const std::string first_page = message();
    terminal_.SendKeys(" ");
    ASSERT_TRUE(terminal_.WaitUntil([&] {
      return menu_drawn() ||
             (terminal_.Find("Press any key to continue...") && message() != first_page);
    })) << terminal_.ScreenDump();
    if (!menu_drawn()) {
      named_the_port =
          named_the_port || terminal_.WaitUntil([&] { return terminal_.Find(link).has_value(); });
      terminal_.SendKeys(" ");
    }
    EXPECT_TRUE(named_the_port) << "no message named " << link;
    ASSERT_TRUE(ShowsMainMenu(terminal_));
  }
  EXPECT_TRUE(QuitsCleanly(terminal_));
}

INSTANTIATE_TEST_SUITE_P(Receivers, SilentReceiverTest,
                         ::testing::Values(SilenceCase{"SwitchedOff", "--silent"},
                                           SilenceCase{"RemoteSwitchOff", "--silent-with-echo"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chanbox::e2e
