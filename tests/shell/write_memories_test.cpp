#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "channels/transfers.h"
#include "shell/simulated_receiver_program.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

using Frames = std::vector<Bytes>;

Bytes F(std::initializer_list<uint8_t> bytes) { return SimulatedReceiverProgram::Frame(bytes); }

class WriteChannelsTest : public ::testing::Test {
 protected:
  SimulatedReceiverProgram program_;
  sim::ReceiverModel& receiver_ = program_.receiver;
  ProgramState& state_ = program_.state;
  ChannelBuffer& buffer_ = program_.state.buffer;
};

// A write programs 25 to 1000 MHz and clears what is really empty (below 25 MHz, none); a
// frequency above 1000 MHz, which the receiver may hold but CI-V cannot set, is left alone, as
// clearing it would destroy what cannot be put back.
TEST_F(WriteChannelsTest, ProgramsChannelsFrom25To1000MhzClearsTheEmptyAndLeavesTheRest) {
  const Bytes select = F({0x08, 0x05});
  const Bytes clear = F({0x0B});
  const Bytes write = F({0x09});
  struct Case {
    const char* what;
    Channel channel;
    Frames frames;
    int ng_answers;  // the receiver refuses a set-mode frame without data
    ChannelFate fate = ChannelFate::kExact;
  };
  const Case cases[] = {
      {"25 MHz FM",
       {25.0_MHz, kModeFm},
       {select, F({0x05, 0, 0, 0, 0x25, 0}), F({0x06, 5}), write},
       0},
      {"1000 MHz AM",
       {1000.0_MHz, kModeAm},
       {select, F({0x05, 0, 0, 0, 0, 0x10}), F({0x06, 2}), write},
       0},
      {"146.235 MHz FMN with a comment",
       {146.235_MHz, kModeFmn, FitComment("repeater, 88.5 Hz tone")},
       {select, F({0x05, 0, 0x50, 0x23, 0x46, 1}), F({0x06, 5, 2}), write},
       0},
      {"999.9999 MHz SSB",
       {999.9999_MHz, kModeSsb},
       {select, F({0x05, 0, 0x99, 0x99, 0x99, 9}), F({0x06, 5, 0}), write},
       0},
      {"ModeCode 0",
       {145.5_MHz, kModeNone},
       {select, F({0x05, 0, 0, 0x50, 0x45, 1}), F({0x06}), write},
       1},
      {"ModeCode 9",
       {145.5_MHz, 9},
       {select, F({0x05, 0, 0, 0x50, 0x45, 1}), F({0x06}), write},
       1,
       ChannelFate::kModeNotSet},
      {"24.9999 MHz", {24.9999_MHz, kModeFm}, {select, clear}, 0},
      {"empty", {}, {select, clear}, 0},
      {"empty with a mode and comment", {0.0_MHz, kModeAm, FitComment("old")}, {select, clear}, 0},
      {"negative", {Frequency::FromHz(-145'500'000), kModeFm}, {select, clear}, 0},
      {"1000.001 MHz", {1000.001_MHz, kModeFm}, {}, 0, ChannelFate::kLeftAlone},
      {"1296 MHz", {1296.0_MHz, kModeSsb}, {}, 0, ChannelFate::kLeftAlone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    program.state.buffer[5] = c.channel;
    // "y", the channel's poll, then a key for each NG screen.
    program.keyboard.Type("y." + std::string(c.ng_answers, 'k'));
    const TransferOutcome outcome = program.Write(5, 5);
    EXPECT_EQ(program.receiver.frames_received, c.frames);
    EXPECT_EQ(program.keyboard.Remaining(), 0u);
    EXPECT_EQ(outcome.FateOf(5), c.fate)
        << "a refused set-mode frame without data is written all the same";
    EXPECT_TRUE(program.port.incoming().empty()) << "every echo and answer is read";
    EXPECT_EQ(program.state.buffer[5], c.channel) << "the buffer is only read";
  }
}

TEST_F(WriteChannelsTest, AsksFirstAndShowsEachChannelBeforeSendingIt) {
  buffer_[2] = Channel{1000.0_MHz, kModeFm};
  program_.keyboard.Type("Y");
  program_.Write(1, 2);
  EXPECT_EQ(program_.At(5, 25, 31), "Transferring:  Buffer --> Radio");
  EXPECT_EQ(program_.At(9, 28, 24), "(Press <SPACE> to abort)");
  EXPECT_EQ(program_.At(7, 29, 24), "Memory: 2  %1000.0000Mhz");
  EXPECT_EQ(receiver_.frames_received.size(), 6u);
}

TEST_F(WriteChannelsTest, AnyKeyButYAtTheQuestionSendsNothing) {
  buffer_[1] = Channel{145.5_MHz, kModeFm};
  for (Key key : {OrdinaryKey('n'), OrdinaryKey('N'), OrdinaryKey(kEnter), OrdinaryKey(' '),
                  OrdinaryKey(kEscape), ExtendedKey(kKeyUp), ExtendedKey('y')}) {
    SCOPED_TRACE(::testing::Message() << "key " << int(key.ch) << "/" << key.extended);
    SimulatedReceiverProgram program;
    program.state.buffer = buffer_;
    program.keyboard.Press(key);
    program.keyboard.Type(".");  // would be a channel's poll
    program.Write(1, 99);
    EXPECT_TRUE(program.receiver.frames_received.empty());
    EXPECT_EQ(program.At(5, 9, 63),
              "This will overwrite all existing memory locations in the radio.");
    EXPECT_EQ(program.At(7, 20, 41), "Are you sure this is what you want to do?");
    EXPECT_EQ(program.keyboard.Remaining(), 1u) << "one key is read, no more";
  }
}

TEST_F(WriteChannelsTest, ASpaceWaitingAfterTheAnswerLeavesTheReceiverUnchanged) {
  receiver_.SetMemory(7, 433.5_sim_MHz, kModeAm);
  const sim::Memory before = receiver_.memory(7);
  program_.keyboard.Type("y ");
  const TransferOutcome outcome = program_.Write(1, 99);
  EXPECT_TRUE(receiver_.frames_received.empty());
  EXPECT_EQ(receiver_.memory(7), before);
  EXPECT_TRUE(outcome.stopped_by_operator());
}

TEST_F(WriteChannelsTest, ARefusalLeavesTheMemoryAsItWasAndNamesTheChannel) {
  const Bytes select_2 = F({0x08, 0x02});
  const Bytes set_433 = F({0x05, 0, 0, 0x50, 0x33, 4});
  struct Case {
    const char* what;
    Channel channel;  // memory 2's; memories 1 and 3 are written as usual
    std::set<uint8_t> ng_commands;
    std::set<std::pair<uint8_t, int>> ng_in_memory;
    std::vector<int> refused;
    Frames memory_2_frames;
    int ng_screens;
  };
  const Case cases[] = {
      {"select refused", {433.5_MHz, kModeAm}, {0x08}, {}, {1, 2, 3}, {select_2}, 3},
      {"select of memory 2 only", {433.5_MHz, kModeAm}, {}, {{0x08, 2}}, {2}, {select_2}, 1},
      {"set frequency refused",
       {433.5_MHz, kModeAm},
       {0x05},
       {},
       {1, 2, 3},
       {select_2, set_433, F({0x06, 2})},
       3},
      {"set mode refused",
       {433.5_MHz, kModeAm},
       {0x06},
       {},
       {1, 2, 3},
       {select_2, set_433, F({0x06, 2})},
       3},
      {"memory write of memory 2 only",
       {433.5_MHz, kModeAm},
       {},
       {{0x09, 2}},
       {2},
       {select_2, set_433, F({0x06, 2}), F({0x09})},
       1},
      {"memory clear of memory 2 only", {}, {}, {{0x0B, 2}}, {2}, {select_2, F({0x0B})}, 1},
      // Without a mode the set-mode frame has no data, and the receiver's answer to it does
      // not keep the frequency from being stored.
      {"no mode", {433.5_MHz, kModeNone}, {}, {}, {}, {select_2, set_433, F({0x06}), F({0x09})}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    for (int n = 1; n <= 3; ++n) program.receiver.SetMemory(n, sim::MHz(100 + n), kModeFm);
    program.state.buffer[1] = Channel{145.5_MHz, kModeFm};
    program.state.buffer[2] = c.channel;
    program.state.buffer[3] = Channel{27.185_MHz, kModeSsb};
    program.receiver.faults.ng_commands = c.ng_commands;
    program.receiver.faults.ng_in_memory = c.ng_in_memory;
    program.keyboard.Type("y" + std::string(3 + c.ng_screens, '.'));
    std::vector<Frames> frames_of(4);
    size_t frames_before = 0;
    const TransferOutcome outcome = program.Write(1, 3, [&](int channel) {
      const Frames& all = program.receiver.frames_received;
      frames_of[channel].assign(all.begin() + static_cast<long>(frames_before), all.end());
      frames_before = all.size();
    });

    EXPECT_EQ(program.keyboard.Remaining(), 0u) << "one NG screen for each refusal";
    EXPECT_EQ(frames_of[2], c.memory_2_frames);
    const sim::Memory written[] = {{},
                                   {false, 145.5_sim_MHz, {0x05}},
                                   {false, 433.5_sim_MHz, {0x02}},
                                   {false, 27.185_sim_MHz, {0x05, 0x00}}};
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      const bool refused = std::find(c.refused.begin(), c.refused.end(), n) != c.refused.end();
      EXPECT_EQ(outcome.FateOf(n), refused ? ChannelFate::kRefused : ChannelFate::kExact);
      if (refused) {
        EXPECT_EQ(program.receiver.memory(n), (sim::Memory{false, sim::MHz(100 + n), {0x05}}));
      } else if (n != 2 || c.channel.mode != kModeNone) {
        EXPECT_EQ(program.receiver.memory(n), written[n]);
      } else {
        EXPECT_EQ(program.receiver.memory(n).frequency_hz, 433.5_sim_MHz);
      }
    }
    EXPECT_EQ(outcome.AllExact(), c.refused.empty());
  }
}

TEST_F(WriteChannelsTest, APortErrorAnywhereInAChannelWritesItAgainFromItsSelect) {
  // Memory 2 (433.5 MHz AM) is frames 5 to 8: select, set frequency, set mode, memory write;
  // memory 3 (empty) frames 9 and 10: select, memory clear. Replies: an echo of the frame
  // and a 6-byte answer; memory 1's are 13 + 17 + 13 + 12 = 55 bytes, memory 2's start at 56.
  struct Case {
    const char* what;
    void (*fault)(sim::SimulatedSerialPort&);
  };
  const Case cases[] = {
      {"select lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(5); }},
      {"set frequency lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(6); }},
      {"set mode lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(7); }},
      {"memory write lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(8); }},
      {"memory clear lost in flight", [](sim::SimulatedSerialPort& p) { p.LoseWrite(10); }},
      {"set frequency not sent", [](sim::SimulatedSerialPort& p) { p.FailWrite(6); }},
      // Carried out, then the answer is lost: done again all the same.
      {"answer to set frequency cut",
       [](sim::SimulatedSerialPort& p) { p.FailRead(56 + 13 + 11 + 2); }},
      {"answer to memory write cut",
       [](sim::SimulatedSerialPort& p) { p.FailRead(56 + 13 + 17 + 13 + 6 + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    for (int n = 1; n <= 3; ++n) program.receiver.SetMemory(n, sim::MHz(100 + n), kModeFm);
    program.state.buffer[1] = Channel{145.5_MHz, kModeFm};
    program.state.buffer[2] = Channel{433.5_MHz, kModeAm};
    program.keyboard.Type("y");
    c.fault(program.port);
    const TransferOutcome outcome = program.Write(1, 3);

    EXPECT_TRUE(outcome.AllExact());
    EXPECT_EQ(outcome.recoveries(), 1);
    // Nothing lands in a neighbour: each memory holds its own channel.
    EXPECT_EQ(program.receiver.memory(1), (sim::Memory{false, 145.5_sim_MHz, {0x05}}));
    EXPECT_EQ(program.receiver.memory(2), (sim::Memory{false, 433.5_sim_MHz, {0x02}}));
    EXPECT_EQ(program.receiver.memory(3), sim::Memory{});
    EXPECT_EQ(program.port.closes(), 1);
  }
}

TEST_F(WriteChannelsTest, AReceiverThatStopsAnsweringEndsTheTransferWithAMessage) {
  for (int n = 1; n <= 99; ++n) {
    buffer_[n] = Channel{Frequency::FromMHz(300 + n), kModeFm};
    receiver_.SetMemory(n, sim::MHz(100 + n), kModeAm);
  }
  program_.keyboard.Type("y" + std::string(10, '.'));  // polls and the message key
  const TransferOutcome outcome = program_.Write(1, 99, [&](int channel) {
    if (channel == 2) receiver_.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
  });

  EXPECT_EQ(receiver_.memory(1).frequency_hz, 301.0_sim_MHz);
  EXPECT_EQ(receiver_.memory(2).frequency_hz, 302.0_sim_MHz);
  for (int n = 3; n <= 99; ++n) EXPECT_EQ(receiver_.memory(n).frequency_hz, sim::MHz(100 + n));
  EXPECT_EQ(program_.keyboard.waits(), 2) << "the question and the message";
  const std::string screen = program_.screen.ToString();
  EXPECT_NE(screen.find("Transfer stopped at memory 3"), std::string::npos) << screen;
  EXPECT_EQ(outcome.Count(ChannelFate::kExact), 2);
}

TEST(BackupAndRestore, LeaveTheReceiversMemoriesAsTheyWere) {
  SimulatedReceiverProgram original;
  const struct {
    int n;
    sim::Hertz frequency;
    ModeCode mode;
  } memories[] = {
      {1, 25.0_sim_MHz, kModeFm},     {2, 118.1_sim_MHz, kModeAm},     {3, 145.525_sim_MHz, kModeFmn},
      {10, 433.075_sim_MHz, kModeFm}, {11, 50.1234_sim_MHz, kModeSsb}, {45, 999.9999_sim_MHz, kModeSsb},
      {80, 1000.0_sim_MHz, kModeAm},  {81, 162.55_sim_MHz, kModeFmn},  {99, 27.185_sim_MHz, kModeAm}};
  for (const auto& m : memories) original.receiver.SetMemory(m.n, m.frequency, m.mode);
  ASSERT_TRUE(original.Retrieve(1, 99).AllExact());

  SimulatedReceiverProgram restored;
  for (int n = 1; n <= 99; ++n) restored.receiver.SetMemory(n, 500.0_sim_MHz, kModeFm);  // overwritten
  restored.state.buffer = original.state.buffer;
  restored.keyboard.Type("y");
  const TransferOutcome outcome = restored.Write(1, 99);

  for (int n = 1; n <= 99; ++n) {
    EXPECT_EQ(restored.receiver.memory(n), original.receiver.memory(n)) << "memory " << n;
  }
  EXPECT_TRUE(outcome.AllExact());
}

}  // namespace
}  // namespace chanbox::testing
