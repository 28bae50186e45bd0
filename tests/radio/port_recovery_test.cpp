// Recovery from port errors inside a transfer, and the port status display.

#include "radio/port_recovery.h"

#include <gtest/gtest.h>

#include "radio/civ_frame.h"
#include "radio/radio_commands.h"
#include "radio/simulated_receiver.h"

namespace chanbox::testing {
namespace {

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
  program.fakes.port.status_word = 0x6000;
  screen.MoveTo(8, 1);
  ShowPortStatus(program.state);
  EXPECT_EQ(screen.TextAt(8, 1, 32), "Transfer holding register empty ");
  EXPECT_EQ(screen.TextAt(9, 1, 30), "Transfer shift register empty ");
  EXPECT_EQ(screen.RowText(10), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 11);

  program.fakes.port.status_word = 0;
  ShowPortStatus(program.state);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

class TransferLinkTest : public ::testing::Test {
 protected:
  TransferLinkTest() { radio.receiver.SetMemory(1, 145.5, kModeFm); }

  // One exchange as the transfers make it: the frame, its echo, the receiver's answer.
  void AcknowledgedExchange(uint8_t command, const Bytes& data) {
    link.Send(command, data);
    link.Read([&] { ReadReply(radio.state); });
    link.Read([&] { ReadReply(radio.state); });
    link.EndExchange();
  }

  std::string Row12() { return radio.fakes.screen.TextAt(12, 1, 80); }

  SimulatedReceiver radio;
  TransferLink link{radio.state};
};

TEST_F(TransferLinkTest, SendsAFrameAgainAfterAnErrorInItsSend) {
  radio.port.FailWrite(1);
  AcknowledgedExchange(0x08, {0x01});
  const Bytes select = {0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x01, 0xFD};
  EXPECT_EQ(radio.receiver.frames_received, std::vector<Bytes>{select});
  EXPECT_EQ(radio.receiver.selected_memory(), 1);
  EXPECT_EQ(radio.port.closes(), 1);
  EXPECT_EQ(radio.port.opens(), 2);  // the fixture's open and the reopen
  EXPECT_EQ(link.recoveries(), 1);
  EXPECT_FALSE(link.resend_flag());
  EXPECT_TRUE(radio.port.incoming().empty());
}

TEST_F(TransferLinkTest, DoesNotRepeatAReadThatFailedNorResendItsFrame) {
  link.Send(0x08, {0x01});
  radio.port.FailRead(1);
  link.Read([&] { ReadReply(radio.state); });  // the echo: fails, the port is reopened
  EXPECT_EQ(link.recoveries(), 1);
  // Reopening emptied the port, so the answer read goes on to wait in vain.
  link.Read([&] { ReadReply(radio.state); });
  link.EndExchange();
  EXPECT_EQ(link.recoveries(), 2);
  EXPECT_EQ(radio.receiver.frames_received.size(), 1u);
}

TEST_F(TransferLinkTest, KeepsThePartOfAFrequencyReadBeforeTheError) {
  AcknowledgedExchange(0x08, {0x01});
  float frequency = -1;
  link.Send(kReadFrequency, {});
  link.Read([&] { ReadReply(radio.state); });
  // FE FE F1 08 03 00 00 50 | 45 01 FD: the ninth byte is lost.
  radio.port.FailRead(9);
  link.Read([&] { ReadFrequencyReply(radio.state, frequency); });
  link.EndExchange();
  EXPECT_EQ(frequency, 0.5f);
  EXPECT_EQ(link.recoveries(), 1);
}

TEST_F(TransferLinkTest, ShowsTheStatusAndTheRepairMessageThenBlanksIt) {
  radio.fakes.screen.MoveTo(8, 1);
  radio.port.FailWrite(1);
  link.Send(0x08, {0x01});
  // SimulatedSerialPort reports DSR, CTS and both transmit registers empty.
  EXPECT_EQ(radio.fakes.screen.TextAt(8, 1, 31), "Transfer holding register empty");
  EXPECT_EQ(radio.fakes.screen.TextAt(9, 1, 29), "Transfer shift register empty");
  EXPECT_EQ(radio.fakes.screen.TextAt(10, 1, 3), "CTS");
  EXPECT_EQ(radio.fakes.screen.TextAt(11, 1, 3), "DSR");
  EXPECT_EQ(Row12(), std::string(80, ' '));
}

TEST_F(TransferLinkTest, EndsTheTransferWhenTheReceiverKeepsSilent) {
  radio.receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
  radio.state.settings.baud_rate = 1200;
  int exchanges = 0;
  try {
    for (; exchanges < 10; ++exchanges) AcknowledgedExchange(0x08, {0x01});
    FAIL() << "the transfer went on";
  } catch (const TransferAborted& aborted) {
    const std::string message = aborted.what();
    EXPECT_NE(message.find("The receiver does not answer on /dev/ttyUSB0 at 1200 bit/s"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("REMOTE switch"), std::string::npos) << message;
  }
  // Each exchange loses its answer: one recovery each, none of them clean.
  EXPECT_EQ(exchanges, kMaxConsecutiveRecoveries);
  EXPECT_EQ(link.recoveries(), kMaxConsecutiveRecoveries);
}

TEST_F(TransferLinkTest, ACleanExchangeStartsTheCountAfresh) {
  radio.receiver.faults.drop_every = 2;
  for (int n = 0; n < 4 * kMaxConsecutiveRecoveries; ++n) AcknowledgedExchange(0x08, {0x01});
  EXPECT_EQ(link.recoveries(), 2 * kMaxConsecutiveRecoveries);
}

TEST_F(TransferLinkTest, WaitsABoundedTimeForThePortToComeBack) {
  radio.port.FailOpens(3);
  radio.port.FailWrite(1);
  AcknowledgedExchange(0x08, {0x01});
  EXPECT_EQ(radio.fakes.clock.slept, 3 * kReopenRetryPause);
  EXPECT_TRUE(radio.port.IsOpen());
  EXPECT_EQ(radio.receiver.selected_memory(), 1);
}

TEST_F(TransferLinkTest, EndsTheTransferWhenThePortCannotBeReopened) {
  radio.port.FailOpens(1000, "No such file or directory");
  radio.port.FailWrite(1);
  try {
    link.Send(0x08, {0x01});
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
  EXPECT_THROW(link.Read([] { throw Failure("Cannot read chanbox.cfg"); }), Failure);
  EXPECT_EQ(link.recoveries(), 0);
}

}  // namespace
}  // namespace chanbox::testing
