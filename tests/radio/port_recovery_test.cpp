// Recovery from port errors inside a transfer, and the port status display.

#include "radio/port_recovery.h"

#include <gtest/gtest.h>

#include <optional>

#include "radio/civ_frame.h"
#include "radio/radio_commands.h"
#include "radio/simulated_receiver.h"
#include "shell/transfer_screens.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

using Labels = std::vector<std::string>;

TEST(PortStatusLabels, ListTheSetBitsLineStatusFirst) {
  const std::vector<std::pair<uint16_t, Labels>> cases = {
      {0x0000, {}},
      {0x6000, {"Transfer holding register empty", "Transfer shift register empty"}},
      {1 << 4 | 1 << 5 | 1 << 7 | 1 << 8 | 1 << 13 | 1 << 14,
       {"Data Ready", "Transfer holding register empty", "Transfer shift register empty", "CTS",
        "DSR", "RD"}},
      {0xFFFF,
       {"Data Ready", "Overrun Error", "Parity Error", "Framing Error", "Break-detect Error",
        "Transfer holding register empty", "Transfer shift register empty", "Timeout Error",
        "CTS change", "DSR change", "Trailing-edge ring detector", "RD change", "CTS", "DSR", "RI",
        "RD"}},
  };
  for (const auto& [word, labels] : cases) EXPECT_EQ(PortStatusLabels(word), labels) << word;
}

