// The radio port as the operations use it.

#include "radio/radio_port.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace chanbox::testing {
namespace {

TEST(PortSettingsText, NamesTheSpeedInForceBetweenTheFixedParts) {
  TestProgram program;
  EXPECT_EQ(PortSettingsText(program.state), "COM1:9600,N,8,1,CD0,CS0,DS0,OP0,RS,TB2048,RB2048");
  program.state.settings.baud_rate = 300;
  EXPECT_EQ(PortSettingsText(program.state), "COM1:300,N,8,1,CD0,CS0,DS0,OP0,RS,TB2048,RB2048");
}

TEST(OpenRadioPort, OpensTheDeviceAtTheSpeedAndRemakesTheSpeedText) {
  TestProgram program;
  program.fakes.port.Close();
  program.state.link.device = "/dev/ttyUSB1";
  program.state.settings.baud_rate = 1200;
  OpenRadioPort(program.state);
  EXPECT_TRUE(program.fakes.port.IsOpen());
  EXPECT_EQ(program.fakes.port.device, "/dev/ttyUSB1");
  EXPECT_EQ(program.fakes.port.baud_rate, 1200);
  EXPECT_EQ(program.state.link.baud_text, "1200");
}

TEST(OpenRadioPort, AFailureToOpenIsAPortErrorNamingTheDevice) {
  TestProgram program;
  program.fakes.port.Close();
  program.fakes.port.open_failure = "Permission denied";
  try {
    OpenRadioPort(program.state);
    FAIL() << "opened";
  } catch (const PortError& error) {
    EXPECT_STREQ(error.what(), "Cannot open /dev/ttyFAKE: Permission denied");
  }
}

TEST(CloseRadioPort, LosesWhatIsWaiting) {
  TestProgram program;
  program.fakes.port.Queue({0x01, 0x02});
  CloseRadioPort(program.state);
  EXPECT_FALSE(program.fakes.port.IsOpen());
  EXPECT_TRUE(program.fakes.port.incoming.empty());
}

// Bytes arrive while the discarding runs: one between the two counts, one after the second.
class ArrivingBytesPort : public FakeSerialPort {
 public:
  int WaitingCount() override {
    const int waiting = FakeSerialPort::WaitingCount();
    if (++counts_ == 1) Queue({0xAA});
    return waiting;
  }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override {
    if (++reads_ == 1) Queue({0xBB});
    return FakeSerialPort::ReadByte(timeout);
  }
  int reads() const { return reads_; }

 private:
  int counts_ = 0;
  int reads_ = 0;
};

TEST(DiscardRadioInput, ThrowsAwayWhatTheSecondCountSawAndKeepsWhatCameLater) {
  FakePlatform fakes;
  ArrivingBytesPort port;
  port.Open("/dev/ttyFAKE", 9600);
  ProgramState state(
      Platform{fakes.screen, fakes.keyboard, port, fakes.files, fakes.commands, fakes.clock});
  port.Queue({0x01, 0x02, 0x03, 0x04, 0x05});
  DiscardRadioInput(state);
  EXPECT_EQ(port.reads(), 6);
  EXPECT_EQ(port.incoming, std::deque<uint8_t>{0xBB});
}

TEST(DiscardRadioInput, WithNothingWaitingReadsNothing) {
  FakePlatform fakes;
  ArrivingBytesPort port;
  port.Open("/dev/ttyFAKE", 9600);
  ProgramState state(
      Platform{fakes.screen, fakes.keyboard, port, fakes.files, fakes.commands, fakes.clock});
  DiscardRadioInput(state);
  EXPECT_EQ(port.reads(), 0);
}

TEST(DiscardRadioInput, LeavesTheNextFrameToBeReadFromItsFirstByte) {
  TestProgram program;
  program.fakes.port.Queue({0x11, 0x22, 0xFD, 0x33, 0x44});
  DiscardRadioInput(program.state);
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD});
  EXPECT_EQ(ReadRadioByte(program.state), 0xFE);
  EXPECT_EQ(program.fakes.port.incoming.size(), 5u);
}

}  // namespace
}  // namespace chanbox::testing
