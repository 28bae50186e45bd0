#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "channels/transfers.h"
#include "shell/simulated_receiver_program.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

using Frame = Bytes;

class RetrieveChannelsTest : public ::testing::Test {
 protected:
  static Bytes F(std::initializer_list<uint8_t> bytes) {
    return SimulatedReceiverProgram::Frame(bytes);
  }
  SimulatedReceiverProgram program_;
  sim::ReceiverModel& receiver_ = program_.receiver;
  ProgramState& state_ = program_.state;
  ChannelBuffer& buffer_ = program_.state.buffer;
};

TEST_F(RetrieveChannelsTest, SelectsReadsFrequencyThenModeAndStoresThem) {
  struct Case {
    const char* what;
    sim::Hertz memory_frequency;  // 0: a blank memory
    ModeCode memory_mode;
    Frequency stored_frequency;
    ModeCode stored_mode;
  };
  const Case cases[] = {
      {"25 MHz FM", 25.0_sim_MHz, kModeFm, 25.0_MHz, kModeFm},
      {"145.525 MHz FMN", 145.525_sim_MHz, kModeFmn, 145.525_MHz, kModeFmn},
      {"999.9999 MHz SSB", 999.9999_sim_MHz, kModeSsb, 999.9999_MHz, kModeSsb},
      {"1000 MHz AM", 1000.0_sim_MHz, kModeAm, 1000.0_MHz, kModeAm},
      {"1296 MHz, set on the front panel", 1296.0_sim_MHz, kModeSsb, 1296.0_MHz, kModeSsb},
      {"blank", 0.0_sim_MHz, kModeNone, 0.0_MHz, kModeNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    if (c.memory_frequency > 0) {
      program.receiver.SetMemory(45, c.memory_frequency, c.memory_mode);
    }
    program.state.buffer[45].comment = FitComment("kept");
    const TransferOutcome outcome = program.Retrieve(45, 45);
    EXPECT_EQ(program.receiver.frames_received,
              (std::vector<Frame>{F({0x08, 0x45}), F({0x03}), F({0x04})}));
    EXPECT_EQ(program.state.buffer[45],
              (Channel{c.stored_frequency, c.stored_mode, FitComment("kept")}));
    EXPECT_TRUE(program.port.incoming().empty()) << "every echo and answer is read";
    EXPECT_EQ(outcome.recoveries(), 0);
  }
}

TEST_F(RetrieveChannelsTest, ShowsItsScreenAndOneProgressLineOverTheOther) {
  receiver_.SetMemory(1, 1296.0_sim_MHz, kModeSsb);
  receiver_.SetMemory(2, 145.5_sim_MHz, kModeFm);
  program_.Retrieve(1, 2);
  EXPECT_EQ(program_.At(5, 21, 38), "Transferring:  Radio Memory --> Buffer");
  EXPECT_EQ(program_.At(9, 28, 24), "(Press <SPACE> to abort)");
  // Nothing is erased: the end of the longer line stays in columns 51 and 52.
  EXPECT_EQ(program_.At(7, 29, 25), "Memory: 2  145.5000Mhzhz ");
}

TEST_F(RetrieveChannelsTest, KeepsTheChannelsOutsideItsRange) {
  for (int n = 1; n <= 99; ++n) {
    receiver_.SetMemory(n, sim::MHz(100 + n), kModeFm);
    buffer_[n] = Channel{50.0_MHz, kModeAm, FitComment("from the file")};
  }
  const ChannelBuffer before = buffer_;
  program_.Retrieve(80, 99);
  for (int n = 1; n <= 79; ++n) EXPECT_EQ(buffer_[n], before[n]) << "channel " << n;
  for (int n = 80; n <= 99; ++n) {
    EXPECT_EQ(buffer_[n],
              (Channel{Frequency::FromMHz(100 + n), kModeFm, FitComment("from the file")}))
        << "channel " << n;
  }
  EXPECT_EQ(receiver_.frames_received.front(), F({0x08, 0x80}));
}

TEST_F(RetrieveChannelsTest, ASpaceAlreadyWaitingStopsBeforeTheFirstChannel) {
  receiver_.SetMemory(1, 145.5_sim_MHz, kModeFm);
  program_.port.incoming() = {0x11, 0x22, 0xFD, 0x33, 0x44};  // stale bytes
  program_.keyboard.Type(" ");
  const TransferOutcome outcome = program_.Retrieve(1, 99);
  EXPECT_TRUE(receiver_.frames_received.empty());
  EXPECT_EQ(buffer_, ChannelBuffer(kIcR7000.memories));
  EXPECT_TRUE(program_.port.incoming().empty()) << "stale input is thrown away first";
  EXPECT_TRUE(outcome.stopped_by_operator());
}

TEST_F(RetrieveChannelsTest, OtherKeysAreIgnoredAndTheSpaceBarStopsBetweenChannels) {
  for (int n = 1; n <= 99; ++n) receiver_.SetMemory(n, sim::MHz(400 + n), kModeFm);
  program_.keyboard.Type("a\r ");
  program_.Retrieve(1, 99);
  EXPECT_EQ(buffer_[1].frequency, 401.0_MHz);
  EXPECT_EQ(buffer_[2].frequency, 402.0_MHz);
  EXPECT_EQ(buffer_[3], Channel{});
  EXPECT_EQ(receiver_.frames_received.size(), 6u) << "two channels, three frames each";
}

TEST_F(RetrieveChannelsTest, ARefusalIsNeverStoredAndNamesTheChannel) {
  struct Case {
    const char* what;
    std::set<uint8_t> ng_commands;
    std::set<std::pair<uint8_t, int>> ng_in_memory;
    std::vector<int> refused;
    size_t frames;  // what is sent: a refused select ends its channel
  };
  const Case cases[] = {
      {"select refused", {0x08}, {}, {1, 2, 3}, 3},
      {"read frequency refused", {0x03}, {}, {1, 2, 3}, 6},
      {"read mode refused", {0x04}, {}, {1, 2, 3}, 9},
      {"select of memory 2 only", {}, {{0x08, 2}}, {2}, 7},
      {"read mode of memory 3 only", {}, {{0x04, 3}}, {3}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    program.receiver.SetMemory(1, 145.5_sim_MHz, kModeFm);
    program.receiver.SetMemory(2, 433.5_sim_MHz, kModeAm);
    program.receiver.SetMemory(3, 1296.0_sim_MHz, kModeSsb);
    program.receiver.faults.ng_commands = c.ng_commands;
    program.receiver.faults.ng_in_memory = c.ng_in_memory;
    const Channel held{50.0_MHz, kModeFmn, FitComment("held")};
    for (int n = 1; n <= 3; ++n) program.state.buffer[n] = held;
    // Each channel's poll, then a key for each NG screen.
    program.keyboard.Type(std::string(3 + c.refused.size(), '.'));
    const TransferOutcome outcome = program.Retrieve(1, 3);

    EXPECT_EQ(program.keyboard.Remaining(), 0u) << "one NG screen for each refusal";
    EXPECT_EQ(program.receiver.frames_received.size(), c.frames);
    const Frequency read[] = {0.0_MHz, 145.5_MHz, 433.5_MHz, 1296.0_MHz};
    const ModeCode mode[] = {kModeNone, kModeFm, kModeAm, kModeSsb};
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      const bool refused = std::find(c.refused.begin(), c.refused.end(), n) != c.refused.end();
      EXPECT_EQ(outcome.FateOf(n), refused ? ChannelFate::kRefused : ChannelFate::kExact);
      EXPECT_EQ(program.state.buffer[n],
                refused ? held : (Channel{read[n], mode[n], FitComment("held")}));
    }
    const std::string screen = program.screen.ToString();
    EXPECT_NE(screen.find("*** ERROR ***"), std::string::npos);
    // The NG in place of a data frame is traced like any other answer.
    if (c.refused.back() == 3) {
      EXPECT_EQ(program.state.receiver.traces().message_back, " FE FE F1 8 FA FD");
    }
  }
}

TEST_F(RetrieveChannelsTest, APortErrorAnywhereInAChannelReadsItAgainFromItsSelect) {
  // Memory 2 (433.5 MHz AM): frames 4, 5 and 6 are its select, read frequency and read mode.
  // Its replies start with byte 44 (memory 1's are 7 + 6, 6 + 11, 6 + 7 bytes): select echo
  // and OK 13 bytes, read-frequency echo 6, frequency frame 11, read-mode echo 6, mode frame 7.
  struct Case {
    const char* what;
    void (*fault)(sim::SimulatedSerialPort&);
  };
  const Case cases[] = {
      {"select lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(4); }},
      {"read frequency lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(5); }},
      {"read mode lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(6); }},
      {"select not sent", [](sim::SimulatedSerialPort& p) { p.FailWrite(4); }},
      {"select answer cut", [](sim::SimulatedSerialPort& p) { p.FailRead(44 + 7 + 2); }},
      {"frequency frame cut", [](sim::SimulatedSerialPort& p) { p.FailRead(44 + 13 + 6 + 9); }},
      {"mode frame cut", [](sim::SimulatedSerialPort& p) { p.FailRead(44 + 13 + 6 + 11 + 6 + 6); }},
  };
  const std::vector<Frame> memory_2 = {F({0x08, 0x02}), F({0x03}), F({0x04})};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    program.receiver.SetMemory(1, 145.525_sim_MHz, kModeFm);
    program.receiver.SetMemory(2, 433.5_sim_MHz, kModeAm);
    program.receiver.SetMemory(3, 27.185_sim_MHz, kModeSsb);
    c.fault(program.port);
    const TransferOutcome outcome = program.Retrieve(1, 3);

    EXPECT_TRUE(outcome.AllExact());
    EXPECT_EQ(outcome.recoveries(), 1);
    EXPECT_EQ(program.state.buffer[1], (Channel{145.525_MHz, kModeFm}));
    EXPECT_EQ(program.state.buffer[2], (Channel{433.5_MHz, kModeAm}));
    EXPECT_EQ(program.state.buffer[3], (Channel{27.185_MHz, kModeSsb}));
    // The channel is read again whole: its last three frames are its own, in order.
    const std::vector<Frame>& frames = program.receiver.frames_received;
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(std::vector<Frame>(frames.end() - 6, frames.end() - 3), memory_2);
    EXPECT_EQ(program.port.closes(), 1);
  }
}

TEST_F(RetrieveChannelsTest, AReceiverThatStopsAnsweringEndsTheTransferWithAMessage) {
  struct Case {
    const char* what;
    void (*fault)(SimulatedReceiverProgram&);
  };
  const Case cases[] = {
      {"switched off",
       [](SimulatedReceiverProgram& p) {
         p.receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
       }},
      {"REMOTE switch off",
       [](SimulatedReceiverProgram& p) {
         p.receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
       }},
      {"cable pulled out",
       [](SimulatedReceiverProgram& p) {
         p.port.HangUp();
         p.port.FailOpens(1000000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    for (int n = 1; n <= 99; ++n) program.receiver.SetMemory(n, sim::MHz(200 + n), kModeAm);
    program.state.buffer[4] = Channel{77.0_MHz, kModeAm, FitComment("untouched")};
    // Keys for the polls of the channels and for the message; the polls ignore them.
    program.keyboard.Type(std::string(10, '.'));
    const TransferOutcome outcome = program.Retrieve(1, 99, [&](int channel) {
      if (channel == 3) c.fault(program);
    });

    for (int n = 1; n <= 3; ++n)
      EXPECT_EQ(program.state.buffer[n].frequency, Frequency::FromMHz(200 + n));
    // Nothing was read from memory 4: it keeps what it held.
    EXPECT_EQ(program.state.buffer[4], (Channel{77.0_MHz, kModeAm, FitComment("untouched")}));
    EXPECT_EQ(program.keyboard.waits(), 1) << "the message waits for one key";
    ASSERT_TRUE(outcome.aborted().has_value());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(outcome.FateOf(n), ChannelFate::kExact);
    EXPECT_EQ(outcome.FateOf(4), ChannelFate::kLineFailed);
    for (int n = 5; n <= 99; ++n) EXPECT_EQ(outcome.FateOf(n), ChannelFate::kNotReached);
    const std::string screen = program.screen.ToString();
    EXPECT_NE(screen.find("Transfer stopped at memory 4"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press any key to continue..."), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace chanbox::testing