TEST(ShowPortStatus, PrintsOneLabelALineAtTheCursorThenAnEmptyLine) {
  TestProgram program;
  ScreenGrid& screen = program.fakes.screen;
  screen.MoveTo(8, 1);
  ShowPortStatus(program.state, 0x6000);
  EXPECT_EQ(screen.TextAt(8, 1, 32), "Transfer holding register empty ");
  EXPECT_EQ(screen.TextAt(9, 1, 30), "Transfer shift register empty ");
  EXPECT_EQ(screen.RowText(10), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 11);

  ShowPortStatus(program.state, 0);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

class TransferLinkTest : public ::testing::Test {
 protected:
  TransferLinkTest() { radio.receiver.SetMemory(1, 145.5_MHz, kModeFm); }

  // The select exchange of memory 1: the frame, its echo, the receiver's answer.
  Verdict Select() {
    radio.state.link.Send(kSelectMemory, {0x01});
    radio.state.link.ReadReply();
    return radio.state.link.ReadReply();
  }

  std::string Row12() { return radio.fakes.screen.TextAt(12, 1, 80); }

  SimulatedReceiver radio;
  TransferScreens screens{radio.state};
  TransferLink link{radio.state.link, radio.fakes.clock, screens};
};

TEST_F(TransferLinkTest, DoesTheWholeAttemptAgainAfterAPortErrorAnywhereInIt) {
  struct Case {
    const char* what;
    void (*fault)(sim::SimulatedSerialPort&);
  };
  const Case cases[] = {
      {"in the select frame's send", [](sim::SimulatedSerialPort& p) { p.FailWrite(1); }},
      {"in its echo", [](sim::SimulatedSerialPort& p) { p.FailRead(1); }},
      {"in the answer after it", [](sim::SimulatedSerialPort& p) { p.FailRead(7 + 1); }},
      {"in the second frame's echo", [](sim::SimulatedSerialPort& p) { p.FailRead(7 + 6 + 2); }},
  };
  const Bytes select = {0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x01, 0xFD};
  const Bytes read_frequency = {0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiver program;
    program.receiver.SetMemory(1, 145.5_MHz, kModeFm);
    TransferScreens screens(program.state);
    TransferLink channel_link(program.state.link, program.fakes.clock, screens);
    c.fault(program.port);
    int attempts = 0;
    std::optional<Frequency> read = channel_link.Run([&] {
      ++attempts;
      CivLink& civ = program.state.link;
      civ.Send(kSelectMemory, {0x01});
      civ.ReadReply();
      civ.ReadReply();
      civ.Send(kReadFrequency, {});
      civ.ReadReply();
      return DecodeFrequencyAnswer(civ.ReadFrame(), AnswerContextOf(civ));
    });
    EXPECT_EQ(read, 145.5_MHz);
    EXPECT_EQ(attempts, 2);
    // Whatever the first attempt got through to the receiver, the second starts at select.
    const std::vector<Bytes>& frames = program.receiver.frames_received;
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(std::vector<Bytes>(frames.end() - 2, frames.end()),
              (std::vector<Bytes>{select, read_frequency}));
    EXPECT_EQ(channel_link.recoveries(), 1);
    EXPECT_EQ(program.port.closes(), 1);
    EXPECT_EQ(program.port.opens(), 2);  // the fixture's open and the reopen
    EXPECT_TRUE(program.port.incoming().empty());
  }
}

TEST_F(TransferLinkTest, ShowsTheStatusAndTheRepairMessageThenBlanksIt) {
  radio.fakes.screen.MoveTo(8, 1);
  radio.port.FailWrite(1);
  link.Run([&] { return Select(); });
  // SimulatedSerialPort reports DSR, CTS and both transmit registers empty.
  EXPECT_EQ(radio.fakes.screen.TextAt(8, 1, 31), "Transfer holding register empty");
  EXPECT_EQ(radio.fakes.screen.TextAt(9, 1, 29), "Transfer shift register empty");
  EXPECT_EQ(radio.fakes.screen.TextAt(10, 1, 3), "CTS");
  EXPECT_EQ(radio.fakes.screen.TextAt(11, 1, 3), "DSR");
  EXPECT_EQ(Row12(), std::string(80, ' '));
}

TEST_F(TransferLinkTest, EndsTheTransferAfterThreeRecoveriesInARow) {
  radio.receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
  radio.state.link.Close();
  radio.state.link.Open(1200);
  int attempts = 0;
  try {
    link.Run([&] {
      ++attempts;
      return Select();
    });
    FAIL() << "the transfer went on";
  } catch (const TransferAborted& aborted) {
    const std::string message = aborted.what();
    EXPECT_NE(message.find("The receiver does not answer on /dev/ttyUSB0 at 1200 bit/s"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("REMOTE switch"), std::string::npos) << message;
  }
  // The first attempt and three more after a recovery each, then no more.
  EXPECT_EQ(attempts, 4);
  EXPECT_EQ(link.recoveries(), 3);
}

TEST_F(TransferLinkTest, ACleanAttemptStartsTheCountAfresh) {
  // Every channel fails three times and comes through at the fourth try: never a fourth
  // recovery in a row, however many channels.
  int attempts = 0;
  for (int channel = 0; channel < 5; ++channel) {
    link.Run([&] {
      if (++attempts % 4 != 0) throw PortError("Framing error");
      return Select();
    });
  }
  EXPECT_EQ(link.recoveries(), 15);
}

TEST_F(TransferLinkTest, WaitsABoundedTimeForThePortToComeBack) {
  radio.port.FailOpens(3);
  radio.port.FailWrite(1);
  link.Run([&] { return Select(); });
  EXPECT_EQ(radio.fakes.clock.slept, 3 * kReopenRetryPause);
  EXPECT_TRUE(radio.port.IsOpen());
  EXPECT_EQ(radio.receiver.selected_memory(), 1);
}

TEST_F(TransferLinkTest, EndsTheTransferWhenThePortCannotBeReopened) {
  radio.port.FailOpens(1000, "No such file or directory");
  radio.port.FailWrite(1);
  try {
    link.Run([&] { return Select(); });
    FAIL() << "the transfer went on";
  } catch (const TransferAborted& aborted) {
    EXPECT_STREQ(aborted.what(), "Cannot reopen /dev/ttyUSB0: No such file or directory");
  }
  EXPECT_GE(radio.fakes.clock.slept, kReopenPatience - kReopenRetryPause);
  EXPECT_LE(radio.fakes.clock.slept, kReopenPatience);
  EXPECT_EQ(radio.fakes.screen.TextAt(12, 11, 58),
            "COM port error detected -- attempting to fix, please wait.");
}

TEST_F(TransferLinkTest, RecoversOnlyPortErrors) {
  EXPECT_THROW(link.Run([] { throw Failure("Cannot read chanbox.cfg"); }), Failure);
  EXPECT_EQ(link.recoveries(), 0);
}

}  // namespace
}  // namespace chanbox::testing
