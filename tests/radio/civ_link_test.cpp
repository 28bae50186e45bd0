// The CI-V link: what goes on the wire, the traces, the verdict of a reply, the port.

#include "radio/civ_link.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace chanbox::testing {
namespace {

TEST(HexByte, IsUpperCaseWithoutLeadingZeros) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x00, "0"}, {0x08, "8"}, {0x0A, "A"}, {0x10, "10"}, {0x45, "45"}, {0xFE, "FE"}};
  for (const auto& [byte, text] : cases) EXPECT_EQ(HexByte(byte), text) << int(byte);
}

TEST(CivLink, TheHeaderIsThePreambleAndBothAddresses) {
  FakeSerialPort port;
  CivLink link(port);
  EXPECT_EQ(link.frame_header(), (Bytes{0xFE, 0xFE, 0x08, 0xF1}));
  link.SetAddresses(0x10, 0xE0);
  EXPECT_EQ(link.frame_header(), (Bytes{0xFE, 0xFE, 0x10, 0xE0}));
}

struct SendCase {
  uint8_t command;
  Bytes data;
  Bytes wire;
  std::string trace;
};

TEST(CivLinkSend, WritesHeaderCommandDataAndEndAndTracesThem) {
  const std::vector<SendCase> cases = {
      {0x08, {0x45}, {0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x45, 0xFD}, " FE FE 8 F1 8 45 FD"},
      {0x03, {}, {0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD}, " FE FE 8 F1 3 FD"},
      {0x05,
       {0x00, 0x00, 0x50, 0x45, 0x01},
       {0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
       " FE FE 8 F1 5 0 0 50 45 1 FD"},
  };
  for (const SendCase& send : cases) {
    TestProgram program;
    program.state.link.Send(send.command, send.data);
    EXPECT_EQ(program.fakes.port.written, send.wire);
    EXPECT_EQ(program.state.link.traces().message_out, send.trace);
  }
}

TEST(CivLinkSend, TracesAFrameWhoseWritingFails) {
  TestProgram program;
  program.fakes.port.Close();
  EXPECT_THROW(program.state.link.Send(0x09, {}), PortError);
  EXPECT_EQ(program.state.link.traces().message_out, " FE FE 8 F1 9 FD");
}

struct ReplyCase {
  const char* what;
  Bytes frame;
  Verdict verdict;
  std::string trace;
};

TEST(CivLinkReadReply, JudgesByTheFirstOkOrNgByteAndTracesTheFrame) {
  const std::vector<ReplyCase> cases = {
      {"echo", {0xFE, 0xFE, 0x08, 0xF1, 0x09, 0xFD}, Verdict::kNone, " FE FE 8 F1 9 FD"},
      {"ok", {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}, Verdict::kOk, " FE FE F1 8 FB FD"},
      {"ng", {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, Verdict::kNg, " FE FE F1 8 FA FD"},
      {"ng then ok",
       {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFB, 0xFD},
       Verdict::kNg,
       " FE FE F1 8 FA FB FD"},
      {"ok then ng",
       {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFA, 0xFD},
       Verdict::kOk,
       " FE FE F1 8 FB FA FD"},
      {"just the end", {0xFD}, Verdict::kNone, " FD"},
  };
  for (const ReplyCase& reply : cases) {
    TestProgram program;
    program.fakes.port.Queue(reply.frame);
    program.fakes.port.Queue({0x01});  // the next frame's first byte stays unread
    EXPECT_EQ(program.state.link.ReadReply(), reply.verdict) << reply.what;
    EXPECT_EQ(program.state.link.traces().message_back, reply.trace) << reply.what;
    EXPECT_EQ(program.fakes.port.incoming.size(), 1u) << reply.what;
  }
}

// A noisy line without FD must end as a port error, not as a read that never stops.
TEST(FrameReads, GiveUpAfterTheLongestFrameWithoutAnEnd) {
  TestProgram program;
  program.fakes.port.Queue(Bytes(1000, 0x55));
  EXPECT_THROW(program.state.link.ReadReply(), PortError);
  EXPECT_EQ(program.fakes.port.incoming.size(), 1000u - kMaxFrameLength);
}

TEST(FrameReads, AcceptAFrameOfTheLongestLength) {
  TestProgram program;
  Bytes frame(kMaxFrameLength - 1, 0x55);
  frame.push_back(0xFD);
  program.fakes.port.Queue(frame);
  EXPECT_EQ(program.state.link.ReadReply(), Verdict::kNone);
}

TEST(CivLinkOpen, OpensTheDeviceAtTheSpeedAndReopensAtTheSame) {
  FakeSerialPort port;
  CivLink link(port);
  link.SetDevice("/dev/ttyUSB1");
  link.Open(1200);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.device, "/dev/ttyUSB1");
  EXPECT_EQ(port.baud_rate, 1200);
  EXPECT_EQ(link.baud_rate(), 1200);
  link.Close();
  EXPECT_FALSE(port.IsOpen());
  link.Reopen();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.baud_rate, 1200);
}

TEST(CivLinkOpen, AFailureToOpenIsAPortErrorNamingTheDevice) {
  TestProgram program;
  program.fakes.port.Close();
  program.fakes.port.open_failure = "Permission denied";
  try {
    program.state.link.Reopen();
    FAIL() << "opened";
  } catch (const PortError& error) {
    EXPECT_STREQ(error.what(), "Cannot open /dev/ttyFAKE: Permission denied");
  }
}

TEST(CivLinkClose, LosesWhatIsWaiting) {
  TestProgram program;
  program.fakes.port.Queue({0x01, 0x02});
  program.state.link.Close();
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

TEST(CivLinkDiscardInput, ThrowsAwayWhatTheSecondCountSawAndKeepsWhatCameLater) {
  ArrivingBytesPort port;
  port.Open("/dev/ttyFAKE", 9600);
  CivLink link(port);
  port.Queue({0x01, 0x02, 0x03, 0x04, 0x05});
  link.DiscardInput();
  EXPECT_EQ(port.reads(), 6);
  EXPECT_EQ(port.incoming, std::deque<uint8_t>{0xBB});
}

TEST(CivLinkDiscardInput, WithNothingWaitingReadsNothing) {
  ArrivingBytesPort port;
  port.Open("/dev/ttyFAKE", 9600);
  CivLink link(port);
  link.DiscardInput();
  EXPECT_EQ(port.reads(), 0);
}

TEST(CivLinkDiscardInput, LeavesTheNextFrameToBeReadFromItsFirstByte) {
  TestProgram program;
  program.fakes.port.Queue({0x11, 0x22, 0xFD, 0x33, 0x44});
  program.state.link.DiscardInput();
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD});
  EXPECT_EQ(program.state.link.ReadByte(), 0xFE);
  EXPECT_EQ(program.fakes.port.incoming.size(), 5u);
}

}  // namespace
}  // namespace chanbox::testing
