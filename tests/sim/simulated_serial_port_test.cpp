// The in-process port to the receiver model and the line faults it can inject.

#include "simulated_serial_port.h"

#include <gtest/gtest.h>

namespace chanbox::sim {
namespace {

using std::chrono::milliseconds;

const Bytes kSelect = {0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x01, 0xFD};
const Bytes kOk = {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD};

Bytes ReadAll(SimulatedSerialPort& port) {
  Bytes bytes;
  while (port.WaitingCount() > 0) bytes.push_back(port.ReadByte(milliseconds(1000)));
  return bytes;
}

class SimulatedSerialPortTest : public ::testing::Test {
 protected:
  SimulatedSerialPortTest() { port.Open("/dev/ttyUSB0", 9600); }
  ReceiverModel receiver;
  SimulatedSerialPort port{receiver};
};

TEST_F(SimulatedSerialPortTest, DeliversWritesToTheReceiverAndItsAnswersToReads) {
  port.Write(kSelect);
  Bytes expected = kSelect;
  expected.insert(expected.end(), kOk.begin(), kOk.end());
  EXPECT_EQ(port.StatusWord() & 0x0100, 0x0100) << "Data Ready";
  EXPECT_EQ(ReadAll(port), expected);
  EXPECT_EQ(port.StatusWord() & 0x0100, 0);
  EXPECT_THROW(port.ReadByte(milliseconds(1000)), PortError) << "nothing more: a timeout";
}

TEST_F(SimulatedSerialPortTest, AFailedWriteDeliversNothing) {
  port.FailWrite(2);
  port.Write(kSelect);
  EXPECT_THROW(port.Write(kSelect), PortError);
  EXPECT_EQ(receiver.frames_received.size(), 1u);
  EXPECT_EQ(port.written(), kSelect);
}

TEST_F(SimulatedSerialPortTest, AFailedReadLosesItsByte) {
  port.Write(kSelect);
  port.FailRead(2);
  EXPECT_EQ(port.ReadByte(milliseconds(1000)), 0xFE);
  EXPECT_THROW(port.ReadByte(milliseconds(1000)), PortError);
  EXPECT_EQ(port.ReadByte(milliseconds(1000)), 0x08);
}

TEST_F(SimulatedSerialPortTest, AHangUpLastsUntilThePortIsReopened) {
  port.HangUp();
  EXPECT_THROW(port.Write(kSelect), PortError);
  EXPECT_THROW(port.ReadByte(milliseconds(1000)), PortError);
  port.Close();
  port.Open("/dev/ttyUSB0", 9600);
  EXPECT_NO_THROW(port.Write(kSelect));
}

TEST_F(SimulatedSerialPortTest, FailsTheOpensItIsToldTo) {
  port.Close();
  port.FailOpens(2, "No such device");
  EXPECT_THROW(port.Open("/dev/ttyUSB0", 1200), PortError);
  EXPECT_THROW(port.Open("/dev/ttyUSB0", 1200), PortError);
  EXPECT_NO_THROW(port.Open("/dev/ttyUSB0", 1200));
  EXPECT_EQ(port.baud_rate(), 1200);
  EXPECT_EQ(port.opens(), 4);
}

TEST_F(SimulatedSerialPortTest, ClosingLosesWhatWaits) {
  port.Write(kSelect);
  port.Close();
  port.Open("/dev/ttyUSB0", 9600);
  EXPECT_EQ(port.WaitingCount(), 0);
}

}  // namespace
}  // namespace chanbox::sim
