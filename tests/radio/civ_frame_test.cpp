// CI-V frames: what goes on the wire, the traces, the verdict of a reply and its error screen.

#include "radio/civ_frame.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace chanbox::testing {
namespace {

TEST(HexByte, IsUpperCaseWithoutLeadingZeros) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x00, "0"}, {0x08, "8"}, {0x0A, "A"}, {0x10, "10"}, {0x45, "45"}, {0xFE, "FE"}};
  for (const auto& [byte, text] : cases) EXPECT_EQ(HexByte(byte), text) << int(byte);
}

TEST(BuildFrameHeader, PutsThePreambleAndBothAddresses) {
  TestProgram program;
  program.state.link.frame_header.clear();
  BuildFrameHeader(program.state);
  EXPECT_EQ(program.state.link.frame_header, (Bytes{0xFE, 0xFE, 0x08, 0xF1}));
}

struct SendCase {
  uint8_t command;
  Bytes data;
  Bytes wire;
  std::string trace;
};

TEST(SendFrame, WritesHeaderCommandDataAndEndAndTracesThem) {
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
    SendFrame(program.state, send.command, send.data);
    EXPECT_EQ(program.fakes.port.written, send.wire);
    EXPECT_EQ(program.state.link.last_message_out, send.trace);
  }
}

TEST(SendFrame, TracesAFrameWhoseWritingFails) {
  TestProgram program;
  program.fakes.port.Close();
  EXPECT_THROW(SendFrame(program.state, 0x09, {}), PortError);
  EXPECT_EQ(program.state.link.last_message_out, " FE FE 8 F1 9 FD");
}

struct ReplyCase {
  const char* what;
  Bytes frame;
  Verdict verdict;
  std::string trace;
};

TEST(ReadReply, JudgesByTheFirstOkOrNgByteAndTracesTheFrame) {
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
    program.fakes.keyboard.Type("k");
    program.fakes.port.Queue(reply.frame);
    program.fakes.port.Queue({0x01});  // the next frame's first byte stays unread
    EXPECT_EQ(ReadReply(program.state), reply.verdict) << reply.what;
    EXPECT_EQ(program.state.link.last_message_back, reply.trace) << reply.what;
    EXPECT_EQ(program.fakes.port.incoming.size(), 1u) << reply.what;
    // Only NG takes the key of its error screen.
    EXPECT_EQ(program.fakes.keyboard.Remaining(), reply.verdict == Verdict::kNg ? 0u : 1u)
        << reply.what;
  }
}

TEST(ReadReply, ShowsTheNgScreenAtTheCursorWithBothTracesFromColumn29) {
  TestProgram program;
  ScreenGrid& screen = program.fakes.screen;
  screen.MoveTo(7, 29);
  screen.Write("Memory: 5  145.5000Mhz");
  screen.EndLine();
  program.state.link.last_message_out = " FE FE 8 F1 8 5 FD";
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD});
  program.fakes.keyboard.Type(" ");

  ASSERT_EQ(ReadReply(program.state), Verdict::kNg);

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
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD});
  DumpFrameHex(program.state);
  EXPECT_EQ(screen.RowText(4).substr(0, 19), "FE FE F1 8 FB FD   ");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(program.state.link.last_message_back.empty());
}

// A noisy line without FD must end as a port error, not as a read that never stops.
TEST(FrameReads, GiveUpAfterTheLongestFrameWithoutAnEnd) {
  const std::vector<std::pair<const char*, std::function<void(ProgramState&)>>> readers = {
      {"ReadReply", [](ProgramState& state) { ReadReply(state); }},
      {"DumpFrameHex", [](ProgramState& state) { DumpFrameHex(state); }},
  };
  for (const auto& [name, read] : readers) {
    TestProgram program;
    program.fakes.port.Queue(Bytes(1000, 0x55));
    EXPECT_THROW(read(program.state), PortError) << name;
    EXPECT_EQ(program.fakes.port.incoming.size(), 1000u - kMaxFrameLength) << name;
  }
  TestProgram program;
  program.fakes.port.Queue(Bytes(1000, 0x55));
  EXPECT_THROW(ReadReply(program.state), PortError);
  EXPECT_EQ(program.state.link.last_message_back.size(), 3u * kMaxFrameLength);
}

TEST(FrameReads, AcceptAFrameOfTheLongestLength) {
  TestProgram program;
  Bytes frame(kMaxFrameLength - 1, 0x55);
  frame.push_back(0xFD);
  program.fakes.port.Queue(frame);
  EXPECT_EQ(ReadReply(program.state), Verdict::kNone);
}

}  // namespace
}  // namespace chanbox::testing
